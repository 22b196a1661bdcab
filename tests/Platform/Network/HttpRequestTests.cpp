#include "NetworkTest.h"

#include <QElapsedTimer>
#include <QTcpServer>

using Network::HttpError;

namespace {

class HttpRequestTest : public NetworkTest { };

ScriptedResponse answer(int status, QByteArray body, QByteArray contentType = {})
{
    ScriptedResponse response;
    response.status = status;
    response.body = std::move(body);
    if (!contentType.isEmpty())
        response.headers.append({ "Content-Type", contentType });
    return response;
}

TEST_F(HttpRequestTest, SendsBodyAndHeadersAsTheServerReceivesThem)
{
    const std::string body = "{\"method\":\"session-get\",\"arguments\":null,\"tag\":200}";
    auto request = makeRequest("/transmission/rpc", body);
    request->addRequestHeader("Content-Type", "multipart/form-data; charset=utf-8");
    request->addRequestHeader("X-Transmission-Session-Id", "");
    request->addRequestHeader("x-transmission-session-id", "abc123");
    server.enqueue(answer(200, "ok"));

    run(request);

    ASSERT_EQ(server.receivedRequests().size(), 1u);
    const ReceivedRequest& received = server.receivedRequests().front();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.path, "/transmission/rpc");
    EXPECT_EQ(received.body, QByteArray::fromStdString(body));
    EXPECT_EQ(received.header("Content-Type"), "multipart/form-data; charset=utf-8");
    EXPECT_EQ(received.header("Content-Length"), QByteArray::number(qsizetype(body.size())));
    EXPECT_EQ(received.header("X-Transmission-Session-Id"), "abc123");
    EXPECT_FALSE(received.hasHeader("Cookie"));
    EXPECT_EQ(request->buildCount(), 1);
    EXPECT_EQ(request->requestMethod(), "POST");
}

TEST_F(HttpRequestTest, BodyStepMakesBodiesOfGetDeleteAndHeadPost)
{
    struct Case {
        std::string method;
        std::string body;
        QByteArray sent;
    };
    const Case cases[] = {
        { "GET", "x", "POST" },
        { "DELETE", "x", "POST" },
        { "HEAD", "x", "POST" },
        { "PUT", "x", "PUT" },
        { "GET", "", "GET" },
        { "DELETE", "", "DELETE" },
    };
    for (const Case& c : cases) {
        auto request = makeRequest("/m", c.body);
        request->setRequestMethod(c.method);
        server.enqueue(answer(200, {}));
        run(request);
        ASSERT_FALSE(server.receivedRequests().empty());
        EXPECT_EQ(server.receivedRequests().back().method, c.sent)
            << c.method << " '" << c.body << "'";
        EXPECT_EQ(server.receivedRequests().back().body, QByteArray::fromStdString(c.body));
    }
}

TEST_F(HttpRequestTest, SendsBasicAuthorizationWhenBothTextsAreSet)
{
    struct Case {
        std::optional<std::string> username;
        std::optional<std::string> password;
        QByteArray authorization; // empty: no header at all
    };
    const Case cases[] = {
        { "user", "pwd", "Basic dXNlcjpwd2Q=" },
        { "", "", "Basic Og==" },
        { "jos\xC3\xA9", "p:w", "Basic am9zw6k6cDp3" },
        { "user", std::nullopt, {} },
        { std::nullopt, "pwd", {} },
        { std::nullopt, std::nullopt, {} },
    };
    for (const Case& c : cases) {
        auto request = makeRequest();
        if (c.username)
            request->setUsername(*c.username);
        if (c.password)
            request->setPassword(*c.password);
        server.enqueue(answer(200, {}));
        run(request);
        ASSERT_FALSE(server.receivedRequests().empty());
        const ReceivedRequest& received = server.receivedRequests().back();
        EXPECT_EQ(received.hasHeader("Authorization"), !c.authorization.isEmpty())
            << c.authorization.constData();
        EXPECT_EQ(received.header("Authorization"), c.authorization);
    }
}

