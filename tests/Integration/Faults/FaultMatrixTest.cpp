// The faults of a daemon and of the network between, each met through the screens a user sees: a
// tap on the server list opens the server's torrent list, which refreshes as it opens and once
// more when pulled, and a handed-over file goes to the same server. Whatever the fault: the one
// alert it calls for and no other, every "Refreshing" overlay and pull ending, the event loop
// answering throughout, the server list file and the daemon's torrents as they were.
#include "DaemonRelay.h"
#include "LoopWatch.h"
#include "MouseDriver.h"
#include "ServerListTest.h"

#include "AddFileViewController.h"
#include "AddServerViewController.h"
#include "BTServerRequest.h"
#include "ServerHeaderView.h"
#include "ServerViewController.h"
#include "TransmissionRequest.h"
#include "support/FakeTransmission.h"
#include "support/TestDaemon.h"
#include "support/TlsProxy.h"
#include "support/TorrentMaker.h"

#include "Foundation/JsonReader.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/NotificationCenter.h"
#include "Network/CredentialKeeping.h"
#include "Network/HttpRequestQueue.h"
#include "UIKit/AlertView.h"
#include "UIKit/Application.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationController.h"
#include "UIKit/PickerView.h"
#include "UIKit/TableView.h"
#include "UIKit/Toolbar.h"
#include "UIKit/Window.h"
#include "Views/ProgressOverlay.h"
#include "Views/PullToRefreshHeaderView.h"

#include <QFile>
#include <QTcpServer>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Foundation::Value;
using Views::PullToRefreshHeaderView;

constexpr int kSettleMs = 60000;
// A loop kept from answering this long has hung.
constexpr qint64 kHangMs = 5000;
// Except while one answer is read and filed, which the list does in one pass on the main thread:
// for 100,000 torrents that takes seconds in a build with the sanitizers.
constexpr qint64 kOnePassOverAHugeListMs = 30000;

const char* const kConnectionFailure = "A connection failure occurred";
const char* const kBadUrl = "Unable to create request (bad url?)";
// An unreadable or unsuccessful answer carries no description of its own.
const char* const kNoDescription = "";

class FaultMatrixTest;

struct Fault {
    const char* name;
    // Starts what the faulty server's record points at and fills the record.
    void (*arrange)(FaultMatrixTest&, TransmissionServerSettings& record);
    // None: the fault heals, no alert; else the message of the one "Error" alert.
    std::optional<std::string> alert;
    // Rows of the list once the fault is over.
    int rows = 0;
    // The second refresh, when the fault needs more than a pull.
    void (*refreshAgain)(FaultMatrixTest&) = nullptr;
    // A file handed over to the same server.
    bool handOver = true;
    // Steps once the list has closed.
    void (*afterwards)(FaultMatrixTest&) = nullptr;
    // The longest the event loop may be kept from answering.
    qint64 longestStallMs = kHangMs;
};

// Names the fault in a failure's message.
void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

class FaultMatrixTest : public ServerListTest, public ::testing::WithParamInterface<Fault> {
public:
    // The server list's screen and steps, for the steps of a fault.
    using ServerListTest::eventually;
    using ServerListTest::m_screen;
    using ServerListTest::modalGone;
    using ServerListTest::presentedForm;
    using ServerListTest::tapEditButton;

    // What a fault runs against.
    std::unique_ptr<ScriptedHttpServer> m_scripted;
    std::unique_ptr<FakeTransmission> m_fake;
    std::unique_ptr<TestBed::TestDaemon> m_daemon;
    std::unique_ptr<TestBed::TlsProxy> m_proxy;
    std::unique_ptr<DaemonRelay> m_relay;
    std::unique_ptr<LoopWatch> m_watch;
    TestBed::TorrentMaker m_maker;
    int m_listAnswers = 0;

