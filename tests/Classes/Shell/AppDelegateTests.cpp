/*
 * Drives SwarmlyteAppDelegate through launches and file hand-overs, then checks its folders, its
 * pending URL and its notifications. The fixture moves the delegate's paths under a temporary
 * folder and collects "addNewFile" posts, so a test acts on the delegate and then reads the disk,
 * the delegate's properties and m_posted. The application, the notification centre, the path root
 * and the umask are shared by the whole process, so TearDown has to undo each of them. The last
 * test does without the fixture and loads the real MainWindow interface instead.
 */
#include "Foundation/NotificationCenter.h"
#include "InfoViewController.h"
#include "InterfaceClasses.h"
#include "SwarmlyteAppDelegate.h"
#include "UIKit/Application.h"
#include "UIKit/InterfaceFile.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TabBarController.h"
#include "UIKit/TableViewController.h"
#include "UIKit/Window.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A delegate with its window and tab bar, its four places under a folder of the test's own, and
// every "addNewFile" written down.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The mask decides the mode of new folders: 0777 under 022 gives 0755, the mode expected
        // below. Setting it makes the result independent of the shell that starts the tests, and
        // umask() returns the old mask for TearDown.
        m_oldMask = umask(022);
        SwarmlyteAppDelegate::setFileSystemRoot(m_root.path().toStdString());
        // The parent of the application's folder is the system's, as on the device.
        QDir().mkpath(m_root.filePath("var/mobile/Library"));
        UIKit::Application::sharedApplication().reset();
        UIKit::Application::sharedApplication().setDelegate(m_delegate);
        m_delegate->setWindow(std::make_shared<UIKit::Window>());
        m_delegate->setTabBarController(std::make_shared<UIKit::TabBarController>());
        // The observer is registered under this fixture's address and its lambda writes to
        // m_posted, so it must be removed before the fixture is destroyed.
        Foundation::NotificationCenter::defaultCenter().addObserver(
            this, "addNewFile", [this](const Foundation::Notification& notification) {
                m_posted.push_back(notification);
            });
    }

    void TearDown() override
    {
        Foundation::NotificationCenter::defaultCenter().removeObserver(this);
        UIKit::Application::sharedApplication().reset();
        // The root belongs to the class and not to m_delegate. Left alone it would outlast the
        // temporary folder, which QTemporaryDir deletes together with the fixture.
        SwarmlyteAppDelegate::setFileSystemRoot("");
        umask(m_oldMask);
    }

    // Gives the permission bits including setuid, setgid and sticky, so 02755 does not pass for
    // 0755. A path that cannot be read gives 0, which fails the same comparison.
    static mode_t modeOf(const std::string& path)
    {
        struct stat status { };
        return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    // The checks are not fatal, so one run reports every folder that is wrong, with its path.
    void expectFoldersPrepared()
    {
        for (const std::string& folder : { SwarmlyteAppDelegate::libraryPath(),
                 SwarmlyteAppDelegate::documentsPath(), SwarmlyteAppDelegate::inboxPath() }) {
            EXPECT_TRUE(QDir(QString::fromStdString(folder)).exists()) << folder;
            EXPECT_EQ(modeOf(folder), 0755u) << folder;
        }
    }

    UIKit::Application& application() { return UIKit::Application::sharedApplication(); }

    QTemporaryDir m_root;
    mode_t m_oldMask = 0;
    std::shared_ptr<SwarmlyteAppDelegate> m_delegate = std::make_shared<SwarmlyteAppDelegate>();
    std::vector<Foundation::Notification> m_posted;
};

TEST_F(AppDelegateTest, ThePlacesLieUnderTheRoot)
{
    const std::string root = m_root.path().toStdString();
    EXPECT_EQ(
        SwarmlyteAppDelegate::executablePath(), root + "/Applications/Swarmlyte.app/Swarmlyte");
    EXPECT_EQ(
        SwarmlyteAppDelegate::inboxPath(), root + "/var/mobile/Library/Swarmlyte/Documents/Inbox");
    SwarmlyteAppDelegate::setFileSystemRoot("");
    EXPECT_EQ(SwarmlyteAppDelegate::documentsPath(), "/var/mobile/Library/Swarmlyte/Documents");
}

TEST_F(AppDelegateTest, LaunchWithAFileKeepsItPendingAndPostsNothing)
{
    Foundation::Value options;
    const auto url = Foundation::Value::url("file:///tmp/Inbox/ubuntu.torrent");
    options.set(UIKit::UIApplicationLaunchOptionsURLKey, url);
    EXPECT_TRUE(m_delegate->didFinishLaunchingWithOptions(application(), options));
    EXPECT_EQ(m_delegate->nFileURL(), url);
    // A launch stores the URL alone. Setting nFilePath and posting "addNewFile" belong to
    // openURL(), so whoever handles a file from launch has to look at nFileURL.
    EXPECT_EQ(m_delegate->nFilePath(), "");
    EXPECT_TRUE(m_posted.empty());
}

TEST_F(AppDelegateTest, LaunchPutsTheTabBarIntoTheKeyWindow)
{
    // An empty Value stands for a launch without options, which must leave no URL pending.
    EXPECT_TRUE(m_delegate->didFinishLaunchingWithOptions(application(), Foundation::Value()));
    EXPECT_FALSE(m_delegate->nFileURL());
    EXPECT_EQ(m_delegate->tabBarController()->view()->superview(), m_delegate->window().get());
    EXPECT_EQ(application().keyWindow(), m_delegate->window());
    EXPECT_TRUE(m_delegate->window()->widget()->isVisible());
    EXPECT_EQ(m_delegate->window()->widget()->windowTitle().toStdString(), "Swarmlyte");
}

