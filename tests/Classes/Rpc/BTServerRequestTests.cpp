/*
 * Runs BTServerRequest against a scripted local server and checks both the JSON it sends and the
 * notifications it posts. A call goes out with an integer tag, the server's answer repeats that
 * tag, and each living instance then stores the answer and posts it under the tag's decimal text;
 * failures are posted under 666 instead. While a tag is outstanding, a second call with it is
 * dropped, so the tests watch activeRequests as well as the notifications. Answers arrive
 * asynchronously, so a test waits for a count and then often spins a little longer to catch a
 * surplus notification.
 */
#include "RpcTest.h"

#include "BTServerRequest.h"
#include "TransmissionRequest.h"
#include "TransmissionServerSettings.h"

#include "Foundation/Error.h"
#include "Foundation/NotificationCenter.h"

#include <functional>

using Foundation::Value;

namespace {

class BTServerRequestTest : public RpcTest {
protected:
    void SetUp() override
    {
        // The responder looks at answer when a request arrives, so a test can set or replace it
        // after SetUp has run. With none set, the reply is a success carrying an empty torrent
        // list and the tag of the request.
        server.setResponder([this](const ReceivedRequest& request) {
            if (answer)
                return answer(request);
            return success(tagOf(request), R"({"torrents":[]})");
        });
    }

    std::function<ScriptedResponse(const ReceivedRequest&)> answer;
    // As a fixture member this registers before any request object of a test exists. Names missing
    // from this list go unrecorded, so an empty posted() speaks for these names alone.
    NotificationRecorder tags { { "101", "102", "110", "111", "114", "115", "120", "125", "126",
        "150", "200", "300", "666" } };
};

Value ids(std::initializer_list<int> numbers)
{
    Value list = Value::list();
    for (const int number : numbers)
        list.append(Value::integer(number));
    return list;
}

// Bodies are compared byte for byte, so the order of the keys counts too. Calls without arguments
// send null rather than leaving the key out, and the delete flag travels as the number 1 or 0, not
// as a boolean.
TEST_F(BTServerRequestTest, EveryCallSendsItsMethodArgumentsAndTag)
{
    struct Case {
        std::function<void(BTServerRequest&)> call;
        QByteArray body;
    };
    const Value fields = Value::list({ Value("id"), Value("name") });
    const std::vector<Case> cases = {
        { [&](BTServerRequest& r) { r.requestTorrentGetFields(fields, Value(), kTagTorrentList); },
            R"({"method":"torrent-get","arguments":{"fields":["id","name"]},"tag":101})" },
        { [&](BTServerRequest& r) {
             r.requestTorrentGetFields(fields, ids({ 7 }), kTagFileDetails);
         },
            R"({"method":"torrent-get","arguments":{"fields":["id","name"],"ids":[7]},"tag":102})" },
        { [](BTServerRequest& r) { r.torrentStart(ids({ 1 })); },
            R"({"method":"torrent-start","arguments":{"ids":[1]},"tag":110})" },
        { [](BTServerRequest& r) { r.torrentStop(ids({ 1 })); },
            R"({"method":"torrent-stop","arguments":{"ids":[1]},"tag":111})" },
        { [](BTServerRequest& r) { r.torrentRemove(ids({ 3 }), 1); },
            R"({"method":"torrent-remove","arguments":{"ids":[3],"delete-local-data":1},"tag":114})" },
        { [](BTServerRequest& r) { r.torrentRemove(ids({ 3 }), 0); },
            R"({"method":"torrent-remove","arguments":{"ids":[3],"delete-local-data":0},"tag":114})" },
        { [](BTServerRequest& r) { r.torrentReannounce(ids({ 2 })); },
            R"({"method":"torrent-reannounce","arguments":{"ids":[2]},"tag":115})" },
        { [](BTServerRequest& r) {
             r.requestTorrentSet(Value::dictionary({ { "ids", ids({ 4 }) },
                                     { "downloadLimit", Value::integer(50) } }),
                 kTagTorrentSet);
         },
            R"({"method":"torrent-set","arguments":{"ids":[4],"downloadLimit":50},"tag":120})" },
        { [](BTServerRequest& r) { r.torrentAdd("ZDQ6aW5mb2U="); },
            R"({"method":"torrent-add","arguments":{"metainfo":"ZDQ6aW5mb2U="},"tag":125})" },
        { [](BTServerRequest& r) { r.torrentAddFromLink("magnet:?xt=urn:btih:0"); },
            R"({"method":"torrent-add","arguments":{"filename":"magnet:?xt=urn:btih:0"},"tag":126})" },
        { [](BTServerRequest& r) {
             r.requestSessionSet(Value::dictionary({ { "seedRatioLimit", Value::real(1.5) } }));
         },
            R"({"method":"session-set","arguments":{"seedRatioLimit":1.5},"tag":150})" },
        { [](BTServerRequest& r) { r.requestSessionGet(); },
            R"({"method":"session-get","arguments":null,"tag":200})" },
        { [](BTServerRequest& r) { r.requestSessionStats(); },
            R"({"method":"session-stats","arguments":null,"tag":300})" },
    };
    BTServerRequest request(makeSettings());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // The server and the recorder accumulate over all cases, so each case measures its growth
        // from here.
        const std::size_t before = server.receivedRequests().size();
        const int answered = static_cast<int>(tags.posted().size());
        c.call(request);
        ASSERT_TRUE(
            waitFor([&] { return static_cast<int>(tags.posted().size()) == answered + 1; }));
        // One call must cause exactly one request; otherwise back() below could belong to
        // something else.
        ASSERT_EQ(server.receivedRequests().size(), before + 1);
        EXPECT_EQ(server.receivedRequests().back().body, c.body);
        // The notification name is the tag as text: a request tagged 101 is announced as "101".
        EXPECT_EQ(
            tags.posted().back().name, std::to_string(tagOf(server.receivedRequests().back())));
        // The answer has to release the tag, or a later call with it would be dropped.
        EXPECT_TRUE(request.activeRequests().empty());
    }
}