TEST_F(HttpRequestTest, KeptPairGoesToTheSameUrlOnlyAndOnlyWithKeepingOn)
{
    auto first = makeRequest("/rpc");
    first->setUsername("user");
    first->setPassword("pwd");
    first->setKeepsCredentials(true);
    server.setResponder([](const ReceivedRequest&) { return answer(409, "conflict"); });
    run(first);

    struct Case {
        QString path;
        bool keeps;
        QByteArray authorization;
    };
    const Case cases[] = {
        { "/rpc", true, "Basic dXNlcjpwd2Q=" },
        { "/other", true, {} },
        { "/rpc", false, {} },
    };
    for (const Case& c : cases) {
        auto later = makeRequest(c.path);
        later->setKeepsCredentials(c.keeps);
        run(later);
        EXPECT_EQ(server.receivedRequests().back().header("Authorization"), c.authorization)
            << c.path.toStdString() << " keeps " << c.keeps;
    }

    auto ownPair = makeRequest("/rpc");
    ownPair->setKeepsCredentials(true);
    ownPair->setUsername("other");
    ownPair->setPassword("pair");
    run(ownPair);
    EXPECT_EQ(server.receivedRequests().back().header("Authorization"), "Basic b3RoZXI6cGFpcg==");
}

TEST_F(HttpRequestTest, PairAnsweredWithAChallengeIsNotKept)
{
    auto refused = makeRequest("/rpc");
    refused->setUsername("user");
    refused->setPassword("wrong");
    refused->setKeepsCredentials(true);
    server.enqueue(
        ScriptedResponse { 401, { { "WWW-Authenticate", "Basic realm=\"Transmission\"" } }, {} });
    run(refused);
    ASSERT_TRUE(refused->error());

    auto later = makeRequest("/rpc");
    later->setKeepsCredentials(true);
    server.enqueue(answer(200, {}));
    run(later);
    EXPECT_FALSE(server.receivedRequests().back().hasHeader("Authorization"));
}

TEST_F(HttpRequestTest, EveryAnsweredStatusArrivesAsFinished)
{
    for (const int status : { 200, 404, 409, 500 }) {
        auto request = makeRequest();
        ScriptedResponse response
            = answer(status, "body " + QByteArray::number(status), "text/plain");
        response.headers.append({ "X-Transmission-Session-Id", "id" + QByteArray::number(status) });
        server.enqueue(response);
        run(request);
        ASSERT_EQ(delegate.events.back().kind, Kind::Finished) << status;
        EXPECT_EQ(request->responseStatusCode(), status);
        EXPECT_EQ(request->responseString(), "body " + std::to_string(status));
        EXPECT_EQ(
            request->responseHeader("x-transmission-session-id"), "id" + std::to_string(status));
        EXPECT_FALSE(request->error());
    }
}

TEST_F(HttpRequestTest, DecompressesAndDecodesTheAnswer)
{
    struct Case {
        QByteArray body;
        QByteArray contentType;
        bool gzip;
        std::string text;
    };
    const Case cases[] = {
        { "caf\xE9", "text/plain", false, "caf\xC3\xA9" },
        { "caf\xE9", {}, false, "caf\xC3\xA9" },
        { "caf\xC3\xA9", {}, false, "caf\xC3\x83\xC2\xA9" },
        { "caf\xC3\xA9", "application/json; charset=utf-8", false, "caf\xC3\xA9" },
        { "caf\xC3\xA9", "application/json; charset=\"UTF-8\"", false, "caf\xC3\xA9" },
        { "caf\xE9", "text/html; charset=ISO-8859-1", false, "caf\xC3\xA9" },
        { "caf\xE9", "text/plain; charset=no-such-charset", false, "caf\xC3\xA9" },
        { "{\"result\":\"success\",\"name\":\"caf\xC3\xA9\"}", "application/json; charset=UTF-8",
            true, "{\"result\":\"success\",\"name\":\"caf\xC3\xA9\"}" },
        { "caf\xE9", {}, true, "caf\xC3\xA9" },
    };
    for (const Case& c : cases) {
        auto request = makeRequest();
        ScriptedResponse response = answer(200, c.body, c.contentType);
        response.gzip = c.gzip;
        server.enqueue(response);
        run(request);
        EXPECT_EQ(request->responseString(), c.text)
            << c.contentType.constData() << " gzip " << c.gzip;
    }
    EXPECT_TRUE(server.receivedRequests().back().header("Accept-Encoding").contains("gzip"));
}

