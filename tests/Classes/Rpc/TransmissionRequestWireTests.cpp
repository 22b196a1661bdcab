/*
 * Checks what goes over the wire: the method, path, headers and JSON body of a call, the URL made
 * from the record, and the credentials sent with a first try, a resend and the answer to a
 * challenge. The scripted server logs each request, so the tests compare its log with what the
 * record held at the time of each step. HTTPS cases reach the same server through a TLS proxy.
 * Credentials kept between requests are shared by transports, which is why the loops forget them
 * before each case.
 */
#include "RpcTest.h"

#include "TransmissionRequest.h"
#include "TransmissionServerSettings.h"

#include "Foundation/Error.h"
#include "Foundation/JsonReader.h"
#include "Network/CredentialKeeping.h"
#include "support/TlsProxy.h"

#include <QSslCertificate>
#include <QSslConfiguration>

using Foundation::Value;

namespace {

class TransmissionRequestWireTest : public RpcTest { };

// An empty Value as arguments is written as null, and the keys come in this fixed order. The
// comparison is byte for byte, so a change in the writer's order or spacing shows here.
const QByteArray sessionGetCall = R"({"method":"session-get","arguments":null,"tag":200})";

ScriptedResponse unauthorized()
{
    ScriptedResponse response;
    response.status = 401;
    // This header makes the 401 a Basic challenge that the client can answer with a user and
    // password.
    response.headers.append({ QByteArray("WWW-Authenticate"), "Basic realm=\"Transmission\"" });
    response.body = "<h1>401: Unauthorized</h1>";
    return response;
}

TEST_F(TransmissionRequestWireTest, FirstCallGoesOutWithEmptyIdAndIsResentOnceWithTheNewOne)
{
    // Queued answers are served in order: the 409 goes to the first send, the success to the
    // resend.
    server.enqueue(conflict("abc123"));
    server.enqueue(success(200, R"({"version":"3.00"})"));
    TransmissionRequest transport(makeSettings());
    EXPECT_EQ(transport.url(), server.url("/transmission/rpc").toStdString());

    transport.sendRequestForMethod("session-get", Value(), 200);
    ASSERT_TRUE(waitFor([&] { return responses() == 1; }));
    spin();

    ASSERT_EQ(server.receivedRequests().size(), 2u);
    for (const ReceivedRequest& sent : server.receivedRequests()) {
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path, "/transmission/rpc");
        EXPECT_EQ(sent.body, sessionGetCall);
        EXPECT_EQ(sent.header("Content-Type"), "multipart/form-data; charset=utf-8");
        EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(sessionGetCall.size()));
    }
    // The header must be present though empty. Comparing its value alone would not tell an empty
    // header from an absent one.
    EXPECT_TRUE(server.receivedRequests()[0].hasHeader("X-Transmission-Session-Id"));
    EXPECT_EQ(server.receivedRequests()[0].header("X-Transmission-Session-Id"), "");
    EXPECT_EQ(server.receivedRequests()[1].header("X-Transmission-Session-Id"), "abc123");

    EXPECT_EQ(errors(), 0);
    const auto posted = recorder.named("receiveResponse").front();
    EXPECT_EQ(posted.sender, &transport);
    EXPECT_EQ(posted.object,
        Foundation::readJson(R"({"arguments":{"version":"3.00"},"result":"success","tag":200})"));
    EXPECT_EQ(transport.sessionID(), "abc123");
    // One success does not end the busy state, whereas a failure does.
    EXPECT_TRUE(transport.requestActive()) << "a success leaves the busy mark";
    EXPECT_TRUE(transport.requestDict().empty()) << "forgotten when the queue finished";
    EXPECT_FALSE(transport.requestAlreadyResent());
}

TEST_F(TransmissionRequestWireTest, URLIsBuiltOnceFromTheRecord)
{
    auto settings = makeSettings(9091, true);
    settings->setIp("example.org");
    settings->setRpc("/custom/rpc");
    TransmissionRequest transport(settings);
    // These changes come after the constructor, so the URL must still show https and the first
    // host.
    settings->setSslEnabled("0");
    settings->setIp("changed.example.org");
    EXPECT_EQ(transport.url(), "https://example.org:9091/custom/rpc");
    // Shared pointers compare by address. Because the record is shared, a password changed after
    // construction is still seen when a challenge is answered.
    EXPECT_EQ(transport.serverSettings(), settings) << "the record itself, not a copy";
}

