/*
 * Drives the file details screen against a real Transmission daemon and checks that what is
 * entered there arrives. The fixture starts the daemon, adds a generated torrent over RPC and
 * keeps the id it gets back. The test opens the screen on that id, edits and applies, then asks
 * the daemon directly, so the screen's own state is not taken as proof. Opening the screen again
 * covers the way back, from daemon to controls.
 */
#include "FileDetailsTest.h"

#include "TransmissionServerSettings.h"
#include "support/TestDaemon.h"
#include "support/TorrentMaker.h"

#include "Network/CredentialKeeping.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/NavigationController.h"
#include "UIKit/SegmentedControl.h"
#include "UIKit/Switch.h"
#include "UIKit/TextField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using Foundation::Value;

namespace {

// A refused or unparsable reply fails the test through EXPECT but still returns, usually with an
// empty object, so callers must cope with missing keys.
QJsonObject replyArguments(const QString& json)
{
    const QJsonObject reply = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(reply.value("result").toString(), "success") << json.toStdString();
    return reply.value("arguments").toObject();
}

class FileDetailsDaemonTest : public FileDetailsTest {
protected:
    void SetUp() override
    {
        Network::CredentialKeeping::forgetAll();
        FileDetailsTest::SetUp();
        ASSERT_TRUE(m_daemon.start()) << m_daemon.errorString().toStdString();
        const TestBed::MadeTorrent made = m_maker.makeTorrent(256 * 1024, "details-sample.bin");
        ASSERT_TRUE(made.isValid()) << made.errorString.toStdString();
        const QJsonObject add { { "metainfo", QString::fromLatin1(made.metainfoBase64()) },
            { "download-dir", made.dataFolder } };
        const QJsonObject added = replyArguments(m_daemon.rpc(
            "torrent-add", QString::fromUtf8(QJsonDocument(add).toJson(QJsonDocument::Compact))));
        // Transmission answers "torrent-duplicate" instead when it already has the torrent; the id
        // then reads as 0 and the next check stops the test.
        m_torrentID = added.value("torrent-added").toObject().value("id").toInt();
        ASSERT_GT(m_torrentID, 0);
    }

    std::shared_ptr<TransmissionServerSettings> daemonServer() const
    {
        auto settings = std::make_shared<TransmissionServerSettings>();
        settings->setDefaults();
        settings->setName("test daemon");
        settings->setIp("127.0.0.1");
        settings->setPort(Value(std::to_string(m_daemon.port())));
        settings->setUser(Value(m_daemon.user().toStdString()));
        settings->setPwd(Value(m_daemon.password().toStdString()));
        settings->setSslEnabled("0");
        return settings;
    }

    QJsonObject daemonsTorrent()
    {
        const QString fields = QString(
            R"({"ids":[%1],"fields":["downloadLimit","downloadLimited","bandwidthPriority"]})")
                                   .arg(m_torrentID);
        const QJsonArray torrents
            = replyArguments(m_daemon.rpc("torrent-get", fields)).value("torrents").toArray();
        // An empty object makes the comparisons with 321 and 1 fail, where indexing an empty array
        // would be invalid.
        return torrents.isEmpty() ? QJsonObject() : torrents[0].toObject();
    }

    TestBed::TestDaemon m_daemon { "details", "details-pw" };
    TestBed::TorrentMaker m_maker;
    int m_torrentID = 0;
};

TEST_F(FileDetailsDaemonTest, ALimitAndPrioritySetOnTheScreenAreWhatTheDaemonReports)
{
    openScreen(daemonServer(), m_torrentID);
    ASSERT_TRUE(waitForTable());
    EXPECT_EQ(rateField(0).text(), "100") << "the daemon's own default limit";
    EXPECT_FALSE(limitSwitch(1).isOn());
    // Segments sit one above the daemon's bandwidthPriority: segment 1 is its normal priority 0,
    // and segment 2, clicked below, is expected as 1.
    EXPECT_EQ(priorityControl().selectedSegmentIndex(), 1);

    ASSERT_NO_FATAL_FAILURE(typeRate(0, "321"));
    click(limitSwitch(1));
    clickSegment(2);
    ASSERT_TRUE(applyEnabled());
    m_screen->navigationItem().rightBarButtonItem()->performAction();
    EXPECT_EQ(m_delegate.applies, 1);
    EXPECT_EQ(m_navigation->topViewController(), m_list);

    // The screen has already been left, but the request may still be on its way, so the daemon is
    // polled until all three values match.
    EXPECT_TRUE(eventually([this] {
        const QJsonObject torrent = daemonsTorrent();
        return torrent.value("downloadLimit").toInt() == 321
            && torrent.value("downloadLimited").toBool()
            && torrent.value("bandwidthPriority").toInt() == 1;
    })) << QJsonDocument(daemonsTorrent()).toJson().toStdString();

    // The torrent opened again shows what was set.
    openScreen(daemonServer(), m_torrentID);
    ASSERT_TRUE(waitForTable());
    EXPECT_EQ(rateField(0).text(), "321");
    EXPECT_TRUE(limitSwitch(1).isOn());
    EXPECT_EQ(priorityControl().selectedSegmentIndex(), 2);
}

} // namespace
