#pragma once

#include "BTServerRequest.h"
#include "ServerViewController.h"
#include "support/FakeTransmission.h"

#include "Foundation/Value.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TransmissionServerSettings;

namespace UIKit {
class NavigationController;
class TableView;
class ViewController;
class Window;
}

namespace Views {
class ProgressOverlay;
}

// One element of a torrent-get answer: {"id":ID,"name":NAME,"status":STATUS<extra>}, where
// `extra` adds members (", \"rateUpload\": 5"). A name of "" is left out.
QByteArray torrentJson(int id, const std::string& name, int status, const std::string& extra = {});
// A torrent-get answer's arguments holding the given elements.
QByteArray torrentsArguments(const std::vector<QByteArray>& torrents);

// A torrent list screen on a scripted daemon. Either made alone (its view not loaded, so that
// it sends nothing and answers come only as posted notifications) or pushed onto a navigation
// controller in the key window, the way the server list opens it.
class ServerViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<TransmissionServerSettings> makeRecord(
        const std::string& autoRefreshInterval = "3") const;
    void makeScreen(const std::string& autoRefreshInterval = "3");
    // The alone screen fills this table (as its interface file's table) without loading its view.
    void giveTable();
    // Pushes the screen over a root screen and waits for it to appear and for its first list
    // answer.
    void openScreen(const std::string& autoRefreshInterval = "3");
    void openScreen(std::shared_ptr<TransmissionServerSettings> record);
    // A list answer as every request object posts it; `argumentsJson` is its "arguments".
    void postAnswer(int tag, const QByteArray& argumentsJson = "{}");

    bool eventually(const std::function<bool()>& done, int timeoutMs = 5000);
    void spin(int milliseconds);

    // The names of a status list, in its order.
    static std::vector<std::string> names(const ServerViewController::TorrentList& list);
    // The names of each section of the table, as its data source gives them.
    std::vector<std::vector<std::string>> sectionNames();
    // The overlays up in the key window.
    std::vector<Views::ProgressOverlay*> overlaysInWindow() const;

    FakeTransmission m_daemon;
    std::shared_ptr<UIKit::Window> m_window;
    std::shared_ptr<UIKit::ViewController> m_root;
    std::shared_ptr<UIKit::NavigationController> m_navigation;
    std::shared_ptr<ServerViewController> m_screen;
    std::shared_ptr<UIKit::TableView> m_table;
};