TEST_F(TransmissionRequestWireTest, LaterCallWithTheSameTagReplacesTheStoredBody)
{
    // Leaving the calls unanswered keeps the run open, so the stored bodies are not cleared before
    // they are checked.
    server.setResponder([](const ReceivedRequest&) {
        ScriptedResponse held;
        held.delivery = ScriptedResponse::Delivery::Never;
        return held;
    });
    TransmissionRequest transport(makeSettings());
    transport.sendRequestForMethod(
        "torrent-get", Value::dictionary({ { "fields", Value::list({ Value("id") }) } }), 101);
    transport.sendRequestForMethod(
        "torrent-get", Value::dictionary({ { "fields", Value::list({ Value("name") }) } }), 101);
    // Stored bodies are keyed by the tag as text. Two calls with tag 101 leave one entry, so a
    // resend would carry just the later body, the one asking for "name".
    ASSERT_EQ(transport.requestDict().size(), 1u);
    EXPECT_EQ(transport.requestDict().at("101"),
        R"({"method":"torrent-get","arguments":{"fields":["name"]},"tag":101})");
}

// Which pair goes out with the first send, the resend after a 409 and a challenge's answer.
TEST_F(TransmissionRequestWireTest, CredentialsFollowThePathOfEachRequest)
{
    struct Case {
        const char* name;
        bool https;
        bool emptyHttpsPair;
        std::vector<ScriptedResponse> script;
        std::vector<QByteArray> expected; // Authorization of each request, in order
        int responses;
        int errorCode; // 0 for none
    };
    const QByteArray user = basic("admin", "secret");
    // The password is changed right after the send, so this pair in a request shows that the
    // record was read again at that moment.
    const QByteArray changedUser = basic("admin", "changed");
    // In "https empty pair refused" the first send carries admin:secret and gets a 409. The resend
    // uses the record's HTTPS pair, here empty, which is still sent as ":" in Base64 ("Basic
    // Og=="). The 401 that follows is answered with admin:changed, and that request succeeds.
    const std::vector<Case> cases = {
        // The resend has no pair of its own: the client sends the one kept from the first send.
        { "http resend", false, false, { conflict("s1"), success(200) }, { user, user }, 1, 0 },
        { "https resend", true, false, { conflict("s1"), success(200) },
            { user, basic("tlsuser", "tlssecret") }, 1, 0 },
        // The challenge is answered with the record's pair as it is then.
        { "http challenge", false, false, { unauthorized(), success(200) }, { user, changedUser },
            1, 0 },
        { "https empty pair refused", true, true, { conflict("s1"), unauthorized(), success(200) },
            { user, basic("", ""), changedUser }, 1, 0 },
        { "second rejection", false, false, { unauthorized(), unauthorized() },
            { user, changedUser }, 0, 3 },
    };

    // The proxy takes TLS connections and passes them to the plain server, so one request log
    // serves both the http and the https cases.
    TestBed::TlsProxy proxy(server.serverPort());
    ASSERT_TRUE(proxy.start()) << proxy.errorString().toStdString();
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = original;
    // The proxy's certificate comes from its own authority, which the client would otherwise
    // reject. The default configuration is used because the transport sets up its requests itself.
    trusting.addCaCertificates(QSslCertificate::fromPath(proxy.caCertificatePath()));
    QSslConfiguration::setDefaultConfiguration(trusting);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A pair kept from the case before could be sent in this one and blur which source it came
        // from.
        Network::CredentialKeeping::forgetAll();
        const std::size_t before = server.receivedRequests().size();
        const int responsesBefore = responses();
        const int errorsBefore = errors();
        for (const ScriptedResponse& response : c.script)
            server.enqueue(response);
        auto settings = makeSettings(c.https ? proxy.port() : server.serverPort(), c.https);
        if (c.emptyHttpsPair) {
            settings->setSslUser("");
            settings->setSslPwd("");
        }
        TransmissionRequest transport(settings);
        transport.sendRequestForMethod("session-get", Value(), 200);
        // The send has already taken the old password, and no answer can be handled before the
        // event loop runs. The change is therefore seen by the answer to a challenge but not by
        // the first request.
        settings->setPwd("changed");
        ASSERT_TRUE(
            waitFor([&] { return responses() + errors() > responsesBefore + errorsBefore; }, 8000));
        spin(200);
        // The size is asserted first because the loop below indexes the log by the expected count.
        ASSERT_EQ(server.receivedRequests().size() - before, c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(server.receivedRequests()[before + i].header("Authorization"), c.expected[i])
                << "request " << i;
        EXPECT_EQ(responses() - responsesBefore, c.responses);
        // Code 3 comes after the second 401: the record's pair is tried once for a challenge and
        // then the call fails.
        EXPECT_EQ(errors() - errorsBefore, c.errorCode ? 1 : 0);
        if (c.errorCode) {
            const Foundation::Error error
                = recorder.named("receiveError").back().object.errorValue();
            EXPECT_EQ(error.code(), c.errorCode);
            EXPECT_EQ(error.localizedDescription(), "Authentication needed");
        }
    }
    // The default configuration holds for the whole process, so later tests must find it as it
    // was.
    QSslConfiguration::setDefaultConfiguration(original);
}

