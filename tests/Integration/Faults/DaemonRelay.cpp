/*
 * The responder reads the RPC method from each JSON body and either holds the call or hands it to
 * forward(), which turns it into a daemon call and the answer back into HTTP. A held call reaches
 * the daemon only through release(), still with the session id it arrived with.
 */
#include "DaemonRelay.h"

#include "support/TestDaemon.h"

#include "Foundation/JsonReader.h"

DaemonRelay::DaemonRelay(TestBed::TestDaemon& daemon)
    : m_daemon(daemon)
{
    m_server.setResponder([this](const ReceivedRequest& request) {
        const std::string method
            = Foundation::readJson(request.body.toStdString())["method"].text();
        // While nothing is held, a request whose method reads as empty must not match.
        if (!m_heldMethod.isEmpty() && method == m_heldMethod.toStdString()) {
            ScriptedResponse held;
            held.delivery = ScriptedResponse::Delivery::Held;
            return held;
        }
        return forward(request);
    });
}

void DaemonRelay::release()
{
    // Cleared first, so a repeat of the method arriving from here on is forwarded instead of held.
    m_heldMethod.clear();
    m_server.releaseHeldRequests(
        [this](const ReceivedRequest& request) { return forward(request); });
}

ScriptedResponse DaemonRelay::forward(const ReceivedRequest& request)
{
    TestBed::RpcRequest call { request.body, {}, {}, request.header("X-Transmission-Session-Id") };
    const QByteArray authorization = request.header("Authorization");
    if (authorization.startsWith("Basic ")) {
        const QString pair = QString::fromUtf8(QByteArray::fromBase64(authorization.mid(6)));
        call.user = pair.section(QLatin1Char(':'), 0, 0);
        // The section runs to the end, so a password may hold colons: "ann:a:b" gives user "ann"
        // and password "a:b".
        call.password = pair.section(QLatin1Char(':'), 1);
    }
    const TestBed::RpcAnswer answer = m_daemon.post(call);
    ScriptedResponse response;
    if (answer.status == 0) {
        // The daemon is not there: a gateway's answer, which the client takes as unsuccessful.
        response.status = 502;
        response.body = answer.errorString.toUtf8();
        return response;
    }
    response.status = answer.status;
    response.body = answer.body;
    response.headers.append(
        { QByteArray("Content-Type"), QByteArray("application/json; charset=UTF-8") });
    // Passed on so that the client can take up a new id and send it with later calls.
    if (!answer.sessionId.isEmpty())
        response.headers.append({ QByteArray("X-Transmission-Session-Id"), answer.sessionId });
    // A 401 answer has to name its authentication scheme, so the challenge is written here.
    if (answer.status == 401)
        response.headers.append(
            { QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"Transmission\"") });
    return response;
}