    // A scripted server answering every request with what `respond` makes of it.
    void scripted(TransmissionServerSettings& record,
        std::function<ScriptedResponse(const ReceivedRequest&)> respond)
    {
        m_scripted = std::make_unique<ScriptedHttpServer>();
        m_scripted->setResponder(std::move(respond));
        record.setPort(std::to_string(m_scripted->serverPort()));
    }
    // A daemon of the test's own holding two paused torrents, whose state never moves by itself.
    void startDaemon(TransmissionServerSettings& record)
    {
        m_daemon = std::make_unique<TestBed::TestDaemon>("matrix", "matrix-pw");
        ASSERT_TRUE(m_daemon->start()) << m_daemon->errorString().toStdString();
        for (const char* name : { "first.bin", "second.bin" }) {
            const TestBed::MadeTorrent made = m_maker.makeTorrent(64 * 1024, name);
            ASSERT_TRUE(made.isValid()) << made.errorString.toStdString();
            ASSERT_TRUE(m_daemon
                            ->rpc("torrent-add",
                                "{\"paused\":true,\"metainfo\":\""
                                    + QString::fromLatin1(made.metainfoBase64()) + "\"}")
                            .contains("torrent-added"));
        }
        // A torrent added paused is checked first (status 2), then stopped (0).
        ASSERT_TRUE(eventually([this] {
            const Value torrents
                = Foundation::readJson(m_daemon->rpc("torrent-get", R"({"fields":["status"]})")
                                           .toStdString())["arguments"]["torrents"];
            return std::ranges::all_of(torrents.elements(),
                [](const Value& torrent) { return torrent["status"].intValue() == 0; });
        }));
        record.setPort(std::to_string(m_daemon->port()));
        record.setUser(m_daemon->user().toStdString());
        record.setPwd(m_daemon->password().toStdString());
    }
    // The daemon's torrents as it tells them to a client of its own, by their hashes (a restart
    // numbers them anew).
    std::set<std::string> daemonTorrents()
    {
        if (!m_daemon)
            return {};
        const Value torrents = Foundation::readJson(
            m_daemon->rpc("torrent-get", R"({"fields":["hashString","name","status","totalSize"]})")
                .toStdString())["arguments"]["torrents"];
        std::set<std::string> texts;
        for (const Value& torrent : torrents.elements())
            texts.insert(torrent["hashString"].text() + " " + torrent["name"].text() + " "
                + std::to_string(torrent["status"].intValue()) + " " + torrent["totalSize"].text());
        return texts;
    }

