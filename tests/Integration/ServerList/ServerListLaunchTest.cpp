/*
 * Plays two runs of the application in one process. The first saves two servers and is torn down;
 * the second starts from the main interface file with a credential store that holds back its
 * answers. The list is examined once while the store is held and again after `store.release()`, so
 * the order of these steps is what the test is about.
 */
#include "ServerListTest.h"

#include "InterfaceClasses.h"

#include "Foundation/NotificationCenter.h"
#include "Security/CredentialStore.h"
#include "UIKit/Application.h"
#include "UIKit/InterfaceFile.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TabBarController.h"
#include "UIKit/TableView.h"
#include "UIKit/Window.h"

#include <QWidget>

namespace {

using ServerListLaunchTest = ServerListTest;

// The whole start-up path of the application, from the main interface file: servers saved in an
// earlier run are on screen as soon as the window shows, while the keychain has not answered yet;
// their passwords are filled in when it does.
TEST_F(ServerListLaunchTest, ServersShowAtOnceAndTheirPasswordsFollowWhenTheStoreAnswers)
{
    openScreen();
    addThroughForm(*makeRecord("Living room", "nas.local", "9091", "living-room-pw"));
    addThroughForm(*makeRecord("Seedbox", "seedbox.example.net", "443", "", "seedbox-tls-pw"));
    Foundation::NotificationCenter::defaultCenter().post(
        UIKit::UIApplicationWillTerminateNotification, &UIKit::Application::sharedApplication());
    // Everything the first run had on screen goes before the shared application is reset, so the
    // second run's list has to come from the archive.
    m_screen.reset();
    m_navigation.reset();
    m_window.reset();
    UIKit::Application::sharedApplication().reset();
    // Must be in place before the launch below; a store that answered at once could fill in the
    // passwords before the pending state is checked.
    SlowCredentialStore& store = useHeldStore();

    // Comes before the load, which has to create the application's own classes from the interface
    // file.
    registerInterfaceClasses();
    UIKit::Application& application = UIKit::Application::sharedApplication();
    const UIKit::InterfaceFile file
        = UIKit::InterfaceFile::load("MainWindow", application.asInterfaceObject());
    ASSERT_TRUE(file.ok()) << file.error();
    application.keepTopLevelObjects(file.objects());
    application.finishLaunching({});
    auto* delegate = dynamic_cast<SwarmlyteAppDelegate*>(application.delegate());
    ASSERT_NE(delegate, nullptr);
    const auto navigation = std::dynamic_pointer_cast<UIKit::NavigationController>(
        delegate->tabBarController()->viewControllers()[0]);
    ASSERT_TRUE(navigation);
    const auto servers
        = std::dynamic_pointer_cast<ServerListViewController>(navigation->viewControllers()[0]);
    ASSERT_TRUE(servers);
    // Gives the event loop time to show the window and its rows. The store is still held, so this
    // wait cannot let the passwords in.
    spin(100);

    EXPECT_TRUE(delegate->window()->widget()->isVisible());
    ASSERT_EQ(servers->serverSettingsList().size(), 2u);
    EXPECT_EQ(servers->tableView()->visibleCells().size(), 2u)
        << "the rows show what the archive held";
    EXPECT_TRUE(servers->noServersLabel()->isHidden());
    const auto& list = servers->serverSettingsList();
    EXPECT_TRUE(store.hasPendingJobs()) << "nothing waited for the keychain";
    // A password that is still awaited is absent, which differs from an empty one: the second
    // server was saved with an empty password and must end up with empty text, not with nothing.
    EXPECT_TRUE(list[0]->passwordsPending());
    EXPECT_TRUE(list[0]->pwd().isAbsent());

    store.release();
    // Both records are waited for, since one having its passwords does not show that the other has
    // them too.
    ASSERT_TRUE(
        eventually([&] { return !list[0]->passwordsPending() && !list[1]->passwordsPending(); }));
    EXPECT_EQ(list[0]->pwd().text(), "living-room-pw");
    EXPECT_EQ(list[1]->sslPwd().text(), "seedbox-tls-pw");
    EXPECT_TRUE(list[1]->pwd().isText()) << "an empty password is kept as the empty text";
    application.reset();
}

} // namespace
