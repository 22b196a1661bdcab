/*
 * Plays the server side of HTTP for tests, over plain TCP or TLS, with answers that can be late,
 * slow, endless or cut off. Bytes from a client collect in its connection's buffer until
 * readFrom() can cut out a whole request, which is recorded and then matched to a response. That
 * response is written at once, parked until a release call, or withheld for good. Everything runs
 * from socket signals and timers, so the thread that owns the server has to run its event loop for
 * a client to be answered.
 */
#include "ScriptedHttpServer.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <memory>

namespace {

// Bitwise CRC-32 as gzip needs it. Empty input gives 0, since the start value of all ones is
// inverted at the end.
quint32 crc32Of(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        // The cast keeps a byte such as 0x80 from being sign-extended and flipping the upper 24
        // bits too.
        crc ^= static_cast<unsigned char>(byte);
        // The subtraction turns the low bit into a mask: all ones when it is 1, zero when it is 0,
        // so the polynomial is mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lowest byte first whatever the host's byte order: 0x12345678 is appended as 78 56 34 12.
void appendLittleEndian(QByteArray& out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray ReceivedRequest::header(const QByteArray& name) const
{
    for (const auto& [headerName, value] : headers) {
        if (sameName(headerName, name))
            return value;
    }
    return {};
}

// Tells an absent header from one sent with an empty value; header() gives an empty result for
// both.
bool ReceivedRequest::hasHeader(const QByteArray& name) const
{
    return std::ranges::any_of(headers, [&](const auto& h) { return sameName(h.first, name); });
}

ScriptedHttpServer::ScriptedHttpServer()
{
    // Port 0 lets the system pick a free port, so parallel tests don't collide; url() reports the
    // one chosen.
    listen(QHostAddress::LocalHost, 0);
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    close();
    for (const auto& connection : m_connections) {
        // The readyRead handlers point into m_connections, which is destroyed before the base
        // class deletes the sockets. Cutting the signals first keeps abort() and that deletion
        // from calling back into freed connections.
        connection->socket->disconnect(this);
        connection->socket->abort();
    }
}

// Applies to connections accepted afterwards and switches url() to https, so set it before handing
// out an address.
void ScriptedHttpServer::setTlsIdentity(const QSslCertificate& certificate, const QSslKey& key)
{
    m_certificate = certificate;
    m_key = key;
}

QString ScriptedHttpServer::url(const QString& path) const
{
    const QString scheme
        = m_certificate.isNull() ? QStringLiteral("http") : QStringLiteral("https");
    // The path goes in last, so a percent sequence in it, such as "/a%20b", is not taken for a
    // placeholder by a later arg().
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(serverPort()).arg(path);
}

void ScriptedHttpServer::enqueue(ScriptedResponse response)
{
    m_script.push_back(std::move(response));
}

void ScriptedHttpServer::setResponder(
    std::function<ScriptedResponse(const ReceivedRequest&)> responder)
{
    m_responder = std::move(responder);
}

void ScriptedHttpServer::releaseHeldResponses()
{
    releaseHeldRequests({});
}

void ScriptedHttpServer::releaseHeldRequests(
    const std::function<ScriptedResponse(const ReceivedRequest&)>& answerNow)
{
    // The list is emptied before anything is answered, so a request that gets held while answerNow
    // runs joins a fresh list and leaves this loop alone.
    auto held = std::move(m_held);
    m_held.clear();
    for (Held& entry : held) {
        --m_unanswered;
        // The delivery field is not looked at again here, so a response made by answerNow goes out
        // now even if it is marked Held or Never.
        answer(entry.socket, answerNow ? answerNow(entry.request) : entry.response);
    }
}

QByteArray ScriptedHttpServer::gzipped(const QByteArray& data)
{
    // qCompress writes a 4-byte length, a 2-byte zlib header, raw deflate and a 4-byte Adler-32.
    const QByteArray zlib = qCompress(data, 9);
    // The explicit length is needed because the header contains zero bytes, at which a plain C
    // string would end.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // Skips the 6 leading bytes and drops the 4 trailing ones: 30 bytes from qCompress leave 20 of
    // raw deflate, starting at offset 6.
    out.append(zlib.mid(6, zlib.size() - 10));
    // The gzip trailer is the checksum and then the size, both of the uncompressed data.
    appendLittleEndian(out, crc32Of(data));
    appendLittleEndian(out, static_cast<quint32>(data.size()));
    return out;
}

void ScriptedHttpServer::incomingConnection(qintptr socketDescriptor)
{
    QTcpSocket* socket = nullptr;
    if (m_certificate.isNull()) {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(socketDescriptor);
    } else {
        auto* sslSocket = new QSslSocket(this);
        sslSocket->setSocketDescriptor(socketDescriptor);
        sslSocket->setLocalCertificate(m_certificate);
        sslSocket->setPrivateKey(m_key);
        sslSocket->setPeerVerifyMode(QSslSocket::VerifyNone);
        sslSocket->startServerEncryption();
        socket = sslSocket;
    }
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    Connection* raw = connection.get();
    // The connection lives on the heap, so the pointer captured below stays valid when the vector
    // grows. Entries stay until the server is destroyed.
    m_connections.push_back(std::move(connection));
    connect(socket, &QTcpSocket::readyRead, this, [this, raw] { readFrom(*raw); });
}

// Runs on each arrival of data, which may hold part of a request or several. The loop takes out
// every complete request and leaves the remainder in the buffer for the next call.
void ScriptedHttpServer::readFrom(Connection& connection)
{
    connection.buffer.append(connection.socket->readAll());
    for (;;) {
        const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = connection.buffer.left(headerEnd).split('\n');
        ReceivedRequest request;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.append(
                    { lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed() });
        }
        // A missing Content-Length converts to 0, which makes a request without a body complete at
        // its blank line. With the blank line at offset 60 and a length of 5, the buffer must hold
        // 60 + 4 + 5 = 69 bytes.
        const qsizetype bodyLength = request.header("Content-Length").toLongLong();
        if (connection.buffer.size() < headerEnd + 4 + bodyLength)
            return;
        request.body = connection.buffer.mid(headerEnd + 4, bodyLength);
        connection.buffer.remove(0, headerEnd + 4 + bodyLength);

        // Recorded before the response is chosen, so a responder already finds the current request
        // in receivedRequests().
        m_received.push_back(request);
        const ScriptedResponse response = responseFor(request);
        switch (response.delivery) {
        case ScriptedResponse::Delivery::Immediately:
            answer(connection.socket, response);
            break;
        case ScriptedResponse::Delivery::Held:
            ++m_unanswered;
            m_held.push_back({ connection.socket, response, request });
            break;
        case ScriptedResponse::Delivery::Never:
            // Nothing is kept to answer later, so this count is not taken back by a release.
            ++m_unanswered;
            break;
        }
    }
}

ScriptedResponse ScriptedHttpServer::responseFor(const ReceivedRequest& request)
{
    if (!m_script.empty()) {
        ScriptedResponse response = std::move(m_script.front());
        m_script.pop_front();
        return response;
    }
    if (m_responder)
        return m_responder(request);
    return ScriptedResponse { 500, {}, "unscripted request" };
}

// Writes one response. The special modes exclude each other and are tried in order: lazy body,
// trickle, reset, then the whole body in one write.
void ScriptedHttpServer::answer(QTcpSocket* socket, const ScriptedResponse& response)
{
    // A held request can outlast its client. The socket object still exists then, but there is
    // nobody to write to.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray body = response.gzip ? gzipped(response.body) : response.body;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    if (response.gzip)
        out += "Content-Encoding: gzip\r\n";
    // The full length is announced even when a reset will cut the body short: 10 bytes with a
    // reset after 4 promise 10 and deliver 4, which the client must notice as a broken transfer.
    const qint64 length = response.lazyBodyBytes > 0 ? response.lazyBodyBytes : body.size();
    if (response.sendsContentLength)
        out += "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
    else
        out += "Connection: close\r\n\r\n";
    if (response.lazyBodyBytes > 0) {
        socket->write(out);
        feedLazily(socket, response);
        return;
    }
    if (response.trickleIntervalMs > 0) {
        socket->write(out);
        trickle(socket, body, response.trickleIntervalMs);
        return;
    }
    if (response.resetAfterBodyBytes >= 0) {
        socket->write(out + body.left(response.resetAfterBodyBytes));
        resetOnceWritten(socket);
        return;
    }
    socket->write(out + body);
    if (!response.sendsContentLength)
        socket->disconnectFromHost();
}

void ScriptedHttpServer::feedLazily(QTcpSocket* socket, const ScriptedResponse& response)
{
    constexpr qint64 chunkBytes = 64 * 1024;
    QByteArray chunk;
    // Whole copies of the fill keep its pattern unbroken from one chunk to the next. A 3-byte fill
    // gives 21846 copies, or 65538 bytes.
    while (chunk.size() < chunkBytes)
        chunk += response.fill;
    // Shared because connect() stores its own copy of the lambda, and both copies must count down
    // the same number. With 200000 bytes in all, a 10-byte body and the default fill, 199990
    // remain: three chunks of 65536 and a last write of 3382.
    auto remaining = std::make_shared<qint64>(response.lazyBodyBytes - response.body.size());
    const bool closes = !response.sendsContentLength;
    const auto feed = [socket, chunk, remaining, closes] {
        // A few chunks ahead of the client at most: the client's reading sets the pace.
        while (*remaining > 0 && socket->state() == QAbstractSocket::ConnectedState
            && socket->bytesToWrite() < 4 * chunkBytes) {
            const qint64 size = std::min<qint64>(*remaining, chunk.size());
            socket->write(chunk.constData(), size);
            *remaining -= size;
        }
        // Closing waits until the last byte has left the socket's buffer, as the close is what
        // marks the end of the body.
        if (*remaining == 0 && closes && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, feed);
    socket->write(response.body);
    // Fills the buffer for the first time; from here on each bytesWritten signal tops it up.
    feed();
}

void ScriptedHttpServer::resetOnceWritten(QTcpSocket* socket)
{
    const auto reset = [socket] {
        // Without lingering, closing the socket sends a reset instead of an orderly end.
        const linger abrupt { 1, 0 };
        ::setsockopt(
            int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
        socket->abort();
    };
    // The bytes must have left before the reset, which would discard them.
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket, reset] {
        // An empty buffer only means the system has taken the bytes, so a short pause gives them
        // time to reach the client. With the socket as context, the timer dies with it.
        if (socket->bytesToWrite() == 0)
            QTimer::singleShot(100, socket, reset);
    });
}

// Sends one byte per timer shot and passes on the rest: "abc" at 50 ms goes out at about 50, 100
// and 150 ms. It ends when nothing is left or the client has gone.
void ScriptedHttpServer::trickle(QTcpSocket* socket, QByteArray rest, int intervalMs)
{
    if (rest.isEmpty() || socket->state() != QAbstractSocket::ConnectedState)
        return;
    QTimer::singleShot(intervalMs, socket, [this, socket, rest, intervalMs] {
        socket->write(rest.left(1));
        trickle(socket, rest.mid(1), intervalMs);
    });
}