    ServerViewController* torrentList() const
    {
        return dynamic_cast<ServerViewController*>(m_navigation->topViewController().get());
    }
    // A tap on the server's row: the list opens and sends its first refresh.
    void openTorrentList()
    {
        m_screen->didSelectRowAtIndexPath(*m_table, UIKit::IndexPath::indexPathForRow(0, 0));
        ASSERT_TRUE(eventually([this] { return torrentList() && torrentList()->isVisible(); }));
    }
    // Every request of the screen has ended one way or the other, and everything showing the
    // refresh with it.
    bool refreshEnded() const
    {
        const ServerViewController* screen = torrentList();
        if (!screen || !screen->btrequest()->activeRequests().empty()
            || screen->btrequest()->tRequest().requestQueue().requestsCount() != 0)
            return false;
        const PullToRefreshHeaderView* pull = screen->refreshHeaderView();
        return !screen->hud() && overlaysUp() == 0 && !screen->isReloading() && pull
            && pull->state() == PullToRefreshHeaderView::kPullToRefresh;
    }
    void awaitRefreshEnded()
    {
        ASSERT_TRUE(eventually([this] { return refreshEnded(); }, kSettleMs));
    }
    int overlaysUp() const
    {
        int count = 0;
        for (const auto& subview : m_window->subviews()) {
            if (auto* overlay = dynamic_cast<Views::ProgressOverlay*>(subview.get());
                overlay && !overlay->isHidden())
                ++count;
        }
        return count;
    }
    // Pulls the list down past the point of refreshing and lets go, as a finger or mouse does.
    void pull()
    {
        MouseDriver mouse(*m_window);
        mouse.drag({ 160, 250 }, { 160, 420 });
        ASSERT_TRUE(torrentList()->isReloading()) << "the pull started a refresh";
    }
    void pullAndAwait()
    {
        pull();
        awaitRefreshEnded();
    }
    // Holds down the toolbar's Refresh until automatic refresh switches.
    void longPressRefresh()
    {
        UIKit::View& refresh = *m_navigation->toolbar().items().at(6)->customView();
        const UIKit::Point centre = refresh.convertPointToView({ 30, 16 }, nullptr);
        MouseDriver mouse(*m_window);
        const bool wasOn = torrentList()->autoRefreshEnabled();
        mouse.press(centre);
        ASSERT_TRUE(eventually([&] { return torrentList()->autoRefreshEnabled() != wasOn; }));
        mouse.release(centre);
    }
    int rowCount() const
    {
        ServerViewController& screen = *torrentList();
        int rows = 0;
        for (int section = 0; section < screen.numberOfSectionsInTableView(*screen.serverView());
             ++section)
            rows += screen.numberOfRowsInSection(*screen.serverView(), section);
        return rows;
    }
    void closeTorrentList()
    {
        std::weak_ptr<UIKit::ViewController> closed = m_navigation->topViewController();
        m_navigation->popViewControllerAnimated(true);
        ASSERT_TRUE(eventually([&] { return closed.expired(); }));
    }
    // A .torrent file handed over by another application, sent to the faulty server.
    void handOverFile()
    {
        const TestBed::MadeTorrent made = m_maker.makeTorrent(16 * 1024, "handed-over.bin");
        ASSERT_TRUE(made.isValid()) << made.errorString.toStdString();
        m_appDelegate->openURL(UIKit::Application::sharedApplication(),
            Value::url(QUrl::fromLocalFile(made.torrentPath).toString().toStdString()), {}, {});
        AddFileViewController* screen = presentedAddFile();
        ASSERT_TRUE(screen);
        screen->serverPicker()->selectRow(0, 0, false);
        screen->applyAddFile();
        ASSERT_TRUE(modalGone());
        ASSERT_TRUE(eventually(
            [this] {
                const auto& request = m_screen->btrequest();
                return request && request->activeRequests().empty()
                    && request->tRequest().requestQueue().requestsCount() == 0;
            },
            kSettleMs));
    }
    // The records of the server list file as another run would read them.
    std::vector<std::string> archivedRecords() const
    {
        QFile file(QString::fromStdString(archivePath()));
        if (!file.open(QIODevice::ReadOnly))
            return { "(no file)" };
        const QByteArray bytes = file.readAll();
        auto unarchiver = Foundation::KeyedUnarchiver::fromData(bytes.toStdString());
        if (!unarchiver)
            return { "(unreadable)" };
        auto records = unarchiver.value().decodeRecords<TransmissionServerSettings>(
            ServerListViewController::kArchiveRootKey);
        if (!records)
            return { "(no records)" };
        std::vector<std::string> texts;
        for (const auto& record : records.value())
            texts.push_back(record->name().text() + "|" + record->ip().text() + "|"
                + record->port().text() + "|" + record->rpc().text() + "|" + record->user().text()
                + "|" + record->sslEnabled().text() + "|" + record->autoRefreshInterval().text());
        return texts;
    }
    static std::vector<std::shared_ptr<UIKit::AlertView>> alerts()
    {
        return UIKit::AlertView::visibleAlerts();
    }

protected:
    void SetUp() override
    {
        Network::CredentialKeeping::forgetAll();
        ServerListTest::SetUp();
        SwarmlyteAppDelegate::setFileSystemRoot(folderPath("root").toStdString());
        Foundation::NotificationCenter::defaultCenter().addObserver(this,
            std::to_string(kTagTorrentList),
            [this](const Foundation::Notification&) { ++m_listAnswers; });
    }
    void TearDown() override
    {
        Foundation::NotificationCenter::defaultCenter().removeObserver(this);
        UIKit::AlertView::removeAll();
        SwarmlyteAppDelegate::setFileSystemRoot({});
        ServerListTest::TearDown();
    }
};

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray jsonField(const QByteArray& body, const char* name)
{
    return QByteArray::fromStdString(Foundation::readJson(body.toStdString())[name].text());
}

// A successful reply to the call in `request`, holding `arguments`.
QByteArray replyTo(const ReceivedRequest& request, const QByteArray& arguments)
{
    return "{\"arguments\":" + arguments
        + ",\"result\":\"success\",\"tag\":" + jsonField(request.body, "tag") + "}";
}

