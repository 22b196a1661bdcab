// The torrent list on a real transmission-daemon holding torrents in several states.
#include "ServerViewTest.h"

#include "Common.h"
#include "ServerHeaderView.h"
#include "TorrentCell.h"
#include "TorrentInfo.h"
#include "TransmissionServerSettings.h"
#include "support/TestDaemon.h"
#include "support/TorrentMaker.h"

#include "Foundation/Format.h"
#include "Foundation/JsonReader.h"
#include "UIKit/AlertView.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TableView.h"

#include <QJsonObject>

namespace {

using Foundation::Value;

// The numbers that the daemon gives in a torrent's "status" field.
constexpr int kStatusStopped = 0;
constexpr int kStatusQueued = 3;
constexpr int kStatusDownloading = 4;
constexpr int kStatusSeeding = 6;

// Each test starts on an open list of four torrents in four different states, so that each section
// of the list holds exactly one. Expected texts are built from the daemon's own answers, asked
// apart from the screen.
class ServerViewDaemonTest : public ServerViewTest {
protected:
    void SetUp() override
    {
        ServerViewTest::SetUp();
        ASSERT_TRUE(m_realDaemon.start()) << m_realDaemon.errorString().toStdString();
        // The order matters. The daemon has one download slot: downloading.bin comes first and
        // takes it, so queued.bin has to wait. seeding.bin has its data already and paused.bin
        // isn't started, so neither competes for the slot.
        add("seeding.bin", true, false);
        add("downloading.bin", false, false);
        add("queued.bin", false, false);
        add("paused.bin", false, true);
        // The screen is opened only after the daemon has settled; otherwise its first list could
        // catch seeding.bin while its data is still being checked.
        ASSERT_TRUE(eventually(
            [this] {
                return statusOf("seeding.bin") == kStatusSeeding
                    && statusOf("downloading.bin") == kStatusDownloading
                    && statusOf("queued.bin") == kStatusQueued
                    && statusOf("paused.bin") == kStatusStopped;
            },
            20000))
            << m_realDaemon.rpc("torrent-get", R"({"fields":["name","status"]})").toStdString();
        auto record = makeRecord();
        record->setName("Test daemon");
        record->setPort(std::to_string(m_realDaemon.port()));
        record->setUser(m_realDaemon.user().toStdString());
        record->setPwd(m_realDaemon.password().toStdString());
        openScreen(record);
    }

    // A torrent of fresh data: seeded from its data, or without data (downloading or paused).
    void add(const QString& name, bool withData, bool paused)
    {
        const TestBed::MadeTorrent made = m_maker.makeTorrent(256 * 1024, name);
        ASSERT_TRUE(made.isValid()) << made.errorString.toStdString();
        // Base64 needs no escaping in JSON, so the metainfo can be put between the quotes
        // directly.
        QString arguments = "{\"metainfo\":\"" + QString::fromLatin1(made.metainfoBase64()) + "\"";
        // Pointing the daemon at the folder that already holds the data lets it find the torrent
        // complete and seed it. Without this it looks in its own folder and has everything to
        // download.
        if (withData)
            arguments += ",\"download-dir\":\"" + made.dataFolder + "\"";
        arguments += paused ? ",\"paused\":true}" : "}";
        ASSERT_TRUE(m_realDaemon.rpc("torrent-add", arguments).contains("torrent-added"));
    }
    // The daemon's own view of a torrent, by name.
    Value daemonTorrent(const std::string& name)
    {
        const Value answer = Foundation::readJson(
            m_realDaemon
                .rpc("torrent-get",
                    R"({"fields":["id","name","status","percentDone","haveValid","sizeWhenDone",)"
                    R"("rateDownload","rateUpload","uploadedEver","uploadRatio","peersConnected","peersSendingToUs"]})")
                .toStdString());
        // The torrents are told apart by name alone, which works because the setup gives each a
        // different one. An empty value comes back when none matches.
        for (const Value& torrent : answer["arguments"]["torrents"].elements()) {
            if (torrent["name"].text() == name)
                return torrent;
        }
        return {};
    }
    int statusOf(const std::string& name) { return daemonTorrent(name)["status"].intValue(); }
    // A manual refresh: its overlay goes once the list answer has been filed.
    void refreshAndWait()
    {
        m_screen->normalRefreshData();
        ASSERT_TRUE(eventually([&] { return !m_screen->hud(); }));
    }
    std::vector<std::string> titles()
    {
        std::vector<std::string> result;
        for (const std::string& label : m_screen->sectionLabels())
            result.push_back(label);
        return result;
    }
    // The row's cell as the table's data source fills it, in sight or not.
    std::shared_ptr<TorrentCell> cellAt(int row, int section)
    {
        // The cast gives null for a cell of another type or for none.
        return std::dynamic_pointer_cast<TorrentCell>(m_screen->cellForRowAtIndexPath(
            *m_table, UIKit::IndexPath::indexPathForRow(row, section)));
    }

