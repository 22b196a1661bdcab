#pragma once

#include <QByteArray>
#include <QString>

class QTcpSocket;

namespace TestBed {

struct RpcRequest {
    QByteArray body;
    QString user;
    QString password;
    QByteArray sessionId;
};

struct RpcAnswer {
    int status = 0; // HTTP status; 0 when no answer came
    QByteArray sessionId; // X-Transmission-Session-Id of the answer
    QByteArray body;
    QString errorString;
};

// One blocking POST to /transmission/rpc on a socket already connected (or encrypted), read to
// the end of the answer. Independent of the application's HTTP client by design.
RpcAnswer postRpc(QTcpSocket& socket, const RpcRequest& request, int timeoutMilliseconds = 10000);

} // namespace TestBed
