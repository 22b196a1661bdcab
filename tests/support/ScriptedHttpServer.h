#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <deque>
#include <functional>
#include <vector>

class QTcpSocket;

// One answer the server gives, in the order the requests arrive.
struct ScriptedResponse {
    enum class Delivery {
        Immediately,
        Held, // until releaseHeldResponses()
        Never, // the connection stays open and silent
    };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool gzip = false; // sends the body gzip-compressed with "Content-Encoding: gzip"
    Delivery delivery = Delivery::Immediately;
    int trickleIntervalMs = 0; // above 0: the body goes out one byte per interval
    // Above 0: the body is `body` followed by `fill` repeated up to that many bytes in all, made
    // only as fast as the client reads it, so that a huge answer costs the server no memory.
    qint64 lazyBodyBytes = 0;
    QByteArray fill = " ";
    // Off: no Content-Length; the body ends when the server closes the connection.
    bool sendsContentLength = true;
    // At or above 0: the connection is reset (TCP RST) once that many bytes of the body are out.
    qint64 resetAfterBodyBytes = -1;
};

struct ReceivedRequest {
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (names compare without case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

// An HTTP/1.1 server on a free loopback port for tests, speaking TLS once given an identity.
// Requests take the scripted responses in arrival order; when none is left, the responder (if
// set) answers, and otherwise a 500 "unscripted request" does, so that a missing script shows.
class ScriptedHttpServer final : public QTcpServer {
    Q_OBJECT

public:
    ScriptedHttpServer();
    ~ScriptedHttpServer() override;

    void setTlsIdentity(const QSslCertificate& certificate, const QSslKey& key);
    // "http(s)://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path = QStringLiteral("/")) const;

    void enqueue(ScriptedResponse response);
    void setResponder(std::function<ScriptedResponse(const ReceivedRequest&)> responder);
    void releaseHeldResponses();
    // Answers every held request with what `answerNow` makes of it at this moment, instead of the
    // response scripted when it arrived (which an empty function keeps).
    void releaseHeldRequests(
        const std::function<ScriptedResponse(const ReceivedRequest&)>& answerNow);

    const std::vector<ReceivedRequest>& receivedRequests() const { return m_received; }
    // Requests received whose answer is held or never comes.
    int unansweredCount() const { return m_unanswered; }

    static QByteArray gzipped(const QByteArray& data);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        QByteArray buffer;
    };

    void readFrom(Connection& connection);
    ScriptedResponse responseFor(const ReceivedRequest& request);
    void answer(QTcpSocket* socket, const ScriptedResponse& response);
    void trickle(QTcpSocket* socket, QByteArray rest, int intervalMs);
    void feedLazily(QTcpSocket* socket, const ScriptedResponse& response);
    void resetOnceWritten(QTcpSocket* socket);

    std::deque<ScriptedResponse> m_script;
    std::function<ScriptedResponse(const ReceivedRequest&)> m_responder;
    std::vector<ReceivedRequest> m_received;
    std::vector<std::unique_ptr<Connection>> m_connections;
    struct Held {
        QTcpSocket* socket;
        ScriptedResponse response;
        ReceivedRequest request;
    };
    std::vector<Held> m_held;
    int m_unanswered = 0;
    QSslCertificate m_certificate;
    QSslKey m_key;
};
