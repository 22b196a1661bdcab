#include "NetworkTest.h"

using Network::HttpError;

namespace {

constexpr const char* kGoodAuthorization = "Basic dXNlcjpwd2Q="; // user:pwd

// Like the daemon: a challenge unless the request carries user:pwd.
class HttpAuthenticationTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        server.setResponder([this](const ReceivedRequest& request) {
            if (request.header("Authorization") == kGoodAuthorization)
                return ScriptedResponse { 200, {}, "granted" };
            return ScriptedResponse { challengeStatus, challengeHeaders, "denied" };
        });
    }

    int challengeStatus = 401;
    QList<QPair<QByteArray, QByteArray>> challengeHeaders { { "WWW-Authenticate",
        "Basic realm=\"Transmission\"" } };
};

TEST_F(HttpAuthenticationTest, DelegateRetryWithTheRightPairSucceeds)
{
    struct Case {
        int status;
        bool withAuthenticateHeader;
    };
    for (const Case c : { Case { 401, true }, Case { 401, false }, Case { 407, false } }) {
        challengeStatus = c.status;
        if (!c.withAuthenticateHeader)
            challengeHeaders.clear();
        delegate.events.clear();
        delegate.onAuthenticationNeeded = [](Network::HttpRequest& request) {
            request.setUsername("user");
            request.setPassword("pwd");
            request.retryUsingSuppliedCredentials();
        };
        const size_t before = server.receivedRequests().size();
        auto request = makeRequest("/rpc", "{\"tag\":1}");
        run(request);

        ASSERT_EQ(delegate.events.size(), 2u) << c.status;
        EXPECT_EQ(delegate.events[0].kind, Kind::AuthenticationNeeded);
        EXPECT_EQ(delegate.events[1].kind, Kind::Finished);
        EXPECT_EQ(request->responseStatusCode(), 200);
        EXPECT_EQ(request->responseString(), "granted");
        EXPECT_EQ(request->buildCount(), 1);
        ASSERT_EQ(server.receivedRequests().size() - before, 2u);
        const ReceivedRequest& retried = server.receivedRequests().back();
        EXPECT_EQ(retried.header("Authorization"), kGoodAuthorization);
        EXPECT_EQ(retried.body, "{\"tag\":1}");
        EXPECT_EQ(retried.method, "POST");
    }
}

TEST_F(HttpAuthenticationTest, ChallengeWithoutAnAnswerFailsWithCodeThree)
{
    struct Case {
        const char* name;
        std::function<void(Network::HttpRequest&)> answer;
        size_t sent;
    };
    const Case cases[] = {
        { "delegate supplies nothing", nullptr, 1 },
        { "pair set but no retry",
            [](Network::HttpRequest& request) {
                request.setUsername("user");
                request.setPassword("pwd");
            },
            1 },
        { "second rejection",
            [](Network::HttpRequest& request) {
                request.setUsername("user");
                request.setPassword("wrong");
                request.retryUsingSuppliedCredentials();
            },
            2 },
    };
    for (const Case& c : cases) {
        delegate.events.clear();
        delegate.onAuthenticationNeeded = c.answer;
        const size_t before = server.receivedRequests().size();
        auto request = makeRequest();
        run(request);
        EXPECT_EQ(delegate.count(Kind::AuthenticationNeeded), 1) << c.name;
        EXPECT_EQ(delegate.events.back().kind, Kind::Failed) << c.name;
        EXPECT_EQ(request->error(), HttpError::authenticationNeeded()) << c.name;
        EXPECT_EQ(server.receivedRequests().size() - before, c.sent) << c.name;
    }
}

TEST_F(HttpAuthenticationTest, OwnPairIsTriedBeforeTheDelegateIsAsked)
{
    auto good = makeRequest();
    good->setUsername("user");
    good->setPassword("pwd");
    run(good);
    EXPECT_EQ(delegate.count(Kind::AuthenticationNeeded), 0);
    EXPECT_EQ(good->responseStatusCode(), 200);

    delegate.onAuthenticationNeeded = [](Network::HttpRequest& request) {
        EXPECT_EQ(request.password(), "stale");
        request.setPassword("pwd");
        request.retryUsingSuppliedCredentials();
    };
    auto stale = makeRequest();
    stale->setUsername("user");
    stale->setPassword("stale");
    run(stale);
    EXPECT_EQ(delegate.count(Kind::AuthenticationNeeded), 1);
    EXPECT_EQ(stale->responseStatusCode(), 200);
}

TEST_F(HttpAuthenticationTest, PairWrittenInTheUrlIsNeverSent)
{
    auto request = std::make_shared<BodyRequest>(
        QStringLiteral("http://user:pwd@127.0.0.1:%1/rpc").arg(server.serverPort()).toStdString(),
        "");
    run(request);
    EXPECT_EQ(request->error(), HttpError::authenticationNeeded());
    ASSERT_EQ(server.receivedRequests().size(), 1u);
    EXPECT_FALSE(server.receivedRequests().front().hasHeader("Authorization"));
}

TEST_F(HttpAuthenticationTest, ChallengeWithoutADelegateFails)
{
    queue->setDelegate(nullptr);
    auto request = makeRequest();
    queue->addOperation(request);
    queue->go();
    ASSERT_TRUE(QTest::qWaitFor([&] { return request->isFinished(); }, 3000));
    EXPECT_EQ(request->error(), HttpError::authenticationNeeded());
}

TEST_F(HttpAuthenticationTest, RetryOutsideAChallengeDoesNothing)
{
    auto request = makeRequest();
    request->setUsername("user");
    request->setPassword("pwd");
    request->retryUsingSuppliedCredentials();
    run(request);
    request->retryUsingSuppliedCredentials();
    QTest::qWait(100);
    EXPECT_EQ(server.receivedRequests().size(), 1u);
    EXPECT_EQ(delegate.events.size(), 2u); // finished, queue finished
}

} // namespace
