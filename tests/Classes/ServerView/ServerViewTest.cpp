/*
 * Scripts a daemon's answers, opens a torrent list screen on it and reads back what the screen
 * shows. SetUp() clears state shared across the process and gives default answers, which a test or
 * derived fixture may replace before the screen opens. openScreen() then builds the window, pushes
 * the screen and waits for the first answer; makeScreen() with giveTable() and postAnswer() does
 * without a window. TearDown() lets go of everything and waits until the screen is really gone, so
 * nothing carries over into the next test.
 */
#include "ServerViewTest.h"

#include "TorrentInfo.h"
#include "TransmissionServerSettings.h"

#include "Foundation/JsonReader.h"
#include "Foundation/NotificationCenter.h"
#include "Network/CredentialKeeping.h"
#include "UIKit/AlertView.h"
#include "UIKit/Application.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TableView.h"
#include "UIKit/Window.h"
#include "Views/ProgressOverlay.h"

#include <QTest>

// The name and `extra` go in as they are, without escaping, so they must already be valid inside
// JSON, and `extra` must begin with a comma. (4, "Arch Linux", 0) gives
// {"id":4,"status":0,"name":"Arch Linux"}.
QByteArray torrentJson(int id, const std::string& name, int status, const std::string& extra)
{
    QByteArray json
        = "{\"id\":" + QByteArray::number(id) + ",\"status\":" + QByteArray::number(status);
    if (!name.empty())
        json += ",\"name\":\"" + QByteArray::fromStdString(name) + "\"";
    return json + QByteArray::fromStdString(extra) + "}";
}

QByteArray torrentsArguments(const std::vector<QByteArray>& torrents)
{
    QByteArray json = "{\"torrents\":[";
    // The comma goes before each element but the first, so an empty list gives a valid
    // {"torrents":[]}.
    for (std::size_t index = 0; index < torrents.size(); ++index)
        json += (index ? "," : "") + torrents[index];
    return json + "]}";
}

void ServerViewTest::SetUp()
{
    Network::CredentialKeeping::forgetAll();
    UIKit::Application::sharedApplication().reset();
    m_daemon.setArguments(
        "session-get", R"({"alt-speed-enabled":false,"units":{"speed-bytes":1000}})");
    m_daemon.setArguments("session-stats",
        R"({"torrentCount":0,"activeTorrentCount":0,"pausedTorrentCount":0,"downloadSpeed":0,"uploadSpeed":0})");
    m_daemon.setArguments("torrent-get", torrentsArguments({}));
}

void ServerViewTest::TearDown()
{
    UIKit::AlertView::removeAll();
    // A weak pointer can watch the screen without keeping it alive. If no screen was made it
    // counts as expired at once.
    std::weak_ptr<ServerViewController> screen = m_screen;
    m_screen.reset();
    m_navigation.reset();
    m_root.reset();
    m_table.reset();
    m_window.reset();
    // A pending delayed refresh keeps the screen until it has run; slides hold what they move.
    EXPECT_TRUE(eventually([&] { return screen.expired(); }));
    UIKit::Application::sharedApplication().reset();
}

std::shared_ptr<TransmissionServerSettings> ServerViewTest::makeRecord(
    const std::string& autoRefreshInterval) const
{
    auto record = std::make_shared<TransmissionServerSettings>();
    // Cleared and filled with defaults first, so that the values set below are the ones that last.
    record->clearSettings();
    record->setDefaults();
    record->setName("Scripted daemon");
    record->setIp("127.0.0.1");
    record->setPort(std::to_string(m_daemon.port()));
    record->setAutoRefreshInterval(autoRefreshInterval);
    return record;
}

void ServerViewTest::makeScreen(const std::string& autoRefreshInterval)
{
    m_screen = ServerViewController::create("ServerView", makeRecord(autoRefreshInterval));
}

// Needs makeScreen() first, since the table is handed to m_screen.
void ServerViewTest::giveTable()
{
    m_table = std::make_shared<UIKit::TableView>(UIKit::Rect(0, 0, 320, 392));
    m_table->setRowHeight(95);
    m_screen->setServerView(m_table);
}

void ServerViewTest::openScreen(const std::string& autoRefreshInterval)
{
    openScreen(makeRecord(autoRefreshInterval));
}

void ServerViewTest::openScreen(std::shared_ptr<TransmissionServerSettings> record)
{
    m_window = std::make_shared<UIKit::Window>(UIKit::Rect(0, 0, 320, 480));
    m_root = std::make_shared<UIKit::ViewController>();
    m_root->setTitle("Servers");
    m_navigation = std::make_shared<UIKit::NavigationController>(m_root);
    m_window->addSubview(m_navigation->view());
    m_window->makeKeyAndVisible();
    m_screen = ServerViewController::create("ServerView", record);
    m_screen->setTitle(record->name().text());
    m_navigation->pushViewController(m_screen, false);
    // A failed ASSERT leaves only this function, not the calling test, and m_table then stays
    // unset.
    ASSERT_TRUE(
        eventually([this] { return m_screen->isVisible() && m_screen->gotFirstResponse(); }));
    m_table = m_screen->serverView();
    // Lays the views out now, so a test can read frames right away.
    m_window->layoutIfNeeded();
}

void ServerViewTest::postAnswer(int tag, const QByteArray& argumentsJson)
{
    // The notification's name is the tag in decimal, so tag 7 is posted as "7" and reaches whoever
    // observes that name.
    Foundation::NotificationCenter::defaultCenter().post(
        std::to_string(tag), nullptr, Foundation::readJson(argumentsJson.toStdString()));
}

bool ServerViewTest::eventually(const std::function<bool()>& done, int timeoutMs)
{
    // Runs the event loop while it waits, so network answers, timers and slides go on. Returns as
    // soon as `done` holds, or false when the time is up.
    return QTest::qWaitFor(done, timeoutMs);
}

// Waits the full time with the event loop running, for checks that something does not happen.
void ServerViewTest::spin(int milliseconds)
{
    QTest::qWait(milliseconds);
}

std::vector<std::string> ServerViewTest::names(const ServerViewController::TorrentList& list)
{
    std::vector<std::string> result;
    for (const auto& torrent : list)
        result.push_back(torrent->name().text());
    return result;
}

// Asks the screen directly instead of the table, so the result does not depend on the table having
// reloaded. A section without rows gives an empty entry, which keeps the positions equal to the
// section numbers.
std::vector<std::vector<std::string>> ServerViewTest::sectionNames()
{
    UIKit::TableView& table = *m_table;
    std::vector<std::vector<std::string>> sections;
    for (int section = 0; section < m_screen->numberOfSectionsInTableView(table); ++section) {
        std::vector<std::string> rows;
        for (int row = 0; row < m_screen->numberOfRowsInSection(table, section); ++row)
            rows.push_back(
                m_screen->torrentAtIndexPath(UIKit::IndexPath::indexPathForRow(row, section))
                    ->name()
                    .text());
        sections.push_back(std::move(rows));
    }
    return sections;
}

// Looks only at the window's direct subviews and skips hidden ones. The window keeps ownership, so
// the pointers are for use at once and not for keeping across a wait.
std::vector<Views::ProgressOverlay*> ServerViewTest::overlaysInWindow() const
{
    std::vector<Views::ProgressOverlay*> overlays;
    for (const auto& subview : m_window->subviews()) {
        if (auto* overlay = dynamic_cast<Views::ProgressOverlay*>(subview.get());
            overlay && !overlay->isHidden())
            overlays.push_back(overlay);
    }
    return overlays;
}
