// A stand-in Transmission daemon for measuring the running application: it listens on loopback
// only and answers the RPC calls the torrent list makes. A call without the current session id
// gets the 409 answer with the id; torrent-get gets N generated torrents with the list's fields,
// their rates, progress and states moving from one answer to the next; session-get and
// session-stats get plausible values; anything else succeeds with empty arguments.
//
// Usage: FakeDaemon TORRENTS SECONDS [PORT]. Prints "port=N" once it listens, stops by itself
// after SECONDS and then prints how many list answers it gave.

#include "Foundation/JsonReader.h"

#include "support/TorrentListAnswer.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Both handed out in the 409 answer and compared with what comes back, so a client that repeats
// its call with the id it was given gets through.
constexpr const char* sessionId = "FakeDaemonSessionId0123456789abcdefghijklmnopqr";

class FakeDaemon final : public QObject {
public:
    explicit FakeDaemon(int torrents)
        : m_torrents(torrents)
    {
        // One signal can stand for several waiting connections, so the loop takes them until none
        // is left.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    // Port 0 lets the system choose a free port; port() then returns the one really in use.
    bool listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }
    // The round number doubles as the count, since it goes up once for each torrent-get reply and
    // nowhere else.
    int listAnswers() const { return m_round; }

private:
    void serve(QTcpSocket* socket)
    {
        // The socket deletes itself once the peer has gone. Deletion is deferred to the event loop
        // because the signal comes from the socket itself.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Each connection has its own buffer, which must outlive this call because requests arrive
        // in pieces. It is freed with the socket, whichever way that is destroyed.
        auto* buffer = new QByteArray;
        connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Every whole request in the buffer, in order: a connection is kept for many.
            for (;;) {
                const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                const QByteArray header = buffer->left(headerEnd);
                // A request without the header gives an empty value, which converts to 0, so it
                // counts as complete right after its blank line.
                const qsizetype bodyLength = headerValue(header, "content-length").toLongLong();
                // The 4 is the blank line's "\r\n\r\n". With 120 header bytes and a 30-byte body,
                // nothing is answered until 154 bytes are here; until then the buffer is left as
                // it is for the next readyRead.
                if (buffer->size() < headerEnd + 4 + bodyLength)
                    return;
                const QByteArray body = buffer->mid(headerEnd + 4, bodyLength);
                // Drops exactly this request, so that the next search starts at the following one.
                buffer->remove(0, headerEnd + 4 + bodyLength);
                socket->write(answer(header, body));
            }
        });
    }

    // Finds a header whatever its letter case, but `name` itself must be given in lower case.
    // Splitting at "\n" leaves a "\r" at the line's end, which trimmed() removes.
    static QByteArray headerValue(const QByteArray& header, const QByteArray& name)
    {
        for (const QByteArray& line : header.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }

    // `extraHeaders` must end each of its lines with "\r\n", because Content-Length follows
    // directly. That length is counted in bytes, and on a connection that stays open it tells the
    // client where the answer ends.
    static QByteArray response(
        const char* status, const QByteArray& extraHeaders, const std::string& body)
    {
        return QByteArray("HTTP/1.1 ") + status + "\r\nServer: FakeDaemon\r\n" + extraHeaders
            + "Content-Length: " + QByteArray::number(qsizetype(body.size())) + "\r\n\r\n"
            + QByteArray::fromStdString(body);
    }

    QByteArray answer(const QByteArray& header, const QByteArray& body)
    {
        // Comes before the body is read, so a refused call neither parses JSON nor advances the
        // round.
        if (headerValue(header, "x-transmission-session-id") != sessionId) {
            return response("409 Conflict",
                QByteArray("X-Transmission-Session-Id: ") + sessionId
                    + "\r\nContent-Type: text/html; charset=ISO-8859-1\r\n",
                std::string(
                    "<h1>409: Conflict</h1><p>Your request had an invalid session-id header.</p>")
                    + "<p><code>X-Transmission-Session-Id: " + sessionId + "</code></p>");
        }
        const Foundation::Value call = Foundation::readJson(body.toStdString());
        const std::string method = call["method"].text();
        // Every successful reply repeats the caller's tag, by which the client matches replies to
        // calls.
        const int tag = call["tag"].intValue();
        const std::string tagText = std::to_string(tag);
        std::string reply;
        if (method == "torrent-get") {
            // The round is passed on before it goes up, so the first list is generated for round
            // 0.
            reply = Bench::TorrentListAnswer::reply(m_torrents, m_round++, tag);
        } else if (method == "session-get") {
            reply
                = R"({"arguments":{"alt-speed-enabled":false,"alt-speed-down":50,"alt-speed-up":50,)"
                  R"("speed-limit-down":100,"speed-limit-down-enabled":false,"speed-limit-up":100,)"
                  R"("speed-limit-up-enabled":false,"seedRatioLimit":2,"seedRatioLimited":false,)"
                  R"("units":{"memory-bytes":1024,"memory-units":["KiB","MiB","GiB","TiB"],"size-bytes":1000,)"
                  R"("size-units":["kB","MB","GB","TB"],"speed-bytes":1000,"speed-units":["kB/s","MB/s","GB/s","TB/s"]},)"
                  R"("version":"3.00"},"result":"success","tag":)"
                + tagText + "}";
        } else if (method == "session-stats") {
            // The counts use whole division: 100 torrents give 25 active and 16 paused. The speeds
            // follow the list rounds, so after 5 lists the download speed is 1,005,000, and it
            // stays the same between lists.
            reply = R"({"arguments":{"activeTorrentCount":)" + std::to_string(m_torrents / 4)
                + R"(,"downloadSpeed":)" + std::to_string(1'000'000 + m_round * 1000)
                + R"(,"pausedTorrentCount":)" + std::to_string(m_torrents / 6)
                + R"(,"torrentCount":)" + std::to_string(m_torrents) + R"(,"uploadSpeed":)"
                + std::to_string(500'000 + m_round * 100) + R"(},"result":"success","tag":)"
                + tagText + "}";
        } else {
            reply = R"({"arguments":{},"result":"success","tag":)" + tagText + "}";
        }
        return response("200 OK", "Content-Type: application/json; charset=UTF-8\r\n", reply);
    }

    QTcpServer m_server;
    int m_torrents;
    int m_round = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // The sockets and the timer need the application object, so it is created before the daemon
    // and destroyed after it.
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TORRENTS SECONDS [PORT]\n", argv[0]);
        return 2;
    }
    FakeDaemon daemon(std::atoi(argv[1]));
    if (!daemon.listen(quint16(argc > 3 ? std::atoi(argv[3]) : 0))) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    std::printf("port=%u\n", unsigned(daemon.port()));
    // Output to a pipe is held back in a buffer; without the flush a script waiting for the port
    // would see nothing until the daemon ends.
    std::fflush(stdout);
    // Started only after listening succeeded, so the seconds cover serving time. Quitting ends
    // exec, and the count is printed after that.
    QTimer::singleShot(std::atoi(argv[2]) * 1000, &application, &QCoreApplication::quit);
    application.exec();
    std::printf("list-answers=%d\n", daemon.listAnswers());
    return 0;
}