// `count` torrents in every state, as the daemon writes them for the list's fields.
QByteArray torrentList(int count)
{
    static const int states[] = { 0, 4, 6, 3, 6, 6, 0, 2 };
    QByteArray json = "{\"torrents\":[";
    json.reserve(count * 380);
    for (int id = 1; id <= count; ++id) {
        const int status = states[id % 8];
        json += (id > 1 ? "," : "") + QByteArray("{\"addedDate\":")
            + QByteArray::number(1700000000 + id) + ",\"errorString\":\"\",\"haveValid\":"
            + QByteArray::number(id * 1000) + ",\"id\":" + QByteArray::number(id)
            + ",\"leftUntilDone\":0,\"name\":\"Torrent " + QByteArray::number(id * 7919 % count)
            + " of the long list\",\"peersConnected\":0,\"peersKnown\":0,\"peersSendingToUs\":0,"
              "\"percentDone\":"
            + QByteArray::number((id % 101) / 100.0)
            + ",\"rateDownload\":" + QByteArray::number(status == 4 ? id % 5000 : 0)
            + ",\"rateUpload\":" + QByteArray::number(status == 6 ? id % 3000 : 0)
            + ",\"sizeWhenDone\":" + QByteArray::number(qint64(id) * 4096) + ",\"status\":"
            + QByteArray::number(status) + ",\"totalSize\":" + QByteArray::number(qint64(id) * 4096)
            + ",\"uploadRatio\":1.25,\"uploadedEver\":" + QByteArray::number(id) + "}";
    }
    return json + "]}";
}

void arrangeFake(FaultMatrixTest& test, TransmissionServerSettings& record, QByteArray torrents)
{
    test.m_fake = std::make_unique<FakeTransmission>();
    test.m_fake->setArguments("torrent-get", std::move(torrents));
    test.m_fake->setArguments("session-stats",
        R"({"activeTorrentCount":1,"downloadSpeed":1200,"pausedTorrentCount":1,"torrentCount":3,"uploadSpeed":0})");
    record.setPort(std::to_string(test.m_fake->port()));
}

// The list answers while the statistics wait; the daemon restarts (a new session id) before they
// reach it.
void restartBetweenListAndStatistics(FaultMatrixTest& test)
{
    const int answers = test.m_listAnswers;
    test.m_relay->holdMethod("session-stats");
    test.pull();
    ASSERT_TRUE(test.eventually(
        [&] { return test.m_listAnswers > answers && test.m_relay->heldCount() == 1; }));
    test.m_watch->pause();
    ASSERT_TRUE(test.m_daemon->restart()) << test.m_daemon->errorString().toStdString();
    // The daemon answers RPC before it has loaded its torrents again: a list taken in between
    // would be empty by the daemon's own account.
    ASSERT_TRUE(test.eventually([&] { return test.daemonTorrents().size() == 2; }));
    test.m_watch->resume();
    test.m_relay->release();
    test.awaitRefreshEnded();
    EXPECT_EQ(
        test.torrentList()->serverHeader()->labelSessionStat()->text(), "All:2 Active:0 Paused:2");
}

// Automatic refresh every second while the daemon's session id changes three times.
void rotateSessionIdsDuringAutomaticRefresh(FaultMatrixTest& test)
{
    test.longPressRefresh();
    ASSERT_TRUE(test.torrentList()->autoRefreshEnabled());
    for (const char* id : { "rotated-2", "rotated-3", "rotated-4" }) {
        const int answers = test.m_listAnswers;
        ASSERT_TRUE(test.eventually([&] { return test.m_listAnswers >= answers + 2; }, 10000));
        test.m_fake->setSessionId(id);
    }
    const int answers = test.m_listAnswers;
    ASSERT_TRUE(test.eventually([&] { return test.m_listAnswers >= answers + 2; }, 10000));
    test.longPressRefresh();
    ASSERT_FALSE(test.torrentList()->autoRefreshEnabled());
    test.awaitRefreshEnded();
    std::set<QByteArray> sent;
    for (const ReceivedRequest& request : test.m_fake->server().receivedRequests())
        sent.insert(request.header("X-Transmission-Session-Id"));
    EXPECT_EQ(
        sent, (std::set<QByteArray> { "", "rotated-1", "rotated-2", "rotated-3", "rotated-4" }))
        << "each new id was taken up";
}

// The right password afterwards on the form: the daemon takes it, having locked nobody out.
void correctThePasswordAndOpenAgain(FaultMatrixTest& test)
{
    test.m_screen->toggleEdit();
    test.tapEditButton(0);
    AddServerViewController* form = test.presentedForm();
    ASSERT_TRUE(form);
    form->nSettings()->setPwd(test.m_daemon->password().toStdString());
    form->saveServer();
    ASSERT_TRUE(test.modalGone());
    test.m_screen->toggleEdit();
    test.openTorrentList();
    test.awaitRefreshEnded();
    EXPECT_TRUE(test.alerts().empty());
    EXPECT_FALSE(test.torrentList()->gotError());
    EXPECT_EQ(test.rowCount(), 2);
    test.closeTorrentList();
}

