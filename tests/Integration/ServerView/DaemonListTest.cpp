/*
 * Starts a daemon for the test, fills it with generated torrents over RPC and reads its state back
 * the same way, so that a test can hold what the list shows against what the daemon reports. A
 * test's setup adds its torrents first, waits for their statuses and then opens the list. The
 * lookups of torrents and session ask the daemon afresh on each call, whereas rowOf asks the
 * screen alone and so lags until the list has refreshed.
 */
#include "DaemonListTest.h"

#include "TorrentInfo.h"
#include "TransmissionServerSettings.h"

#include "Foundation/JsonReader.h"
#include "UIKit/TableView.h"

using Foundation::Value;

void DaemonListTest::SetUp()
{
    ServerViewUserTest::SetUp();
    ASSERT_TRUE(m_realDaemon.start()) << m_realDaemon.errorString().toStdString();
}

TestBed::MadeTorrent DaemonListTest::add(const QString& name, bool withData, bool paused)
{
    TestBed::MadeTorrent made = m_maker.makeTorrent(256 * 1024, name);
    EXPECT_TRUE(made.isValid()) << made.errorString.toStdString();
    // The request is put together by hand. Base64 text holds no character that JSON must escape,
    // so the metainfo goes in as it is.
    QString arguments = "{\"metainfo\":\"" + QString::fromLatin1(made.metainfoBase64()) + "\"";
    if (withData)
        arguments += ",\"download-dir\":\"" + made.dataFolder + "\"";
    // Both branches close the object that the first part opened; with neither option the request
    // is just {"metainfo":"..."}.
    arguments += paused ? ",\"paused\":true}" : "}";
    EXPECT_TRUE(m_realDaemon.rpc("torrent-add", arguments).contains("torrent-added"));
    return made;
}

Value DaemonListTest::daemonTorrent(const std::string& name)
{
    const Value answer = Foundation::readJson(
        m_realDaemon
            .rpc("torrent-get",
                R"({"fields":["id","name","status","percentDone","haveValid","sizeWhenDone",)"
                R"("rateDownload","rateUpload","uploadedEver","uploadRatio","peersConnected",)"
                R"("peersSendingToUs","downloadLimit","downloadLimited","bandwidthPriority"]})")
            .toStdString());
    for (const Value& torrent : answer["arguments"]["torrents"].elements()) {
        if (torrent["name"].text() == name)
            return torrent;
    }
    return {};
}

void DaemonListTest::awaitStatuses(const std::map<std::string, int>& statuses)
{
    ASSERT_TRUE(eventually(
        [&] {
            // Each name costs one request per poll, and the first status that differs ends the
            // round.
            for (const auto& [name, status] : statuses) {
                if (statusOf(name) != status)
                    return false;
            }
            return true;
        },
        20000))
        << m_realDaemon.rpc("torrent-get", R"({"fields":["name","status"]})").toStdString();
}

Value DaemonListTest::daemonSession()
{
    return Foundation::readJson(m_realDaemon.rpc("session-get").toStdString())["arguments"];
}

void DaemonListTest::openList()
{
    auto record = makeRecord();
    record->setName("Test daemon");
    record->setPort(std::to_string(m_realDaemon.port()));
    record->setUser(m_realDaemon.user().toStdString());
    record->setPwd(m_realDaemon.password().toStdString());
    openScreen(record);
}

// Walks the data source and not the table's visible cells, so a row scrolled out of sight is found
// too. The first torrent of that name wins.
std::optional<UIKit::IndexPath> DaemonListTest::rowOf(const std::string& name)
{
    UIKit::TableView& table = *m_table;
    for (int section = 0; section < m_screen->numberOfSectionsInTableView(table); ++section) {
        for (int row = 0; row < m_screen->numberOfRowsInSection(table, section); ++row) {
            const auto path = UIKit::IndexPath::indexPathForRow(row, section);
            if (m_screen->torrentAtIndexPath(path)->name().text() == name)
                return path;
        }
    }
    return std::nullopt;
}