TEST_F(BTServerRequestTest, OutstandingTagDropsTheSecondCallAndEveryInstancePostsTheAnswer)
{
    BTServerRequest listScreen(makeSettings());
    BTServerRequest serverList(makeSettings());
    listScreen.requestTorrentGetFields(Value::list({ Value("id") }), Value(), kTagTorrentList);
    // The fields differ from the first call, yet the call is dropped, because the tag alone
    // decides whether something is outstanding.
    listScreen.requestTorrentGetFields(Value::list({ Value("name") }), Value(), kTagTorrentList);
    EXPECT_EQ(listScreen.activeRequests(), (std::map<std::string, int> { { "101", 101 } }));

    // One answer gives two notifications, one from each instance.
    ASSERT_TRUE(waitFor([&] { return tags.count("101") == 2; }));
    // Leaves time for a wrongly sent second request to reach the server before they are counted.
    spin();
    EXPECT_EQ(server.receivedRequests().size(), 1u);
    const auto posted = tags.named("101");
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].sender, &listScreen);
    // Instances post in the order in which they were constructed, listScreen first.
    EXPECT_EQ(posted[1].sender, &serverList);
    EXPECT_EQ(posted[0].object, Value::dictionary({ { "torrents", Value::list() } }));
    EXPECT_EQ(serverList.responses().at("101")["tag"], Value::integer(101))
        << "stored though it never sent it";
    EXPECT_TRUE(listScreen.activeRequests().empty());
}

TEST_F(BTServerRequestTest, AnswerToAnotherInstancesCallReachesEveryInstance)
{
    BTServerRequest listScreen(makeSettings());
    {
        BTServerRequest serverList(makeSettings());
        serverList.torrentAdd("ZDQ6aW5mb2U=");
        ASSERT_TRUE(waitFor([&] { return tags.count("125") == 2; }));
    }
    listScreen.requestSessionStats();
    ASSERT_TRUE(waitFor([&] { return tags.count("300") == 1; }));
    spin();
    EXPECT_EQ(tags.count("300"), 1) << "a destroyed instance observes nothing";
    // The answer to the other instance's call stays stored here after that instance is gone.
    EXPECT_EQ(listScreen.responses().count("125"), 1u);
}

// One call is left hanging while the other gets a result that is not success. That single failure
// must also release the hanging call's tag, and the instance that sent nothing reports it too.
TEST_F(BTServerRequestTest, FailureFreesEveryTagAndIsPostedUnder666ByEachInstance)
{
    answer = [](const ReceivedRequest& request) {
        if (tagOf(request) == kTagTorrentList) {
            ScriptedResponse held;
            held.delivery = ScriptedResponse::Delivery::Never;
            return held;
        }
        // The tag 300 in this reply does not lead to a "300" notification, since an unsuccessful
        // result is reported under 666.
        return reply(R"({"result":"no method name","tag":300})");
    };
    BTServerRequest request(makeSettings());
    BTServerRequest other(makeSettings());
    request.requestTorrentGetFields(Value::list({ Value("id") }), Value(), kTagTorrentList);
    request.requestSessionStats();

    ASSERT_TRUE(waitFor([&] { return tags.count("666") == 2; }));
    EXPECT_TRUE(request.activeRequests().empty());
    const Value error = tags.named("666").front().object;
    ASSERT_TRUE(error.isError());
    // A refusal by the daemon arrives as an error object with domain "Error" and code 0.
    EXPECT_EQ(error.errorValue().domain(), "Error");
    EXPECT_EQ(error.errorValue().code(), 0);

    const std::size_t before = server.receivedRequests().size();
    // Sending the same tag again proves that it was released: a tag still held would have kept
    // this request from reaching the server.
    request.requestTorrentGetFields(Value::list({ Value("id") }), Value(), kTagTorrentList);
    ASSERT_TRUE(waitFor([&] { return server.receivedRequests().size() == before + 1; }));
    EXPECT_EQ(tagOf(server.receivedRequests().back()), kTagTorrentList);
}