const Fault kFaults[] = {
    {
        .name = "RefusedConnection",
        .arrange
        = [](FaultMatrixTest&,
              TransmissionServerSettings& record) { record.setPort(std::to_string(closedPort())); },
        .alert = kConnectionFailure,
    },
    {
        .name = "ServerThatNeverAnswers",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                test.scripted(record, [](const ReceivedRequest&) {
                    ScriptedResponse silent;
                    silent.delivery = ScriptedResponse::Delivery::Never;
                    return silent;
                });
            },
        .alert = "The request timed out",
    },
    {
        .name = "ResetInTheMiddleOfTheBody",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                test.scripted(record, [](const ReceivedRequest& request) {
                    ScriptedResponse cut { 200, { { "Content-Type", "application/json" } },
                        replyTo(request, torrentList(200)) };
                    cut.resetAfterBodyBytes = cut.body.size() / 2;
                    return cut;
                });
            },
        .alert = kConnectionFailure,
    },
    {
        .name = "ConflictStormWithANewIdEachTime",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                test.scripted(record, [&test](const ReceivedRequest&) {
                    return FakeTransmission::conflict(
                        "storm-" + QByteArray::number(test.m_scripted->receivedRequests().size()));
                });
            },
        .alert = kNoDescription,
    },
    {
        .name = "DaemonRestartedBetweenListAndStatistics",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                test.startDaemon(record);
                test.m_relay = std::make_unique<DaemonRelay>(*test.m_daemon);
                record.setPort(std::to_string(test.m_relay->port()));
            },
        .alert = std::nullopt,
        .rows = 2,
        .refreshAgain = restartBetweenListAndStatistics,
        .handOver = false,
    },
    {
        .name = "SessionIdRotatingDuringAutomaticRefresh",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                arrangeFake(test, record, torrentList(3));
                test.m_fake->setSessionId("rotated-1");
                record.setAutoRefreshInterval("1");
            },
        .alert = std::nullopt,
        .rows = 3,
        .refreshAgain = rotateSessionIdsDuringAutomaticRefresh,
        .handOver = false,
    },
    {
        .name = "WrongCredentials",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                test.startDaemon(record);
                record.setPwd("not-the-password");
            },
        .alert = "Authentication needed",
        .afterwards = correctThePasswordAndOpenAgain,
    },
    {
        .name = "UntrustedCertificate",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                test.startDaemon(record);
                test.m_proxy = std::make_unique<TestBed::TlsProxy>(test.m_daemon->port());
                ASSERT_TRUE(test.m_proxy->start()) << test.m_proxy->errorString().toStdString();
                record.setPort(std::to_string(test.m_proxy->port()));
                record.setSslEnabled("1");
            },
        .alert = "A connection failure occurred: SSL problem (possibly a bad/expired/self-signed "
                 "certificate)",
    },
    {
        .name = "BodyThatIsNotJson",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                test.scripted(record, [](const ReceivedRequest&) {
                    return ScriptedResponse { 200, { { "Content-Type", "text/html" } },
                        "<html><body><h1>It works!</h1></body></html>" };
                });
            },
        .alert = kNoDescription,
    },
    {
        .name = "ResultOtherThanSuccess",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                test.scripted(record, [](const ReceivedRequest& request) {
                    return ScriptedResponse { 200, { { "Content-Type", "application/json" } },
                        "{\"arguments\":{},\"result\":\"method name not recognized\",\"tag\":"
                            + jsonField(request.body, "tag") + "}" };
                });
            },
        .alert = kNoDescription,
    },
    {
        .name = "TruncatedGzipBody",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                test.scripted(record, [](const ReceivedRequest& request) {
                    const QByteArray whole
                        = ScriptedHttpServer::gzipped(replyTo(request, torrentList(200)));
                    return ScriptedResponse { 200,
                        { { "Content-Type", "application/json" }, { "Content-Encoding", "gzip" } },
                        whole.left(whole.size() / 2) };
                });
            },
        // The body did not arrive whole.
        .alert = kConnectionFailure,
    },
    {
        .name = "HundredThousandTorrents",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                arrangeFake(test, record, torrentList(100000));
                test.m_fake->setCompressing(true);
            },
        .alert = std::nullopt,
        .rows = 100000,
        .handOver = false,
        .longestStallMs = kOnePassOverAHugeListMs,
    },
    {
        .name = "AnswerOfOneGigabyte",
        .arrange =
            [](FaultMatrixTest& test, TransmissionServerSettings& record) {
                test.scripted(record, [](const ReceivedRequest&) {
                    ScriptedResponse huge { 200, { { "Content-Type", "application/json" } },
                        "{\"arguments\":{\"torrents\":[" };
                    huge.lazyBodyBytes = qint64(1) << 30;
                    huge.fill = "{\"id\":1,\"name\":\"filler\",\"status\":6},";
                    // No length to go by: the client has to count what comes.
                    huge.sendsContentLength = false;
                    return huge;
                });
            },
        .alert = "The answer is too large: more than 256 MB, the most this client reads",
    },
    {
        .name = "HostThatDoesNotResolve",
        .arrange =
            [](FaultMatrixTest&, TransmissionServerSettings& record) {
                if (qgetenv("SWARMLYTE_OFFLINE") != "1")
                    GTEST_SKIP()
                        << "no network of its own here: the lookup would leave the machine";
                record.setIp("swarmlyte-fault-matrix.invalid");
            },
        .alert = kConnectionFailure,
    },
    {
        .name = "EmptyHost",
        .arrange = [](FaultMatrixTest&, TransmissionServerSettings& record) { record.setIp(""); },
        .alert = kBadUrl,
    },
    {
        .name = "HostHoldingSpaces",
        .arrange
        = [](FaultMatrixTest&, TransmissionServerSettings& record) { record.setIp("nas box"); },
        .alert = kBadUrl,
    },
};

