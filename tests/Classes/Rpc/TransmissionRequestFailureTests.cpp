/*
 * Drives a transport into failures and checks what it posts: a bad answer, a time-out, a lost or
 * refused connection, a call that cannot be built, and its own destruction. Failures arrive
 * through the event loop as "receiveError" with a code, so the tests wait for the first
 * notification and then spin on to show that no second one follows. The recorder gathers
 * notifications for the whole test, which is why loops compare differences and not totals.
 */
#include "RpcTest.h"

#include "TransmissionRequest.h"
#include "TransmissionServerSettings.h"

#include "Foundation/Error.h"
#include "Foundation/NotificationCenter.h"

#include <QTcpServer>

#include <limits>

using Foundation::Value;

namespace {

class TransmissionRequestFailureTest : public RpcTest {
protected:
    static ScriptedResponse silent()
    {
        ScriptedResponse response;
        // The request is taken in and stays unanswered, so the client waits until its time-out or
        // until the connection closes.
        response.delivery = ScriptedResponse::Delivery::Never;
        return response;
    }

    static quint16 closedPort()
    {
        // Port 0 lets the system pick a free port. The probe closes when it goes out of scope, so
        // nothing listens on the returned number and a connection to it is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }
};

TEST_F(TransmissionRequestFailureTest, UnsuccessfulAnswersAreReportedWithCodeZeroAndNoDescription)
{
    struct Case {
        const char* name;
        ScriptedResponse answer;
        bool succeeds;
    };
    ScriptedResponse gzipped = success(300, R"({"torrentCount":2})");
    gzipped.gzip = true;
    // The single byte E9 is "é" in ISO-8859-1 but is not valid UTF-8 here, so this body decodes to
    // the expected name only when it is not read strictly as UTF-8.
    ScriptedResponse latin1
        = reply("{\"result\":\"success\",\"tag\":300,\"arguments\":{\"name\":\"caf\xE9\"}}");
    latin1.headers = { { "Content-Type", "application/json; charset=ISO-8859-1" } };
    ScriptedResponse noCharset = latin1;
    // The same E9 byte with no Content-Type at all must still come out as "é".
    noCharset.headers.clear();
    ScriptedResponse utf8
        = reply("{\"result\":\"success\",\"tag\":300,\"arguments\":{\"name\":\"caf\xC3\xA9\"}}");
    // The outcome hangs on the body and not on the status: a JSON object whose "result" is the
    // text "success" passes even with status 500, while a wrong type, a list or a missing key
    // counts as unsuccessful.
    const std::vector<Case> cases = {
        { "not JSON", reply("<html>oops</html>"), false },
        { "truncated JSON", reply(R"({"result":"success")"), false },
        { "top-level list", reply(R"([{"result":"success"}])"), false },
        { "daemon error text", reply(R"({"result":"method name not recognized","tag":300})"),
            false },
        { "result missing", reply(R"({"arguments":{},"tag":300})"), false },
        { "result not text", reply(R"({"result":1,"tag":300})"), false },
        { "success with status 500", reply(R"({"result":"success","tag":300})", 500), true },
        { "gzip", gzipped, true },
        { "ISO-8859-1 charset", latin1, true },
        { "no charset", noCharset, true },
        { "UTF-8 charset", utf8, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases have already left notifications in the recorder, so this case is judged by
        // what it adds.
        const int responsesBefore = responses();
        const int errorsBefore = errors();
        server.enqueue(c.answer);
        TransmissionRequest transport(makeSettings());
        transport.sendRequestForMethod("session-stats", Value(), 300);
        // Waiting on the sum ends the wait for either outcome; a wrong one then shows up in the
        // checks below and not as a time-out.
        ASSERT_TRUE(
            waitFor([&] { return responses() + errors() > responsesBefore + errorsBefore; }));
        spin(50);
        EXPECT_EQ(responses() - responsesBefore, c.succeeds ? 1 : 0);
        EXPECT_EQ(errors() - errorsBefore, c.succeeds ? 0 : 1);
        if (c.succeeds) {
            const Value reply = recorder.named("receiveResponse").back().object;
            EXPECT_EQ(reply["tag"], Value::integer(300));
            // Just the charset cases carry a name. It is compared as UTF-8 bytes, so E9 from the
            // ISO-8859-1 body must have become C3 A9.
            if (reply["arguments"]["name"]) {
                EXPECT_EQ(reply["arguments"]["name"], Value("caf\xC3\xA9"));
            }
            if (c.answer.gzip) {
                EXPECT_EQ(reply["arguments"]["torrentCount"], Value::integer(2));
            }
        } else {
            const Foundation::Error error
                = recorder.named("receiveError").back().object.errorValue();
            EXPECT_EQ(error.domain(), "Error");
            EXPECT_EQ(error.code(), 0);
            EXPECT_FALSE(error.userInfo());
        }
    }
}

TEST_F(TransmissionRequestFailureTest, TimeOutAfterASuccessInTheSameBurstIsReported)
{
    // Tag 101 is answered at once and tag 300 never, so one queue run holds a success and a
    // time-out. The success must not hide the later failure.
    server.setResponder([](const ReceivedRequest& request) {
        return tagOf(request) == 101 ? success(101) : silent();
    });
    TransmissionRequest transport(makeSettings());
    // Half a second is far below the five seconds that waitFor allows, so the transport's time-out
    // comes first.
    transport.setTimeOutSeconds(0.5);
    transport.sendRequestForMethod(
        "torrent-get", Value::dictionary({ { "fields", Value::list() } }), 101);
    transport.sendRequestForMethod("session-stats", Value(), 300);

    ASSERT_TRUE(waitFor([&] { return errors() == 1; }));
    spin();
    EXPECT_EQ(responses(), 1);
    EXPECT_EQ(onlyError(), std::make_pair(std::int64_t(2), std::string("The request timed out")));
    // The failure clears the busy mark, although a success on its own leaves it set.
    EXPECT_FALSE(transport.requestActive());
}

TEST_F(TransmissionRequestFailureTest, ConnectionFailureInABurstOfThreeIsReportedOnce)
{
    // A server of its own can be destroyed in the middle of the test, while the fixture's server
    // lives until the end.
    auto dropping = std::make_unique<ScriptedHttpServer>();
    dropping->setResponder([](const ReceivedRequest&) { return silent(); });
    TransmissionRequest transport(makeSettings(dropping->serverPort()));
    transport.sendRequestForMethod(
        "torrent-get", Value::dictionary({ { "fields", Value::list() } }), 101);
    transport.sendRequestForMethod("session-stats", Value(), 300);
    transport.sendRequestForMethod("session-get", Value(), 200);
    // The three calls must have reached the server before it goes, so that they fail as open
    // requests and not as connections refused later.
    ASSERT_TRUE(waitFor([&] { return dropping->unansweredCount() == 3; }));

    dropping.reset(); // closes every connection without an answer
    ASSERT_TRUE(waitFor([&] { return errors() == 1; }));
    spin();
    EXPECT_EQ(
        onlyError(), std::make_pair(std::int64_t(1), std::string("A connection failure occurred")));
    EXPECT_EQ(responses(), 0);
    EXPECT_EQ(transport.requestQueue().requestsCount(), 0) << "the others were cancelled";
}

TEST_F(TransmissionRequestFailureTest, RefusedConnectionIsReportedWithCode1)
{
    TransmissionRequest transport(makeSettings(closedPort()));
    transport.sendRequestForMethod("session-get", Value(), 200);
    ASSERT_TRUE(waitFor([&] { return errors() == 1; }));
    spin();
    EXPECT_EQ(
        onlyError(), std::make_pair(std::int64_t(1), std::string("A connection failure occurred")));
}

TEST_F(TransmissionRequestFailureTest, RecordThatMakesNoUrlFailsEveryCallWithCode5Later)
{
    auto settings = makeSettings();
    // This has to happen before the transport is constructed, because the URL is built from the
    // record at that point.
    settings->setPort("not a port");
    TransmissionRequest transport(settings);
    for (int call = 1; call <= 2; ++call) {
        transport.sendRequestForMethod("session-get", Value(), 200);
        // Just after the first send the count is 0, just after the second it is 1: the error is
        // posted once control is back in the event loop, so a caller is not re-entered from its
        // own send.
        EXPECT_EQ(errors(), call - 1) << "reported later, not inside the send";
        ASSERT_TRUE(waitFor([&] { return errors() == call; }));
        const Foundation::Error error = recorder.named("receiveError").back().object.errorValue();
        EXPECT_EQ(error.code(), 5);
        EXPECT_EQ(error.localizedDescription(), "Unable to create request (bad url?)");
    }
    EXPECT_TRUE(server.receivedRequests().empty());
}

TEST_F(TransmissionRequestFailureTest, ArgumentsWithoutJsonFormFailTheCallWithoutSendingIt)
{
    TransmissionRequest transport(makeSettings());
    // JSON has no form for infinity, so writing the body fails before anything is stored or sent.
    // As with a bad URL, the error comes from the event loop.
    transport.sendRequestForMethod("session-set",
        Value::dictionary(
            { { "seedRatioLimit", Value::real(std::numeric_limits<double>::infinity()) } }),
        150);
    EXPECT_EQ(errors(), 0) << "reported later, not inside the send";
    EXPECT_TRUE(transport.requestDict().empty()) << "nothing to resend";
    ASSERT_TRUE(waitFor([&] { return errors() == 1; }));
    spin();
    EXPECT_EQ(onlyError(),
        std::make_pair(std::int64_t(TransmissionRequest::unwritableArgumentsCode),
            std::string("Unable to write the request as JSON (a number is not finite)")));
    EXPECT_TRUE(server.receivedRequests().empty());
}

TEST_F(TransmissionRequestFailureTest, DestroyedTransportPostsNothingThenOrLater)
{
    ScriptedResponse held = success(200);
    // Held answers wait for releaseHeldResponses, which lets the test place the destruction
    // between request and answer.
    held.delivery = ScriptedResponse::Delivery::Held;
    server.setResponder([held](const ReceivedRequest&) { return held; });
    auto transport = std::make_unique<TransmissionRequest>(makeSettings());
    transport->sendRequestForMethod("session-get", Value(), 200);
    transport->sendRequestForMethod("session-stats", Value(), 300);
    ASSERT_TRUE(waitFor([&] { return server.unansweredCount() == 2; }));

    // The order matters: the transport is gone before the answers are let out, so neither the
    // cancelling of its requests nor a late answer may post anything.
    transport.reset();
    server.releaseHeldResponses();
    spin(500);
    EXPECT_TRUE(recorder.posted().empty());
}

TEST_F(TransmissionRequestFailureTest, TransportDestroyedByAnObserverOfItsAnswerPostsNothingMore)
{
    server.setResponder([](const ReceivedRequest& request) { return success(tagOf(request)); });
    auto transport = std::make_unique<TransmissionRequest>(makeSettings());
    // Its address is the key under which the observer is added and removed; the value is not used.
    const int observer = 0;
    // The transport is destroyed while it is still posting its own notification, so after the post
    // it must not touch its members or go on to the second answer.
    Foundation::NotificationCenter::defaultCenter().addObserver(
        &observer, "receiveResponse", [&](const Foundation::Notification&) { transport.reset(); });
    transport->sendRequestForMethod("session-get", Value(), 200);
    transport->sendRequestForMethod("session-stats", Value(), 300);
    ASSERT_TRUE(waitFor([&] { return !transport; }));
    spin(500);
    // The lambda refers to locals of this test and has to be unregistered before they go away.
    Foundation::NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ(responses(), 1);
    EXPECT_EQ(errors(), 0);
}

} // namespace
