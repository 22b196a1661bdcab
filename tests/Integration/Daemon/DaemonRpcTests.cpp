/*
 * Drives BTServerRequest against a running daemon that belongs to the single test. A call goes
 * out, awaitTag waits for the notification named by its tag, and the effect is then read back with
 * a further request, polled where the daemon applies it late. Because awaitTag moves forward
 * through the recorded notifications and never looks back, answers have to be awaited in the order
 * they arrive. The tests end by counting notifications, which shows a call answered twice or a
 * failure nobody waited for.
 */
#include "DaemonTest.h"

#include "BTServerRequest.h"
#include "TransmissionRequest.h"
#include "TransmissionServerSettings.h"

#include "support/TorrentMaker.h"

#include <QFile>
#include <QTest>

using Foundation::Value;

namespace {

// The daemon's torrent "status" values the test waits for.
constexpr std::int64_t kStatusStopped = 0;
constexpr std::int64_t kStatusDownloading = 4;

// The calls take a list of ids even for one torrent: ids(7) gives [7].
Value ids(std::int64_t id)
{
    return Value::list({ Value::integer(id) });
}

// The daemon returns just the fields named here, so a check on a further field needs its name
// added first.
const Value fields = Value::list({ Value("id"), Value("name"), Value("status"),
    Value("downloadLimit"), Value("downloadLimited") });

class DaemonRpcTest : public DaemonTest {
protected:
    // Adds a torrent from its metainfo and returns the id the daemon gave it, or -1 when no answer
    // came. Callers assert that the id is above 0 before using it. The check inside is an EXPECT
    // because a gtest ASSERT can't be used in a function that returns a value.
    std::int64_t add(BTServerRequest& request, const TestBed::MadeTorrent& made)
    {
        request.torrentAdd(made.metainfoBase64().toStdString());
        const std::optional<Value> added = awaitTag(kTagTorrentAdd);
        EXPECT_TRUE(added && (*added)["torrent-added"]["id"].isInteger());
        return added ? (*added)["torrent-added"]["id"].integerValue() : -1;
    }

    // The torrent's details through the details tag; absent when it is not there.
    Value details(BTServerRequest& request, std::int64_t id)
    {
        request.requestTorrentGetFields(fields, ids(id), kTagFileDetails);
        const std::optional<Value> answer = awaitTag(kTagFileDetails);
        return answer ? (*answer)["torrents"].at(0) : Value();
    }

