/*
 * Tests the way to the daemon rather than its calls: authentication, the session id handshake
 * after a restart, compressed replies and TLS. Most tests send through BTServerRequest and look at
 * the notification that comes out; the compression test goes one layer lower and queues an HTTP
 * request itself, to see the raw headers. The HTTPS tests put a TLS proxy in front of the daemon
 * and change the process-wide Qt TLS configuration, which their fixture restores.
 */
#include "DaemonTest.h"

#include "BTServerRequest.h"
#include "TransmissionRequest.h"
#include "TransmissionServerSettings.h"

#include "Foundation/JsonReader.h"
#include "Network/HttpRequest.h"
#include "Network/HttpRequestQueue.h"
#include "support/TlsProxy.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>

using Foundation::Value;

namespace {

class DaemonTransportTest : public DaemonTest { };

TEST_F(DaemonTransportTest, WrongPasswordEndsInOneFailureWithCode3)
{
    auto settings = makeSettings(daemon.port());
    // The password is replaced before the request object is built from the settings.
    settings->setPwd("wrong");
    BTServerRequest request(settings);
    request.requestSessionGet();
    const std::optional<Foundation::Error> failure = awaitFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain(), "Error");
    EXPECT_EQ(failure->code(), 3);
    EXPECT_EQ(failure->localizedDescription(), "Authentication needed");
    // Leaves time for a second failure or a late answer, either of which would break the counts
    // below.
    QTest::qWait(500);
    EXPECT_EQ(postedCount(kTagRequestFailed), 1);
    EXPECT_EQ(postedCount(kTagSessionGet), 0);
}

TEST_F(DaemonTransportTest, RestartedDaemonIsAnsweredAfterANewHandshake)
{
    BTServerRequest request(makeSettings(daemon.port()));
    request.requestSessionGet();
    ASSERT_TRUE(awaitTag(kTagSessionGet));
    // A copy, taken before the restart, because the request replaces its id during the next
    // handshake.
    const std::string firstId = request.tRequest().sessionID();

    ASSERT_TRUE(daemon.restart()) << daemon.errorString().toStdString();
    // The request still holds the id and the port from before the restart. The daemon refuses an
    // unknown id with 409 and sends its new one, and the call must then succeed without the caller
    // seeing a failure.
    request.requestSessionStats();
    ASSERT_TRUE(awaitTag(kTagSessionStats));
    EXPECT_NE(request.tRequest().sessionID(), firstId);
    ASSERT_FALSE(daemon.rpc(QStringLiteral("session-stats")).isEmpty())
        << daemon.errorString().toStdString();
    EXPECT_EQ(request.tRequest().sessionID(), daemon.sessionId().toStdString());
    EXPECT_EQ(postedCount(kTagRequestFailed), 0);
}

// A bare POST with a fixed body, for requests that BTServerRequest does not offer.
class PostRequest final : public Network::HttpRequest {
public:
    PostRequest(std::string url, std::string body)
        : HttpRequest(std::move(url))
        , m_body(std::move(body))
    {
    }

protected:
    void buildPostBody() override
    {
        // Building the body a second time would append the text twice, so a finished body is left
        // alone.
        if (haveBuiltPostBody())
            return;
        // The data has to be appended before the base class builds the body from it.
        appendPostData(m_body);
        HttpRequest::buildPostBody();
    }

private:
    std::string m_body;
};

// The daemon compresses its replies when asked to: they come gzipped and read whole.
TEST_F(DaemonTransportTest, TheDaemonsGzippedReplyIsInflated)
{
    // The test bed's own call learns the session id.
    ASSERT_FALSE(daemon.rpc(QStringLiteral("session-stats")).isEmpty())
        << daemon.errorString().toStdString();
    auto request = std::make_shared<PostRequest>(
        "http://127.0.0.1:" + std::to_string(daemon.port()) + "/transmission/rpc",
        R"({"method":"session-get","arguments":{},"tag":200})");
    request->setUsername(daemon.user().toStdString());
    request->setPassword(daemon.password().toStdString());
    // PostRequest has no code for the 409 handshake, so it must carry a valid session id from the
    // start to get a 200.
    request->addRequestHeader("X-Transmission-Session-Id", daemon.sessionId().toStdString());
    Network::HttpRequestQueue queue;
    queue.addOperation(request);
    queue.go();
    ASSERT_TRUE(eventually([&] { return request->isFinished(); }));
    ASSERT_FALSE(request->error());
    EXPECT_EQ(request->responseStatusCode(), 200) << request->responseString();
    // The header shows that the reply travelled compressed, while the text below parses as JSON,
    // so it was inflated in between.
    EXPECT_EQ(request->responseHeader("Content-Encoding"), "gzip");
    const Value reply = Foundation::readJson(request->responseString());
    EXPECT_EQ(reply["result"], Value("success")) << request->responseString();
    EXPECT_EQ(reply["tag"], Value::integer(200));
    EXPECT_TRUE(reply["arguments"]["rpc-version"].isInteger()) << request->responseString();
}

class DaemonHttpsTest : public DaemonTest {
protected:
    void SetUp() override
    {
        // The daemon has to run first, since the proxy is built with its port.
        DaemonTest::SetUp();
        proxy = std::make_unique<TestBed::TlsProxy>(daemon.port());
        ASSERT_TRUE(proxy->start()) << proxy->errorString().toStdString();
    }
    // The default configuration belongs to the whole process; left changed, it would make later
    // tests trust the proxy's certificate authority.
    void TearDown() override { QSslConfiguration::setDefaultConfiguration(m_original); }

    std::unique_ptr<TestBed::TlsProxy> proxy;

private:
    // Read when the fixture is constructed, before a test body can change the default.
    const QSslConfiguration m_original = QSslConfiguration::defaultConfiguration();
};

// The resend carries the empty HTTPS pair, which the daemon refuses; the challenge is answered
// with the record's user and password.
TEST_F(DaemonHttpsTest, TrustedCertificateIsAnswered)
{
    // Extends the current default instead of starting from an empty one, and is installed before
    // the request is made so that its connection uses it.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificates(QSslCertificate::fromPath(proxy->caCertificatePath()));
    QSslConfiguration::setDefaultConfiguration(trusting);

    BTServerRequest request(makeSettings(proxy->port(), true));
    EXPECT_EQ(request.tRequest().url(),
        "https://127.0.0.1:" + std::to_string(proxy->port()) + "/transmission/rpc");
    request.requestSessionGet();
    const std::optional<Value> session = awaitTag(kTagSessionGet);
    ASSERT_TRUE(session);
    EXPECT_EQ((*session)["rpc-version"], Value::integer(16));
    // Time for a doubled answer to arrive, as the challenge makes the request go out more than
    // once.
    QTest::qWait(300);
    EXPECT_EQ(postedCount(kTagSessionGet), 1);
    EXPECT_EQ(postedCount(kTagRequestFailed), 0);
}

TEST_F(DaemonHttpsTest, UntrustedCertificateFailsWithTheSslMessage)
{
    // Nothing adds the proxy's certificate authority here, so the TLS handshake fails before any
    // HTTP exchange. That gives code 1, a connection failure, and not the 3 of a refused password.
    BTServerRequest request(makeSettings(proxy->port(), true));
    request.requestSessionGet();
    const std::optional<Foundation::Error> failure = awaitFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), 1);
    EXPECT_EQ(failure->localizedDescription(),
        "A connection failure occurred: SSL problem (possibly a bad/expired/self-signed "
        "certificate)");
    QTest::qWait(300);
    EXPECT_EQ(postedCount(kTagRequestFailed), 1);
}

} // namespace
