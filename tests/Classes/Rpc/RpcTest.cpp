/*
 * Builds settings for the scripted loopback server, shapes canned JSON answers and reads back what
 * the recorder caught. A test typically scripts the server, sends calls through a transport, keeps
 * the event loop running until a notification is recorded, then compares counts and errors.
 */
#include "RpcTest.h"

#include "TransmissionServerSettings.h"
#include "support/FakeTransmission.h"

#include "Foundation/Error.h"
#include "Foundation/JsonReader.h"
#include "Foundation/NotificationCenter.h"
#include "Network/CredentialKeeping.h"

#include <QTest>

using Foundation::Value;

RpcTest::RpcTest()
{
    // Credentials are kept outside the fixture, so a pair stored by one test could otherwise turn
    // up in the Authorization header of the next.
    Network::CredentialKeeping::forgetAll();
}

std::shared_ptr<TransmissionServerSettings> RpcTest::makeSettings(quint16 port, bool https) const
{
    auto settings = std::make_shared<TransmissionServerSettings>();
    settings->setName("scripted");
    settings->setIp("127.0.0.1");
    settings->setPort(Value(std::to_string(port)));
    settings->setRpc("/transmission/rpc");
    settings->setUser("admin");
    settings->setPwd("secret");
    settings->setSslEnabled(https ? "1" : "0");
    // The pair for HTTPS differs from the plain one, so the header a request carried shows which
    // of the two was used.
    settings->setSslUser("tlsuser");
    settings->setSslPwd("tlssecret");
    settings->setAutoRefreshInterval("3");
    return settings;
}

bool RpcTest::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

void RpcTest::spin(int milliseconds)
{
    QTest::qWait(milliseconds);
}

ScriptedResponse RpcTest::reply(const QByteArray& json, int status)
{
    ScriptedResponse response;
    response.status = status;
    response.headers.append({ QByteArray("Content-Type"), "application/json; charset=UTF-8" });
    response.body = json;
    return response;
}

ScriptedResponse RpcTest::success(int tag, const QByteArray& arguments)
{
    // `arguments` is spliced in as it stands and must already be valid JSON: success(300) gives
    // {"arguments":{},"result":"success","tag":300}.
    return reply("{\"arguments\":" + arguments
        + ",\"result\":\"success\",\"tag\":" + QByteArray::number(tag) + "}");
}

ScriptedResponse RpcTest::conflict(const QByteArray& sessionId)
{
    return FakeTransmission::conflict(sessionId);
}

QByteArray RpcTest::basic(const QByteArray& user, const QByteArray& password)
{
    return "Basic " + (user + ':' + password).toBase64();
}

int RpcTest::tagOf(const ReceivedRequest& request)
{
    const Value call = Foundation::readJson(request.body.toStdString());
    return call["tag"].isInteger() ? call["tag"].intValue() : -1;
}

std::pair<std::int64_t, std::string> RpcTest::onlyError() const
{
    const auto posted = recorder.named("receiveError");
    if (posted.size() != 1 || !posted.front().object.isError()) {
        // ADD_FAILURE does not stop the test; the -1 with an empty text also makes the caller's
        // comparison fail.
        ADD_FAILURE() << "expected one receiveError carrying an error, got " << posted.size();
        return { -1, {} };
    }
    const Foundation::Error& error = posted.front().object.errorValue();
    EXPECT_EQ(error.domain(), "Error");
    return { error.code(), error.localizedDescription() };
}