    TestBed::TorrentMaker maker;
};

TEST_F(DaemonRpcTest, TorrentCallsAreAnsweredOnceEachUnderTheirTag)
{
    const TestBed::MadeTorrent made = maker.makeTorrent(256 * 1024, QStringLiteral("alpha.bin"));
    ASSERT_TRUE(made.isValid()) << made.errorString.toStdString();
    BTServerRequest request(makeSettings(daemon.port()));

    const std::int64_t id = add(request, made);
    ASSERT_GT(id, 0);
    // This is the test bed's own call, apart from the request under test. It has to come before
    // the comparison, as it is how the test bed learns the current session id.
    ASSERT_FALSE(daemon.rpc(QStringLiteral("session-stats")).isEmpty())
        << daemon.errorString().toStdString();
    EXPECT_EQ(request.tRequest().sessionID(), daemon.sessionId().toStdString())
        << "the first call took the daemon's id from its 409 answer";

    // The absent ids ask for the whole list. The daemon is new, so the list must hold exactly the
    // torrent just added.
    request.requestTorrentGetFields(fields, Value(), kTagTorrentList);
    const std::optional<Value> list = awaitTag(kTagTorrentList);
    ASSERT_TRUE(list);
    ASSERT_EQ((*list)["torrents"].count(), 1u);
    EXPECT_EQ((*list)["torrents"].at(0)["name"], Value("alpha.bin"));
    EXPECT_EQ(details(request, id)["id"], Value::integer(id));

    // The daemon ignores a stop while it still checks a new torrent, then starts it: stop a
    // running one.
    const auto hasStatus = [&](std::int64_t status) {
        // Sends a fresh details request at each poll, so the status compared is the daemon's
        // current one and not an earlier answer.
        return details(request, id)["status"] == Value::integer(status);
    };
    ASSERT_TRUE(eventually([&] { return hasStatus(kStatusDownloading); }))
        << "status " << details(request, id)["status"].text();
    request.torrentStop(ids(id));
    ASSERT_TRUE(awaitTag(kTagTorrentStop));
    EXPECT_TRUE(eventually([&] { return hasStatus(kStatusStopped); }))
        << "status " << details(request, id)["status"].text();
    QTest::qWait(500); // a start right after a stop is lost: the stop lands about 0.25 s later
    request.torrentStart(ids(id));
    ASSERT_TRUE(awaitTag(kTagTorrentStart));
    // Any status but stopped will do, since a started torrent may be queued or checked before it
    // downloads.
    EXPECT_TRUE(eventually(
        [&] { return details(request, id)["status"].integerValue() != kStatusStopped; }));

    request.torrentReannounce(ids(id));
    ASSERT_TRUE(awaitTag(kTagTorrentReannounce));

    // The limit and its switch are separate fields: the number has no effect on the speed until
    // downloadLimited is true. Both are read back below.
    request.requestTorrentSet(
        Value::dictionary({ { "ids", ids(id) }, { "downloadLimit", Value::integer(77) },
            { "downloadLimited", Value::boolean(true) } }),
        kTagTorrentSet);
    ASSERT_TRUE(awaitTag(kTagTorrentSet));
    const Value limited = details(request, id);
    EXPECT_EQ(limited["downloadLimit"], Value::integer(77));
    EXPECT_TRUE(limited["downloadLimited"].boolValue());

    // The details tag is left out on purpose: polling sends that request an unforeseeable number
    // of times. The tags listed here were each used for one call, so a count of 2 would mean a
    // doubled notification.
    for (const int tag : { kTagTorrentAdd, kTagTorrentList, kTagTorrentStop, kTagTorrentStart,
             kTagTorrentReannounce, kTagTorrentSet })
        EXPECT_EQ(postedCount(tag), 1) << tag;
    EXPECT_EQ(postedCount(kTagRequestFailed), 0);
    // A finished call must also leave the list of running requests, not merely post its answer.
    EXPECT_TRUE(request.activeRequests().empty());
}

TEST_F(DaemonRpcTest, RemoveDeletesTheDataOnlyWhenAsked)
{
    BTServerRequest request(makeSettings(daemon.port()));
    // The two cases differ in the flag passed to the daemon, 1 or 0, and in whether the file
    // should outlive the torrent.
    struct Case {
        QString name;
        int removeLocalData;
        bool dataRemains;
    };
    for (const Case& c : { Case { QStringLiteral("delete.bin"), 1, false },
             Case { QStringLiteral("keep.bin"), 0, true } }) {
        SCOPED_TRACE(c.name.toStdString());
        const TestBed::MadeTorrent made = maker.makeTorrent(128 * 1024, c.name);
        ASSERT_TRUE(made.isValid()) << made.errorString.toStdString();
        const QString data = daemon.downloadFolder() + '/' + c.name;
        // The file is put in the download folder before the torrent is added, so there is data to
        // delete or keep without any peer to fetch it from.
        ASSERT_TRUE(QFile::copy(made.dataFolder + '/' + c.name, data));
        const std::int64_t id = add(request, made);
        ASSERT_GT(id, 0);

        request.torrentRemove(ids(id), c.removeLocalData);
        ASSERT_TRUE(awaitTag(kTagTorrentRemove));
        // Waits until the daemon no longer lists the torrent; the state of the file is checked
        // after that.
        EXPECT_TRUE(eventually([&] { return details(request, id).isAbsent(); }));
        if (c.dataRemains) {
            // That a file stays can't be polled for, as it is true from the start. The pause gives
            // a late deletion time to show; the other case can simply wait for the file to vanish.
            QTest::qWait(500);
            EXPECT_TRUE(QFile::exists(data));
        } else {
            EXPECT_TRUE(eventually([&] { return !QFile::exists(data); }));
        }
    }
    EXPECT_EQ(postedCount(kTagTorrentRemove), 2);
    EXPECT_EQ(postedCount(kTagRequestFailed), 0);
}

TEST_F(DaemonRpcTest, AddFromLinkAcceptsALocalTorrentFile)
{
    const TestBed::MadeTorrent made = maker.makeTorrent(64 * 1024, QStringLiteral("linked.bin"));
    ASSERT_TRUE(made.isValid()) << made.errorString.toStdString();
    BTServerRequest request(makeSettings(daemon.port()));
    // The link is a plain path on this machine here, and the answer arrives under a tag of its
    // own, not the one torrentAdd uses.
    request.torrentAddFromLink(made.torrentPath.toStdString());
    const std::optional<Value> added = awaitTag(kTagTorrentAddFromLink);
    ASSERT_TRUE(added);
    EXPECT_EQ((*added)["torrent-added"]["name"], Value("linked.bin"));
    EXPECT_EQ(postedCount(kTagTorrentAddFromLink), 1);
}

TEST_F(DaemonRpcTest, SessionCallsAreAnsweredUnderTheirTags)
{
    BTServerRequest request(makeSettings(daemon.port()));
    request.requestSessionGet();
    const std::optional<Value> session = awaitTag(kTagSessionGet);
    ASSERT_TRUE(session);
    // Ties the test to a daemon that speaks RPC version 16; another one fails here.
    EXPECT_EQ((*session)["rpc-version"], Value::integer(16));
    EXPECT_TRUE((*session)["units"]["speed-bytes"].isInteger());

    request.requestSessionSet(Value::dictionary({ { "speed-limit-down", Value::integer(123) } }));
    ASSERT_TRUE(awaitTag(kTagSessionSet));
    // The answer to the change is not looked at beyond its arrival, so a second read proves it
    // took effect. The first session answer was already consumed and can't be mistaken for this
    // one.
    request.requestSessionGet();
    const std::optional<Value> changed = awaitTag(kTagSessionGet);
    ASSERT_TRUE(changed);
    EXPECT_EQ((*changed)["speed-limit-down"], Value::integer(123));

    request.requestSessionStats();
    const std::optional<Value> stats = awaitTag(kTagSessionStats);
    ASSERT_TRUE(stats);
    // The daemon is this test's own and nothing was added to it, hence zero.
    EXPECT_EQ((*stats)["torrentCount"], Value::integer(0));
    EXPECT_EQ(postedCount(kTagSessionGet), 2);
    EXPECT_EQ(postedCount(kTagSessionSet), 1);
    EXPECT_EQ(postedCount(kTagSessionStats), 1);
    EXPECT_EQ(postedCount(kTagRequestFailed), 0);
}

} // namespace