    // The queue settings make the queued state certain: with a size of 1, a second torrent without
    // data can't start while the first is downloading.
    TestBed::TestDaemon m_realDaemon { "viewer", "list-pw",
        QJsonObject { { "download-queue-enabled", true }, { "download-queue-size", 1 } } };
    TestBed::TorrentMaker m_maker;
};

TEST_F(ServerViewDaemonTest, EachTorrentShowsInTheSectionOfItsStateWithTheDaemonsNumbers)
{
    // This order fixes the section numbers used below: 0 is Downloading, 1 Completed, 2 Stopped
    // and 3 Other.
    EXPECT_EQ(
        titles(), (std::vector<std::string> { "Downloading", "Completed", "Stopped", "Other" }));
    EXPECT_EQ(sectionNames(),
        (std::vector<std::vector<std::string>> {
            { "downloading.bin" }, { "seeding.bin" }, { "paused.bin" }, { "queued.bin" } }));

    // This answer is asked after the one that filled the list. The texts can match only while the
    // numbers stand still between the two.
    const Value seeding = daemonTorrent("seeding.bin");
    const auto seedingCell = cellAt(0, 1);
    ASSERT_TRUE(seedingCell);
    const TorrentCell& seedingRow = *seedingCell;
    EXPECT_EQ(seedingRow.percentDone()->text(), "100.00%");
    EXPECT_EQ(seedingRow.torrentActivity()->text(),
        Foundation::format("Seeding to %d of %d peers.", seeding["peersSendingToUs"].intValue(),
            seeding["peersConnected"].intValue()));
    const TransmissionUnits* units = m_screen->transmissionUnits().get();
    // The ratio is turned into text with two decimals first and then put in as a string, like the
    // two sizes.
    EXPECT_EQ(seedingRow.ratio()->text(),
        Foundation::format("%@, uploaded %@ (Ratio:%@).",
            Common::bytesToSize(seeding["sizeWhenDone"].doubleValue(), units),
            Common::bytesToSize(seeding["uploadedEver"].doubleValue(), units),
            Foundation::format("%.2lf", seeding["uploadRatio"].doubleValue())));

    const Value downloading = daemonTorrent("downloading.bin");
    const auto downloadingCell = cellAt(0, 0);
    ASSERT_TRUE(downloadingCell);
    const TorrentCell& downloadingRow = *downloadingCell;
    // percentDone is a fraction from 0 to 1, so 0.25 would read "25.00%"; the doubled percent sign
    // prints one.
    EXPECT_EQ(downloadingRow.percentDone()->text(),
        Foundation::format("%.2lf%%", downloading["percentDone"].doubleValue() * 100));
    // A torrent that is still downloading shows its verified bytes against the full size, where
    // the seeding one shows its upload and ratio.
    EXPECT_EQ(downloadingRow.ratio()->text(),
        Common::bytesToSize(downloading["haveValid"].doubleValue(), units) + " of "
            + Common::bytesToSize(downloading["sizeWhenDone"].doubleValue(), units));
    // Written out as fixed text: nothing is transferred, so both rates are zero.
    EXPECT_EQ(downloadingRow.speedRate()->text(), "DL:0.00 B/s UL: 0.00 B/s");
    EXPECT_EQ(cellAt(0, 2)->torrentActivity()->text(), "Paused.");
    EXPECT_EQ(cellAt(0, 3)->torrentActivity()->text(), "/");
}

TEST_F(ServerViewDaemonTest, ATorrentStoppedAndStartedOnTheDaemonMovesOnTheNextRefresh)
{
    // The daemon numbers its torrents itself, so the id is looked up by name; an id of 3 makes the
    // arguments {"ids":[3]}.
    const std::string id = std::to_string(daemonTorrent("seeding.bin")["id"].intValue());
    m_realDaemon.rpc("torrent-stop", QString::fromStdString("{\"ids\":[" + id + "]}"));
    // The refresh shows whatever the daemon says at that moment. Asked too early, it would file
    // the torrent under its old state, and nothing after it in this test would correct that.
    ASSERT_TRUE(eventually([this] { return statusOf("seeding.bin") == kStatusStopped; }));
    refreshAndWait();
    // Completed has lost its only torrent, so its section disappears instead of staying empty, and
    // Other moves up from 3 to 2.
    EXPECT_EQ(sectionNames(),
        (std::vector<std::vector<std::string>> {
            { "downloading.bin" }, { "paused.bin", "seeding.bin" }, { "queued.bin" } }));
    EXPECT_EQ(titles(), (std::vector<std::string> { "Downloading", "Stopped", "Other" }));

    m_realDaemon.rpc("torrent-start", QString::fromStdString("{\"ids\":[" + id + "]}"));
    // Starting gets a longer limit than stopping, since the daemon may pass through other states
    // before it seeds.
    ASSERT_TRUE(eventually([this] { return statusOf("seeding.bin") == kStatusSeeding; }, 10000));
    refreshAndWait();
    // The Completed section returns to its old place between the other two, not to the end.
    EXPECT_EQ(sectionNames(),
        (std::vector<std::vector<std::string>> {
            { "downloading.bin" }, { "seeding.bin" }, { "paused.bin" }, { "queued.bin" } }));
}

// Compares the header that opening the list has filled with a separate session-stats answer, so
// both must describe the same quiet daemon.
TEST_F(ServerViewDaemonTest, TheStatisticsLineAndRatesAreTheDaemonsSessionStatistics)
{
    const Value stats
        = Foundation::readJson(m_realDaemon.rpc("session-stats").toStdString())["arguments"];
    ServerHeaderView& header = *m_screen->serverHeader();
    EXPECT_EQ(header.labelSessionStat()->text(),
        Foundation::format("All:%d Active:%d Paused:%d", stats["torrentCount"].intValue(),
            stats["activeTorrentCount"].intValue(), stats["pausedTorrentCount"].intValue()));
    // Guards the comparison above, which would also hold if both sides counted nothing.
    EXPECT_EQ(stats["torrentCount"].intValue(), 4);
    const TransmissionUnits* units = m_screen->transmissionUnits().get();
    EXPECT_EQ(header.labelTransfer()->text(),
        "DL:" + Common::bytesToSize(stats["downloadSpeed"].doubleValue(), units)
            + "/s UL:" + Common::bytesToSize(stats["uploadSpeed"].doubleValue(), units) + "/s");
}

TEST_F(ServerViewDaemonTest, AStoppedDaemonGivesOneAlertAndAHiddenToolbarHowEverOftenItFails)
{
    // The first load must be over before the daemon stops, so that the lists have content to keep
    // and the error comes from the refresh below.
    ASSERT_TRUE(eventually([this] { return !m_screen->hud(); }));
    m_realDaemon.stop();
    m_screen->normalRefreshData();
    ASSERT_TRUE(eventually([this] { return m_screen->gotError(); }, 15000));
    const auto alerts = UIKit::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "Error");
    EXPECT_FALSE(alerts[0]->message().empty()) << "the HTTP client's message";
    EXPECT_EQ(alerts[0]->buttonTitles(), std::vector<std::string> { "OK" });
    // The toolbar's actions need a daemon that answers, so it is hidden after the failure.
    EXPECT_TRUE(m_navigation->isToolbarHidden());
    EXPECT_EQ(sectionNames().size(), 4u) << "the lists keep their last content";

    // gotError is already true from the first failure and can't tell when the second one has
    // happened. The overlay can: it must go, come with the new refresh and go again.
    ASSERT_TRUE(eventually([this] { return !m_screen->hud(); }));
    m_screen->normalRefreshData();
    ASSERT_TRUE(eventually([this] { return !m_screen->hud(); }, 15000));
    // Still one: the second failure adds no alert on top of the one that nobody has closed.
    EXPECT_EQ(UIKit::AlertView::visibleAlerts().size(), 1u);
    EXPECT_TRUE(m_navigation->isToolbarHidden());
}

} // namespace