// The first failure of a burst cancels the rest of it; a call sent by an observer of that failure
// starts a new burst, whose report must not be taken by the cancellations of the old one.
TEST_F(BTServerRequestTest, CallSentByAFailureObserverDoesNotLetTheCancelledCallsReport)
{
    // Covers the three calls of the first burst. The observer's call is the fourth request and
    // therefore gets a real answer.
    int silentLeft = 3;
    answer = [&](const ReceivedRequest& request) {
        if (silentLeft > 0) {
            --silentLeft;
            ScriptedResponse silent;
            silent.delivery = ScriptedResponse::Delivery::Never;
            return silent;
        }
        return success(tagOf(request));
    };
    BTServerRequest request(makeSettings());
    // Short enough for the unanswered calls to time out well within the wait below.
    request.tRequest().setTimeOutSeconds(0.3);
    // Just the address matters: it identifies this observer when it is added and removed.
    const int observer = 0;
    auto& center = Foundation::NotificationCenter::defaultCenter();
    // The recorder registered earlier and must have run first, so its count already includes the
    // failure being delivered. The comparison with 1 keeps a further failure from sending yet
    // another call.
    center.addObserver(&observer, "666", [&](const Foundation::Notification&) {
        if (tags.count("666") == 1)
            request.requestSessionStats();
    });
    request.requestTorrentGetFields(Value::list({ Value("id") }), Value(), kTagTorrentList);
    request.requestSessionGet();
    request.requestSessionStats();
    // All three calls must have reached the server before the first timeout, or the observer's
    // call would use up one of the silent answers.
    ASSERT_TRUE(waitFor([&] { return silentLeft == 0; }));

    ASSERT_TRUE(waitFor([&] { return tags.count("300") == 1; }));
    spin();
    // The callback refers to locals of this test, so it has to go before they do.
    center.removeObserver(&observer);
    ASSERT_EQ(tags.count("666"), 1);
    // Code 2 belongs to the timeout that started the failure, not to the cancellations that
    // followed it.
    EXPECT_EQ(tags.named("666").front().object.errorValue().code(), 2);
}

// The missing arguments are passed on as an absent object, not as an empty dictionary.
TEST_F(BTServerRequestTest, AnswerWithoutArgumentsIsPostedWithNoObject)
{
    answer = [](const ReceivedRequest& request) {
        return reply(R"({"result":"success","tag":)" + QByteArray::number(tagOf(request)) + "}");
    };
    BTServerRequest request(makeSettings());
    request.torrentStart(ids({ 1 }));
    ASSERT_TRUE(waitFor([&] { return tags.count("110") == 1; }));
    EXPECT_TRUE(tags.named("110").front().object.isAbsent());
}

// Such a reply cannot be matched to a call, so nothing is posted or stored, no failure is reported
// and the tag stays outstanding.
TEST_F(BTServerRequestTest, ReplyWithoutAnIntegerTagChangesNothing)
{
    // No tag, then text, a fraction and a boolean: none of them is converted to an integer, not
    // even the text "101".
    const QByteArray replies[] = {
        R"({"result":"success","arguments":{}})",
        R"({"result":"success","arguments":{},"tag":"101"})",
        R"({"result":"success","arguments":{},"tag":101.5})",
        R"({"result":"success","arguments":{},"tag":true})",
    };
    int answered = 0;
    for (const QByteArray& body : replies) {
        SCOPED_TRACE(body.toStdString());
        answer = [body](const ReceivedRequest&) { return reply(body); };
        // A fresh instance for each reply, since the previous one still holds tag 101 and would
        // drop the call.
        BTServerRequest request(makeSettings());
        request.requestTorrentGetFields(Value::list({ Value("id") }), Value(), kTagTorrentList);
        ASSERT_TRUE(waitFor([&] { return responses() == answered + 1; }));
        ++answered;
        spin(50);
        EXPECT_TRUE(tags.posted().empty());
        EXPECT_EQ(errors(), 0);
        EXPECT_TRUE(request.responses().empty());
        EXPECT_EQ(request.activeRequests().count("101"), 1u);
    }
}

TEST_F(BTServerRequestTest, DestructionStopsObserving)
{
    const std::size_t before = Foundation::NotificationCenter::defaultCenter().observationCount();
    {
        BTServerRequest request(makeSettings());
        // An instance registers two observations. Those of the recorder are already part of
        // before.
        EXPECT_EQ(Foundation::NotificationCenter::defaultCenter().observationCount(), before + 2);
    }
    EXPECT_EQ(Foundation::NotificationCenter::defaultCenter().observationCount(), before);
}

// Needs no server, because responseIsValid is static and looks at the reply alone. A reply that is
// not a dictionary counts as invalid.
TEST(BTServerRequestReply, IsValidWhenResultIsSuccess)
{
    EXPECT_TRUE(
        BTServerRequest::responseIsValid(Value::dictionary({ { "result", Value("success") } })));
    EXPECT_FALSE(BTServerRequest::responseIsValid(
        Value::dictionary({ { "result", Value("no method name") } })));
    EXPECT_FALSE(BTServerRequest::responseIsValid(Value::list()));
}

} // namespace
