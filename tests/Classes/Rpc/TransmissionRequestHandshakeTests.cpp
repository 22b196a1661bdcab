/*
 * Plays the daemon's session id handshake: a 409 carries an id, the transport stores it and
 * resends the bodies of the current queue run with it. One run allows one such resend, and a later
 * run may start the handshake anew. The tests tell the cases apart by the number of requests the
 * server received, since a call that meets the handshake costs two. The parsing of the id from the
 * 409 text is checked by itself at the end.
 */
#include "RpcTest.h"
#include "support/Fixtures.h"

#include "TransmissionRequest.h"
#include "TransmissionServerSettings.h"

#include "Foundation/NotificationCenter.h"

#include <set>

using Foundation::Value;

namespace {

class TransmissionRequestHandshakeTest : public RpcTest {
protected:
    // Answers 409 with `currentId` to every request that does not carry it, else success.
    void daemonWithSessionId(const QByteArray* currentId)
    {
        // The pointer is captured and not the id, so a test can change its variable later and the
        // daemon acts on the new value. The variable must outlive the last request served.
        server.setResponder([currentId](const ReceivedRequest& request) {
            if (request.header("X-Transmission-Session-Id") != *currentId)
                return conflict(*currentId);
            return success(tagOf(request));
        });
    }

    std::set<int> answeredTags() const
    {
        // A set hides repeated answers, so the tests check a count of answers or requests beside
        // it.
        std::set<int> tags;
        for (const auto& posted : recorder.named("receiveResponse"))
            tags.insert(posted.object["tag"].intValue());
        return tags;
    }
};

TEST_F(TransmissionRequestHandshakeTest, TwoCallsMeetingTheHandshakeAreResentOnceEach)
{
    const QByteArray id = "first-id";
    daemonWithSessionId(&id);
    TransmissionRequest transport(makeSettings());
    transport.sendRequestForMethod(
        "torrent-get", Value::dictionary({ { "fields", Value::list({ Value("id") }) } }), 101);
    transport.sendRequestForMethod("session-stats", Value(), 300);

    ASSERT_TRUE(waitFor([&] { return responses() == 2; }));
    spin();
    EXPECT_EQ(responses(), 2) << "the second 409, to a request sent with the old id, is ignored";
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(answeredTags(), (std::set<int> { 101, 300 }));
    // Two first sends with an empty id plus one resend of each make 4. Resending again on the
    // second 409 would give more.
    EXPECT_EQ(server.receivedRequests().size(), 4u);
}

TEST_F(TransmissionRequestHandshakeTest, ConflictWithoutTheMarkerEndsInOneReportedFailure)
{
    // Without a marker there is no id to resend with, so the 409 counts as an unsuccessful answer.
    // One report is due whether the run holds one call or two.
    for (const int calls : { 1, 2 }) {
        SCOPED_TRACE(calls);
        const int errorsBefore = errors();
        server.setResponder(
            [](const ReceivedRequest&) { return reply("<h1>409: Conflict</h1>", 409); });
        TransmissionRequest transport(makeSettings());
        transport.sendRequestForMethod("session-get", Value(), 200);
        if (calls == 2)
            transport.sendRequestForMethod("session-stats", Value(), 300);

        ASSERT_TRUE(waitFor([&] { return errors() > errorsBefore; }));
        spin();
        EXPECT_EQ(errors() - errorsBefore, 1);
        EXPECT_EQ(responses(), 0);
        EXPECT_EQ(transport.sessionID(), "");
        const Foundation::Value error = recorder.named("receiveError").back().object;
        EXPECT_EQ(error.errorValue().code(), 0);
        EXPECT_FALSE(error.errorValue().userInfo()) << "an unsuccessful answer has no description";
    }
}

TEST_F(
    TransmissionRequestHandshakeTest, ConflictToARequestCarryingTheCurrentIdIsAnUnsuccessfulAnswer)
{
    // The first 409 supplies "id-1" and the call is resent with it. The second 409 answers a
    // request that already carried the current id, so it ends as error 0 and "id-2" is not taken
    // over.
    server.enqueue(conflict("id-1"));
    server.enqueue(conflict("id-2"));
    TransmissionRequest transport(makeSettings());
    transport.sendRequestForMethod("session-get", Value(), 200);

    ASSERT_TRUE(waitFor([&] { return errors() == 1; }));
    spin();
    EXPECT_EQ(onlyError(), std::make_pair(std::int64_t(0), std::string()));
    EXPECT_EQ(server.receivedRequests().size(), 2u) << "one resend per queue run";
    EXPECT_EQ(transport.sessionID(), "id-1");
}

TEST_F(TransmissionRequestHandshakeTest, NewIdInALaterRunStartsTheHandshakeAgain)
{
    QByteArray id = "before-restart";
    daemonWithSessionId(&id);
    TransmissionRequest transport(makeSettings());
    transport.sendRequestForMethod("session-get", Value(), 200);
    // An empty requestDict marks the end of the first run, which comes after its last answer.
    // Waiting for both makes sure that the next call belongs to a new run.
    ASSERT_TRUE(waitFor([&] { return responses() == 1 && transport.requestDict().empty(); }));

    // The daemon reads this variable through its pointer, so from here on it refuses the old id,
    // much as after a restart.
    id = "after-restart";
    const std::size_t before = server.receivedRequests().size();
    transport.sendRequestForMethod("session-stats", Value(), 300);
    ASSERT_TRUE(waitFor([&] { return responses() == 2; }));
    spin();
    EXPECT_EQ(errors(), 0);
    // The call with tag 300 goes out with the old id, gets a 409 and goes out again: 2 requests. A
    // body left over from tag 200 would make it 3.
    ASSERT_EQ(server.receivedRequests().size() - before, 2u)
        << "bodies of the finished run are not resent";
    EXPECT_EQ(
        server.receivedRequests()[before].header("X-Transmission-Session-Id"), "before-restart");
    EXPECT_EQ(
        server.receivedRequests()[before + 1].header("X-Transmission-Session-Id"), "after-restart");
    EXPECT_EQ(tagOf(server.receivedRequests()[before + 1]), 300);
    EXPECT_EQ(transport.sessionID(), "after-restart");
}

// The queue reports the end of a run in a callback of its own, after the last answer: a call
// sent from inside that answer's notification starts a run of its own all the same.
TEST_F(TransmissionRequestHandshakeTest, CallSentRightAfterTheLastAnswerStartsANewRun)
{
    QByteArray id = "first";
    daemonWithSessionId(&id);
    TransmissionRequest transport(makeSettings());
    const int observer = 0;
    Foundation::NotificationCenter::defaultCenter().addObserver(
        &observer, "receiveResponse", [&](const Foundation::Notification& notification) {
            // The observer also sees the answer to tag 300; without this check it would send that
            // call again after each answer.
            if (notification.object["tag"].intValue() != 200)
                return;
            // The call with tag 200 met the handshake, so this run has used up its resend. If the
            // next call were counted into it, the 409 for the rotated id would end in an error.
            EXPECT_TRUE(transport.requestAlreadyResent()) << "still inside the first run";
            id = "rotated";
            transport.sendRequestForMethod("session-stats", Value(), 300);
        });
    transport.sendRequestForMethod("session-get", Value(), 200);

    // Counting errors as well ends the wait promptly if the second call fails.
    ASSERT_TRUE(waitFor([&] { return responses() + errors() == 2; }));
    spin();
    Foundation::NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(answeredTags(), (std::set<int> { 200, 300 }));
    EXPECT_EQ(server.receivedRequests().size(), 4u) << "the first call's body is not resent";
    EXPECT_EQ(transport.sessionID(), "rotated");
}

// The marker is matched with its exact case and needs a space after the colon. Further white space
// is skipped, and the id then runs to the next "</code>" or, without one, to the end of the text.
// The first marker wins, and a text without a usable id gives an empty string.
TEST(TransmissionRequestSessionId, ParsedBetweenTheMarkerAndTheEndOfCode)
{
    struct Case {
        std::string text;
        std::string id;
    };
    const Case cases[] = {
        { fixtureText("409-body.html"), "EEzyKekgnBLkzSzoojJAYtJmuvRneqkvRhC8zew7tpxYTgcO" },
        { "<code>X-Transmission-Session-Id: abc</code>", "abc" },
        { "X-Transmission-Session-Id: \t\n  abc</code>", "abc" },
        { "X-Transmission-Session-Id: abc def", "abc def" },
        { "X-Transmission-Session-Id: one</code> X-Transmission-Session-Id: two</code>", "one" },
        { "X-Transmission-Session-Id: </code>", "" },
        { "X-Transmission-Session-Id:    ", "" },
        { "X-Transmission-Session-Id:abc</code>", "" },
        { "x-transmission-session-id: abc</code>", "" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransmissionRequest::parseSessionID(c.text), c.id) << c.text;
}

} // namespace