// A long answer: every byte once, in order, whether it comes in one read or in many, announced or
// not, compressed or not.
TEST_F(HttpRequestTest, ALongAnswerArrivesWhole)
{
    QByteArray list = "[";
    for (int id = 0; list.size() < 3 * 1024 * 1024; ++id)
        list += "{\"id\":" + QByteArray::number(id) + ",\"name\":\"caf\xC3\xA9 "
            + QByteArray::number(id * 7919 % 100003) + "\"},";
    // A fill whose length shares no factor with the server's or the client's reads.
    const QByteArray fill
        = QByteArray("{\"id\":2,\"name\":\"\xC3\xA9t\xC3\xA9\"},").repeated(37) + "\n";
    constexpr qint64 lazyBytes = 5 * 1024 * 1024 + 3;
    QByteArray lazyList = list;
    while (lazyList.size() < lazyBytes)
        lazyList += fill;
    lazyList.truncate(lazyBytes);
    struct Form {
        const char* what;
        QByteArray contentType;
        bool gzip;
        bool lazy;
        bool sendsContentLength;
    };
    const Form forms[] = { { "whole", "application/json; charset=UTF-8", false, false, true },
        { "gzip", "application/json; charset=UTF-8", true, false, true },
        { "no charset", {}, false, false, true },
        { "in many reads", "application/json; charset=UTF-8", false, true, true },
        { "in many reads, unannounced", "application/json; charset=UTF-8", false, true, false } };
    for (const Form& form : forms) {
        ScriptedResponse response = answer(200, list, form.contentType);
        response.gzip = form.gzip;
        response.sendsContentLength = form.sendsContentLength;
        if (form.lazy) {
            response.lazyBodyBytes = lazyBytes;
            response.fill = fill;
        }
        server.enqueue(response);
        auto request = makeRequest();
        run(request, 20000);
        ASSERT_EQ(delegate.events.back().kind, Kind::Finished) << form.what;
        const QByteArray sent = form.lazy ? lazyList : list;
        // Without a charset the bytes are ISO-8859-1, each above ASCII two bytes in UTF-8.
        const QByteArray text
            = form.contentType.isEmpty() ? QString::fromLatin1(sent).toUtf8() : sent;
        ASSERT_EQ(request->responseString().size(), std::size_t(text.size())) << form.what;
        const std::string taken = request->takeResponseString();
        EXPECT_TRUE(taken == text.toStdString()) << form.what;
        EXPECT_EQ(request->responseString(), "") << form.what;
    }
}

// The manager would hand these on as an empty or a cut answer, with no error.
TEST_F(HttpRequestTest, ACompressedBodyThatDoesNotInflateFailsAsAConnectionFailure)
{
    const QByteArray whole
        = ScriptedHttpServer::gzipped(QByteArray(5000, 'a') + "{\"result\":\"success\"}");
    const QByteArray bodies[] = { whole.left(whole.size() / 2), whole.left(whole.size() - 4),
        "\x1f\x8bnot gzip at all", whole + "trailing" };
    for (const int status : { 200, 409 }) {
        for (const QByteArray& body : bodies) {
            auto request = makeRequest();
            ScriptedResponse response = answer(status, body, "application/json");
            response.headers.append(QPair<QByteArray, QByteArray>("Content-Encoding", "gzip"));
            server.enqueue(response);
            run(request);
            ASSERT_EQ(delegate.events.back().kind, Kind::Failed) << status << " " << body.size();
            EXPECT_EQ(request->error(), HttpError::connectionFailure());
            EXPECT_EQ(request->responseString(), "");
        }
    }
    EXPECT_EQ(server.receivedRequests().back().header("Accept-Encoding"), "gzip, deflate");
}

TEST_F(HttpRequestTest, FailsWithTheClientsErrors)
{
    ScriptedResponse silent;
    silent.delivery = ScriptedResponse::Delivery::Never;
    server.enqueue(silent);
    struct Case {
        std::string url;
        HttpError error;
    };
    const Case cases[] = {
        { server.url("/silent").toStdString(), HttpError::timedOut() },
        { "http://127.0.0.1:" + std::to_string(closedPort()) + "/rpc",
            HttpError::connectionFailure() },
        { "not a url", HttpError::badUrl() },
        { "http://", HttpError::badUrl() },
        { "http://exa mple.org/rpc", HttpError::badUrl() },
        { "ftp://127.0.0.1/rpc", HttpError::badUrl() },
        { "", HttpError::badUrl() },
    };
    for (const Case& c : cases) {
        auto request = std::make_shared<BodyRequest>(c.url, "{}");
        request->setTimeOutSeconds(0.3);
        run(request);
        ASSERT_EQ(delegate.events.back().kind, Kind::Failed) << c.url;
        EXPECT_EQ(request->error(), c.error) << c.url;
    }
    EXPECT_EQ(server.receivedRequests().size(), 1u);
}