TEST_F(AppDelegateTest, LaunchAndEveryHandOverPrepareTheFoldersExistingOrNot)
{
    // The executable is there with other permissions; the folders are not, then they are.
    const QString executable = QString::fromStdString(SwarmlyteAppDelegate::executablePath());
    // Opening a file for writing does not create its folder, so the folder comes first.
    QDir().mkpath(QFileInfo(executable).path());
    QFile file(executable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Starting from 0600 proves that the launch itself sets 0755.
    chmod(executable.toLocal8Bit().constData(), 0600);

    m_delegate->didFinishLaunchingWithOptions(application(), Foundation::Value());
    expectFoldersPrepared();
    EXPECT_EQ(modeOf(executable.toStdString()), 0755u);

    // The mode is spoilt again and the Inbox removed while its parent Documents stays, so
    // openURL() has to repair a half-prepared tree without help from the launch.
    chmod(executable.toLocal8Bit().constData(), 0600);
    QDir(QString::fromStdString(SwarmlyteAppDelegate::inboxPath())).removeRecursively();
    EXPECT_TRUE(
        m_delegate->openURL(application(), Foundation::Value::url("file:///a.torrent"), {}, {}));
    expectFoldersPrepared();
    EXPECT_EQ(modeOf(executable.toStdString()), 0755u);
    // This time everything exists already, which must not count as a failure.
    EXPECT_TRUE(
        m_delegate->openURL(application(), Foundation::Value::url("file:///b.torrent"), {}, {}));
    expectFoldersPrepared();
}

TEST_F(AppDelegateTest, AMissingParentChangesNothingAndReportsNothing)
{
    // This also takes away the var/mobile/Library that SetUp made. The delegate must not build the
    // missing parents itself, yet the hand-over still succeeds, keeps its URL and posts once.
    QDir(m_root.filePath("var")).removeRecursively();
    EXPECT_TRUE(
        m_delegate->openURL(application(), Foundation::Value::url("file:///a.torrent"), {}, {}));
    EXPECT_FALSE(QDir(m_root.filePath("var")).exists());
    EXPECT_EQ(m_delegate->nFileURL().text(), "file:///a.torrent");
    EXPECT_EQ(m_posted.size(), 1u);
}

TEST_F(AppDelegateTest, TwoHandOversLeaveTheSecondPendingAndPostTwice)
{
    m_delegate->didFinishLaunchingWithOptions(application(), Foundation::Value());
    const auto first = Foundation::Value::url(
        "file:///var/mobile/Library/Swarmlyte/Documents/Inbox/one.torrent");
    const auto second = Foundation::Value::url(
        "file:///var/mobile/Library/Swarmlyte/Documents/Inbox/two%20words.torrent");
    // One URL goes straight to the delegate and the other through the application, so both routes
    // are shown to end in a post.
    EXPECT_TRUE(
        m_delegate->openURL(application(), first, Foundation::Value("com.apple.mobilesafari"), {}));
    EXPECT_TRUE(application().handOver(second));
    // There is one pending slot and no queue, so the second URL replaces the first. nFilePath
    // receives the URL's text, which still carries the file: scheme.
    EXPECT_EQ(m_delegate->nFileURL(), second);
    EXPECT_EQ(m_delegate->nFilePath(), second.text());
    ASSERT_EQ(m_posted.size(), 2u);
    for (const auto& notification : m_posted) {
        // The notification carries neither the file nor its sender, so an observer has to fetch
        // the URL from the delegate.
        EXPECT_FALSE(notification.object) << "posted with no object";
        EXPECT_EQ(notification.sender, nullptr);
    }
}

TEST(MainWindowTest, SuppliesTheDelegateWindowAndBothTabs)
{
    // Registered before the load, because the interface file brings in classes of this program
    // such as SwarmlyteAppDelegate and InfoViewController.
    registerInterfaceClasses();
    UIKit::Application& application = UIKit::Application::sharedApplication();
    application.reset();
    const auto file = UIKit::InterfaceFile::load("MainWindow", application.asInterfaceObject());
    ASSERT_TRUE(file.ok()) << file.error();
    // The test creates no delegate of its own. The one found here was connected to the application
    // by loading the file.
    auto* delegate = dynamic_cast<SwarmlyteAppDelegate*>(application.delegate());
    ASSERT_NE(delegate, nullptr);
    ASSERT_TRUE(delegate->window());
    EXPECT_EQ(delegate->window()->frame(), UIKit::Rect(0, 0, 320, 480));
    const auto& tabs = delegate->tabBarController()->viewControllers();
    ASSERT_EQ(tabs.size(), 2u);

    const auto navigation = std::dynamic_pointer_cast<UIKit::NavigationController>(tabs[0]);
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->tabBarItem().title(), "Servers");
    EXPECT_TRUE(navigation->tabBarItem().image());
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    const auto servers
        = std::dynamic_pointer_cast<UIKit::TableViewController>(navigation->viewControllers()[0]);
    ASSERT_TRUE(servers);
    EXPECT_EQ(servers->title(), "Servers");
    EXPECT_TRUE(servers->tableView()->backgroundColor().isPattern());

    const auto info = std::dynamic_pointer_cast<InfoViewController>(tabs[1]);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tabBarItem().title(), "Info");
    // Both accessors must give the same table, so that the page set up by the interface file does
    // not end up with two.
    EXPECT_EQ(info->infoTableView(), info->tableView());
    // The shared application outlives this test, and without a fixture there is no TearDown to
    // reset it.
    application.reset();
}

} // namespace
