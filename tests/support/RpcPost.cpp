/*
 * Sends one HTTP POST over a connected socket and runs a local event loop until the answer is
 * complete, the connection ends or the time runs out. Received bytes gather in one buffer, which
 * is searched again at each arrival for the end of the headers and the announced length. The
 * buffer is then split into status, session id and body, while failures come back in errorString.
 */
#include "support/RpcPost.h"

#include <QEventLoop>
#include <QList>
#include <QTcpSocket>
#include <QTimer>

namespace TestBed {

namespace {

QByteArray requestText(const QTcpSocket& socket, const RpcRequest& request)
{
    // HTTP/1.1 has the daemon send a Content-Length (it leaves it out for 1.0).
    QByteArray text = "POST /transmission/rpc HTTP/1.1\r\nHost: 127.0.0.1:"
        + QByteArray::number(socket.peerPort())
        + "\r\nConnection: close\r\nContent-Type: application/json\r\n";
    // Either part alone is enough, and the colon is always there: user a with password b is sent
    // as the base64 of "a:b", YTpi.
    if (!request.user.isEmpty() || !request.password.isEmpty())
        text += "Authorization: Basic "
            + (request.user + QLatin1Char(':') + request.password).toUtf8().toBase64() + "\r\n";
    if (!request.sessionId.isEmpty())
        text += "X-Transmission-Session-Id: " + request.sessionId + "\r\n";
    return text + "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n\r\n"
        + request.body;
}

QByteArray headerValue(const QByteArray& head, const QByteArray& lowerCaseName)
{
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Splitting at \n leaves a \r on each line, which trimmed() removes. The cut is at the
        // first colon, so a value may contain more of them.
        if (colon > 0 && line.left(colon).trimmed().toLower() == lowerCaseName)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// stunnel keeps the TCP connection open after the daemon closed its end, so the answer's length
// tells where it ends.
// -1 while that length is unknown.
qint64 missingBytes(const QByteArray& raw)
{
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    const QByteArray length = headerValue(raw.left(headerEnd), "content-length");
    if (headerEnd < 0 || length.isEmpty())
        return -1;
    // The 4 is the length of the blank line's \r\n\r\n. With the header end at 100, a length of 50
    // and 120 bytes received, 50 - (120 - 100 - 4) = 34 are missing. Surplus bytes count as 0.
    return qMax<qint64>(0, length.toLongLong() - (raw.size() - headerEnd - 4));
}

RpcAnswer parse(const QByteArray& raw)
{
    RpcAnswer answer;
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = raw.left(headerEnd).split('\n');
    // value(0) gives an empty line instead of failing when there is none.
    const QList<QByteArray> statusLine = lines.value(0).split(' ');
    if (headerEnd < 0 || statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/")) {
        answer.errorString
            = QStringLiteral("not an HTTP answer: ") + QString::fromLatin1(raw.left(200));
        return answer;
    }
    answer.status = statusLine[1].toInt();
    answer.sessionId = headerValue(raw.left(headerEnd), "x-transmission-session-id");
    answer.body = raw.mid(headerEnd + 4);
    return answer;
}

} // namespace

RpcAnswer postRpc(QTcpSocket& socket, const RpcRequest& request, int timeoutMilliseconds)
{
    QByteArray raw;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    // The loop is the context object, so this connection ends with it. The socket outlives the
    // call, and the lambda refers to local variables.
    QObject::connect(&socket, &QIODevice::readyRead, &loop, [&] {
        raw += socket.readAll();
        if (missingBytes(raw) == 0)
            loop.quit();
    });
    socket.write(requestText(socket, request));
    timeout.start(timeoutMilliseconds);
    // A socket already closed would send no further signal, and the loop would sit out the whole
    // timeout.
    if (socket.state() == QAbstractSocket::ConnectedState)
        loop.exec();
    // Picks up bytes that were still unread when the loop ended.
    raw += socket.readAll();
    const qint64 missing = missingBytes(raw);
    // A known length that isn't reached is a failure even if the connection closed. With no
    // length, the close itself marks the end, so only a socket still open counts as incomplete.
    if (missing > 0 || (missing < 0 && socket.state() == QAbstractSocket::ConnectedState)) {
        RpcAnswer answer;
        answer.errorString = QStringLiteral("no complete answer within %1 ms (%2)")
                                 .arg(timeoutMilliseconds)
                                 .arg(socket.errorString());
        return answer;
    }
    return parse(raw);
}

} // namespace TestBed