TEST_P(FaultMatrixTest, ShowsWhatItCallsForHangsNotAndLosesNothing)
{
    const Fault& fault = GetParam();
    auto record = makeRecord("Faulty server", "127.0.0.1", "9091");
    fault.arrange(*this, *record);
    if (IsSkipped() || HasFatalFailure())
        return;
    auto spare = makeRecord("Spare server", "192.0.2.1", "9091", "spare-pw");
    spare->setUser("spare");
    openScreen();
    m_screen->setServerSettingsList({ record, spare });
    postWillTerminate();
    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 2u);
    const std::vector<std::string> archived = archivedRecords();
    const std::set<std::string> torrentsBefore = daemonTorrents();
    m_watch = std::make_unique<LoopWatch>();

    ASSERT_NO_FATAL_FAILURE(openTorrentList());
    ASSERT_NO_FATAL_FAILURE(awaitRefreshEnded());
    const auto shown = alerts();
    if (fault.alert) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->title(), "Error");
        EXPECT_EQ(shown[0]->message(), *fault.alert);
        EXPECT_EQ(shown[0]->buttonTitles(), std::vector<std::string> { "OK" });
        EXPECT_TRUE(m_navigation->isToolbarHidden());
        shown[0]->dismissWithClickedButtonIndex(0, false);
    } else {
        EXPECT_TRUE(shown.empty()) << shown[0]->message();
        EXPECT_FALSE(m_navigation->isToolbarHidden());
    }
    EXPECT_EQ(torrentList()->gotError(), fault.alert.has_value());
    EXPECT_EQ(rowCount(), fault.rows);

    ASSERT_NO_FATAL_FAILURE(fault.refreshAgain ? fault.refreshAgain(*this) : pullAndAwait());
    EXPECT_TRUE(alerts().empty()) << "one alert in the list's life";
    EXPECT_EQ(rowCount(), fault.rows);
    ASSERT_NO_FATAL_FAILURE(closeTorrentList());

    if (fault.handOver) {
        ASSERT_NO_FATAL_FAILURE(handOverFile());
        EXPECT_TRUE(alerts().empty()) << "the server list reports no failure";
    }
    if (fault.afterwards) {
        ASSERT_NO_FATAL_FAILURE(fault.afterwards(*this));
    }

    EXPECT_LT(m_watch->longestGapMs(), fault.longestStallMs) << "the event loop kept answering";
    RecordProperty("longestStallMs", int(m_watch->longestGapMs()));
    postWillTerminate();
    EXPECT_EQ(archivedRecords(), archived);
    EXPECT_EQ(m_screen->serverSettingsList().size(), 2u);
    EXPECT_EQ(daemonTorrents(), torrentsBefore);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(kFaults),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

} // namespace
