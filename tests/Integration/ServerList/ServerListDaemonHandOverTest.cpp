/*
 * Checks the whole path of an opened torrent file. A local daemon is started, two servers are
 * added through the form, and a freshly made torrent goes to the app delegate as a file URL. The
 * add-file screen that appears is told to use the second server. The daemon itself is then asked
 * over RPC whether the torrent arrived.
 */
#include "ServerListTest.h"

#include "AddFileViewController.h"
#include "support/TestDaemon.h"
#include "support/TorrentMaker.h"

#include "UIKit/Application.h"
#include "UIKit/PickerView.h"

#include <QUrl>

namespace {

class ServerListDaemonHandOverTest : public ServerListTest {
protected:
    void SetUp() override
    {
        ServerListTest::SetUp();
        SwarmlyteAppDelegate::setFileSystemRoot(folderPath("root").toStdString());
        ASSERT_TRUE(m_daemon.start()) << m_daemon.errorString().toStdString();
    }

    void TearDown() override
    {
        // The root is set through a static function, so it would outlast this fixture if it were
        // not put back here.
        SwarmlyteAppDelegate::setFileSystemRoot({});
        ServerListTest::TearDown();
    }

    bool daemonHolds(const QString& name)
    {
        // The name is matched with its JSON quotes, so a longer name that merely contains it does
        // not count.
        return m_daemon.rpc("torrent-get", R"({"fields":["name"]})").contains("\"" + name + "\"");
    }

    TestBed::TestDaemon m_daemon { "lister", "hand-over-pw" };
    TestBed::TorrentMaker m_maker;
};

TEST_F(ServerListDaemonHandOverTest, AHandedOverTorrentFileReachesThePickedDaemon)
{
    const TestBed::MadeTorrent torrent = m_maker.makeTorrent(64 * 1024, "handed-over-sample");
    ASSERT_TRUE(torrent.isValid()) << torrent.errorString.toStdString();

    openScreen();
    // Takes row 0, so a hand-over that ignored the picker and used the first server would not
    // reach the daemon.
    addThroughForm(*makeRecord("Not this one", "127.0.0.1", "1"));
    auto daemonRecord = makeRecord("Test daemon", "127.0.0.1", std::to_string(m_daemon.port()),
        m_daemon.password().toStdString());
    daemonRecord->setUser(m_daemon.user().toStdString());
    addThroughForm(*daemonRecord);
    // Shows that the daemon starts without the torrent, so the last check can only succeed through
    // the hand-over.
    ASSERT_FALSE(daemonHolds("handed-over-sample"));

    const std::string url
        = QUrl::fromLocalFile(torrent.torrentPath).toString(QUrl::FullyEncoded).toStdString();
    m_appDelegate->openURL(
        UIKit::Application::sharedApplication(), Foundation::Value::url(url), {}, {});
    AddFileViewController* screen = presentedAddFile();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->serverPicker()->numberOfRowsInComponent(0), 2);
    screen->serverPicker()->selectRow(1, 0, false);
    screen->applyAddFile();
    EXPECT_FALSE(m_appDelegate->nFileURL());
    EXPECT_TRUE(modalGone());

    EXPECT_TRUE(eventually([this] { return daemonHolds("handed-over-sample"); }, 10000));
}

} // namespace