// A record whose store holds no password has none: the request then goes out with the pair kept
// for its URL, or with no pair at all. An empty password is a password.
TEST_F(TransmissionRequestWireTest, AbsentPasswordLeavesThePairToTheOneKeptForTheUrl)
{
    struct Case {
        const char* name;
        bool keptBefore; // an earlier transport's call to the same URL was answered
        Value password;
        QByteArray expected;
    };
    // An absent password lets the kept pair through, so admin:secret from the earlier call
    // appears. An empty one counts as given and overrides it, so "admin:" is sent whether or not a
    // pair was kept.
    const std::vector<Case> cases = {
        { "absent, a pair kept", true, Value(), basic("admin", "secret") },
        { "absent, nothing kept", false, Value(), QByteArray() },
        { "empty, a pair kept", true, Value(""), basic("admin", "") },
        { "empty, nothing kept", false, Value(""), basic("admin", "") },
    };
    server.setResponder([](const ReceivedRequest& request) { return success(tagOf(request)); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Network::CredentialKeeping::forgetAll();
        if (c.keptBefore) {
            // This transport is gone by the end of the block; the pair it leaves behind is kept
            // outside it.
            TransmissionRequest earlier(makeSettings());
            const int before = responses();
            earlier.sendRequestForMethod("session-get", Value(), 200);
            ASSERT_TRUE(waitFor([&] { return responses() == before + 1; }));
        }
        auto settings = makeSettings();
        settings->setPwd(c.password);
        TransmissionRequest transport(settings);
        const int before = responses();
        transport.sendRequestForMethod("session-stats", Value(), 300);
        ASSERT_TRUE(waitFor([&] { return responses() == before + 1; }));
        EXPECT_EQ(server.receivedRequests().back().header("Authorization"), c.expected);
    }
}

// The challenge is answered with the record's pair; without a password there is none to give,
// and the request fails as a second rejection.
TEST_F(TransmissionRequestWireTest, ChallengeWithAnAbsentPasswordFailsWithCode3)
{
    server.setResponder([](const ReceivedRequest&) { return unauthorized(); });
    auto settings = makeSettings();
    settings->setPwd(Value());
    TransmissionRequest transport(settings);
    transport.sendRequestForMethod("session-get", Value(), 200);
    ASSERT_TRUE(waitFor([&] { return errors() == 1; }));
    EXPECT_EQ(onlyError(), std::make_pair(std::int64_t(3), std::string("Authentication needed")));
    // The first request goes out bare. The challenge leads to one more try, equally without a
    // pair, and its 401 is the second rejection.
    ASSERT_EQ(server.receivedRequests().size(), 2u);
    for (const ReceivedRequest& request : server.receivedRequests())
        EXPECT_FALSE(request.hasHeader("Authorization"));
}

} // namespace
