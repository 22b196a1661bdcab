#pragma once

#include "ServerCell.h"
#include "ServerListViewController.h"
#include "SwarmlyteAppDelegate.h"
#include "TransmissionServerSettings.h"

#include "Security/MemoryCredentialStore.h"
#include "support/SlowCredentialStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class AddFileViewController;
class AddServerViewController;

namespace UIKit {
class NavigationController;
class Window;
}

// A server list screen on a documents folder of the test's own, shown as the application shows
// it: the root of a navigation controller in the key window, the application's delegate the
// real one, passwords in a memory store.
class ServerListTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new screen on the same documents folder (the one before it goes away first).
    void openScreen();
    std::string archivePath() const;
    QString folderPath(const QString& name) const { return m_folder.filePath(name); }

    static std::shared_ptr<TransmissionServerSettings> makeRecord(const std::string& name,
        const std::string& ip, const std::string& port, const std::string& pwd = {},
        const std::string& sslPwd = {});
    // Tap on Add, fill the form's record as the user's typing would, tap on Save.
    void addThroughForm(const TransmissionServerSettings& record);
    // A tap on the edit button of a row (in editing mode), as the window delivers it: the touch
    // is at the button.
    void tapEditButton(int row);
    // What the application does when it ends: the list saves.
    void postWillTerminate();
    // Servers A, B and C with passwords are added and saved; in the next run (`reopen` starts it
    // and waits for the store's answers) A is renamed "A2" with the password "a2-pw" on the form,
    // B is deleted, and the list is saved again.
    void addThreeThenEditFirstAndDeleteSecond(const std::function<void()>& reopen);
    // Passwords go to `store` from now on instead of the memory store.
    void useStore(std::unique_ptr<Security::CredentialStore> store);
    // From now on: a store holding what the memory store held, which answers only once released,
    // as a keychain that is slow to answer at start.
    SlowCredentialStore& useHeldStore();
    // From now on: the desktop's keychain store, on a session bus that is not there (it fails at
    // once); the bus comes back with the test's end.
    void useKeychainWithoutABus();

    void spin(int milliseconds);
    bool eventually(const std::function<bool()>& done, int timeoutMs = 5000);
    // Once the slide-in or slide-out of a modal screen is over.
    AddServerViewController* presentedForm();
    AddFileViewController* presentedAddFile();
    bool modalGone();

    int rowCount();
    ServerCell& cellAt(int row);
    bool labelShown() const;

    QTemporaryDir m_folder;
    QByteArray m_previousDataHome;
    QByteArray m_previousBus;
    std::unique_ptr<Security::CredentialStore> m_previousStore;
    Security::MemoryCredentialStore* m_store = nullptr;
    std::shared_ptr<SwarmlyteAppDelegate> m_appDelegate;
    std::shared_ptr<UIKit::Window> m_window;
    std::shared_ptr<UIKit::NavigationController> m_navigation;
    std::shared_ptr<ServerListViewController> m_screen;
    std::shared_ptr<UIKit::TableView> m_table;
};
