#include "ServerListTest.h"

#include "InterfaceClasses.h"

#include "Foundation/NotificationCenter.h"
#include "Security/CredentialStore.h"
#include "UIKit/Application.h"
#include "UIKit/InterfaceFile.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TabBarController.h"
#include "UIKit/TableView.h"

#include <QEventLoop>
#include <QTimer>

namespace {

using ServerListLaunchTest = ServerListTest;

// Answers like the desktop's keychain: each call waits for its answer in a nested event loop, in
// which the window goes on laying itself out.
class WaitingCredentialStore final : public Security::CredentialStore {
public:
    bool store(const std::string& account, const std::string& secret) override
    {
        wait();
        return m_memory.store(account, secret);
    }
    std::optional<std::string> find(const std::string& account) override
    {
        wait();
        return m_memory.find(account);
    }
    bool remove(const std::string& account) override
    {
        wait();
        return m_memory.remove(account);
    }
    bool isAvailable() const override { return true; }

private:
    static void wait()
    {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }

    Security::MemoryCredentialStore m_memory;
};

// The whole start-up path of the application, from the main interface file: servers saved in an
// earlier run are on screen as soon as the window shows.
TEST_F(ServerListLaunchTest, ServersSavedInAnEarlierRunShowWhenTheApplicationStarts)
{
    openScreen();
    addThroughForm(*makeRecord("Living room", "nas.local", "9091"));
    addThroughForm(*makeRecord("Seedbox", "seedbox.example.net", "443"));
    Foundation::NotificationCenter::defaultCenter().post(
        UIKit::UIApplicationWillTerminateNotification, &UIKit::Application::sharedApplication());
    m_screen.reset();
    m_navigation.reset();
    m_window.reset();
    UIKit::Application::sharedApplication().reset();
    const auto memoryStore = Security::CredentialStore::setCurrent(std::make_unique<WaitingCredentialStore>());

    registerInterfaceClasses();
    UIKit::Application& application = UIKit::Application::sharedApplication();
    const UIKit::InterfaceFile file = UIKit::InterfaceFile::load("MainWindow", application.asInterfaceObject());
    ASSERT_TRUE(file.ok()) << file.error();
    application.keepTopLevelObjects(file.objects());
    application.finishLaunching({});
    auto* delegate = dynamic_cast<SwarmlyteAppDelegate*>(application.delegate());
    ASSERT_NE(delegate, nullptr);
    const auto navigation = std::dynamic_pointer_cast<UIKit::NavigationController>(
        delegate->tabBarController()->viewControllers()[0]);
    ASSERT_TRUE(navigation);
    const auto servers = std::dynamic_pointer_cast<ServerListViewController>(navigation->viewControllers()[0]);
    ASSERT_TRUE(servers);
    spin(100);

    ASSERT_EQ(servers->serverSettingsList().size(), 2u);
    EXPECT_EQ(servers->tableView()->visibleCells().size(), 2u) << "the rows show what the archive held";
    EXPECT_TRUE(servers->noServersLabel()->isHidden());
    application.reset();
}

} // namespace