TEST_F(HttpRequestTest, ErrorTextsAreTheClientsOwn)
{
    EXPECT_EQ(HttpError::connectionFailure(), (HttpError { 1, "A connection failure occurred" }));
    EXPECT_EQ(HttpError::sslFailure(),
        (HttpError { 1,
            "A connection failure occurred: SSL problem (possibly a bad/expired/self-signed "
            "certificate)" }));
    EXPECT_EQ(HttpError::timedOut(), (HttpError { 2, "The request timed out" }));
    EXPECT_EQ(HttpError::authenticationNeeded(), (HttpError { 3, "Authentication needed" }));
    EXPECT_EQ(HttpError::cancelled(), (HttpError { 4, "The request was cancelled" }));
    EXPECT_EQ(HttpError::badUrl(), (HttpError { 5, "Unable to create request (bad url?)" }));
    EXPECT_EQ(HttpError::tooManyRedirects(),
        (HttpError { 9, "The request failed because it redirected too many times" }));
    EXPECT_EQ(HttpError::answerTooLarge(),
        (HttpError {
            10, "The answer is too large: more than 256 MB, the most this client reads" }));
}

TEST_F(HttpRequestTest, AnAnswerAnnouncedAboveTheBoundEndsAtItsHeaders)
{
    // A gigabyte the server makes only as fast as it is read.
    ScriptedResponse huge = answer(200, "{\"arguments\":{\"torrents\":[", "application/json");
    huge.lazyBodyBytes = qint64(1) << 30;
    huge.fill = "{\"id\":1,\"name\":\"filler\"},";
    server.enqueue(huge);
    auto request = makeRequest();
    run(request);
    ASSERT_EQ(delegate.events.back().kind, Kind::Failed);
    EXPECT_EQ(request->error(), HttpError::answerTooLarge());
    EXPECT_TRUE(request->responseString().empty());
}

TEST_F(HttpRequestTest, ALongAnswerThatCompressesWellIsNoBomb)
{
    // Far beyond Qt's own guess at a decompression bomb (10 MB at a ratio above 40), far below
    // the bound: the daemon's long lists of much the same torrents compress like this.
    QByteArray list = "[";
    while (list.size() < 24 * 1024 * 1024)
        list += "{\"id\":1,\"name\":\"same\",\"status\":6,\"rateUpload\":0},";
    list += "0]";
    ScriptedResponse compressed = answer(200, list, "application/json");
    compressed.gzip = true;
    server.enqueue(compressed);
    auto request = makeRequest();
    run(request, 20000);
    ASSERT_EQ(delegate.events.back().kind, Kind::Finished)
        << (request->error() ? request->error()->description : "");
    EXPECT_EQ(request->responseString().size(), std::size_t(list.size()));
}

TEST_F(HttpRequestTest, EndlessRedirectsFailWithCodeNine)
{
    const QByteArray location = server.url("/loop").toUtf8();
    server.setResponder([&](const ReceivedRequest&) {
        return ScriptedResponse { 302, { { "Location", location } }, {} };
    });
    auto request = makeRequest("/loop");
    run(request);
    EXPECT_EQ(request->error(), HttpError::tooManyRedirects());
}

TEST_F(HttpRequestTest, RequestFailedByItsOwnerNeverReachesTheServer)
{
    auto request = makeRequest("/rpc", "{}");
    request->failWith(6, "No file exists at /nowhere");
    run(request);
    EXPECT_EQ(request->error(), (HttpError { 6, "No file exists at /nowhere" }));
    EXPECT_TRUE(server.receivedRequests().empty());
}

} // namespace

namespace {

TEST_F(HttpRequestTest, TimeOutCountsOnlySilence)
{
    // Eight bytes 100 ms apart take longer than the time-out, yet never fall silent for it.
    ScriptedResponse slow = answer(200, "steadily");
    slow.trickleIntervalMs = 100;
    server.enqueue(slow);
    auto request = makeRequest();
    request->setTimeOutSeconds(0.6);
    run(request);
    EXPECT_FALSE(request->error());
    EXPECT_EQ(request->responseString(), "steadily");
}

TEST_F(HttpRequestTest, TimeOutNeverComesEarly)
{
    // A timer of the coarse kind may fire up to 5% (here 50 ms) early, about every other time.
    ScriptedResponse silent;
    silent.delivery = ScriptedResponse::Delivery::Never;
    server.setResponder([silent](const ReceivedRequest&) { return silent; });
    constexpr int timeOutMs = 1000;
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto request = makeRequest();
        request->setTimeOutSeconds(timeOutMs / 1000.0);
        QElapsedTimer clock;
        clock.start();
        run(request);
        EXPECT_EQ(request->error(), HttpError::timedOut()) << "attempt " << attempt;
        EXPECT_GE(clock.elapsed(), timeOutMs) << "attempt " << attempt;
    }
}

} // namespace
