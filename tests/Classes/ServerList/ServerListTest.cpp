/*
 * Builds and takes down the surroundings in which a server list screen can run for real, and gives
 * tests the steps a user would take on it. SetUp redirects the data folder, the credential store
 * and the application's delegate. openScreen then builds table, screen, navigation controller and
 * window, and the other helpers need it to have run. Whatever a tap starts finishes in the Qt
 * event loop, so helpers that wait for a modal screen go through eventually, which turns the loop
 * in short steps. TearDown lets animations end, drops the views and puts the environment back.
 */
#include "ServerListTest.h"

#include "AddFileViewController.h"
#include "AddServerViewController.h"

#include "Foundation/NotificationCenter.h"
#include "Security/KeychainCredentialStore.h"
#include "UIKit/Application.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Button.h"
#include "UIKit/Event.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TableView.h"
#include "UIKit/Window.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>

void ServerListTest::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing. TearDown relies on that difference to choose between removing and restoring.
    m_previousDataHome = qgetenv("XDG_DATA_HOME");
    m_previousBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_DATA_HOME", m_folder.filePath("data").toLocal8Bit());
    auto store = std::make_unique<Security::MemoryCredentialStore>();
    // The plain pointer is taken before ownership moves to setCurrent, which hands back the store
    // that was in place until then.
    m_store = store.get();
    m_previousStore = Security::CredentialStore::setCurrent(std::move(store));
    UIKit::Application::sharedApplication().reset();
    m_appDelegate = std::make_shared<SwarmlyteAppDelegate>();
    UIKit::Application::sharedApplication().setDelegate(m_appDelegate);
}

void ServerListTest::TearDown()
{
    // Slides and fades still under way hold the views they move.
    spin(400);
    // These calls drop only the fixture's share. The navigation controller was built with the
    // screen, so the screen may live on until that is released too.
    m_screen.reset();
    m_navigation.reset();
    m_table.reset();
    m_window.reset();
    UIKit::Application::sharedApplication().reset();
    m_appDelegate.reset();
    // The store the test used is returned here and destroyed at once, so this comes after the
    // screen and the delegate have been let go.
    Security::CredentialStore::setCurrent(std::move(m_previousStore));
    for (const auto& [name, previous] : { std::pair { "XDG_DATA_HOME", m_previousDataHome },
             std::pair { "DBUS_SESSION_BUS_ADDRESS", m_previousBus } }) {
        if (previous.isNull())
            qunsetenv(name);
        else
            qputenv(name, previous);
    }
}

void ServerListTest::openScreen()
{
    m_screen.reset();
    m_navigation.reset();
    m_window.reset();
    m_screen = std::make_shared<ServerListViewController>();
    // As the main interface file makes it: 60-point rows, the table also the outlet.
    m_table = std::make_shared<UIKit::TableView>(UIKit::Rect(0, 0, 320, 387));
    m_table->setRowHeight(60);
    // The table is handed over before the navigation controller and window exist, so the screen
    // has it by the time it is shown.
    m_screen->setTableView(m_table);
    m_screen->setServerListTableView(m_table);
    m_navigation = std::make_shared<UIKit::NavigationController>(m_screen);
    m_window = std::make_shared<UIKit::Window>(UIKit::Rect(0, 0, 320, 480));
    m_window->addSubview(m_navigation->view());
    m_window->makeKeyAndVisible();
    // Layout is forced now so that cells can be examined straight away, without a turn of the
    // event loop.
    m_window->layoutIfNeeded();
    m_table->layoutIfNeeded();
}

std::string ServerListTest::archivePath() const
{
    // "data" is the folder SetUp put into XDG_DATA_HOME, so the two have to change together.
    return m_folder.filePath("data/Swarmlyte/tssdataarchive.plist").toStdString();
}

std::shared_ptr<TransmissionServerSettings> ServerListTest::makeRecord(const std::string& name,
    const std::string& ip, const std::string& port, const std::string& pwd,
    const std::string& sslPwd)
{
    auto record = std::make_shared<TransmissionServerSettings>();
    // Defaults go in first and the arguments over them, so fields not passed here, such as the
    // user, keep their default. A password left out is set to an empty text.
    record->clearSettings();
    record->setDefaults();
    record->setName(name);
    record->setIp(ip);
    record->setPort(port);
    record->setPwd(pwd);
    record->setSslPwd(sslPwd);
    return record;
}

// Only name, address, port, user and the two passwords are carried over; the other fields stay as
// the form has them. A failed ASSERT leaves this helper but not the calling test.
void ServerListTest::addThroughForm(const TransmissionServerSettings& record)
{
    m_screen->navigationItem().rightBarButtonItem()->performAction();
    AddServerViewController* form = presentedForm();
    ASSERT_TRUE(form);
    TransmissionServerSettings& working = *form->nSettings();
    // Before anything is filled in, the form must already hold texts in rows 0 to 9; row 6 is
    // exempt.
    for (int row = 0; row <= 9; ++row)
        ASSERT_TRUE(row == 6 || working.valueForRow(row).isText()) << "row " << row;
    working.setName(record.name());
    working.setIp(record.ip());
    working.setPort(record.port());
    working.setUser(record.user());
    working.setPwd(record.pwd());
    working.setSslPwd(record.sslPwd());
    form->saveServer();
    // Without this wait a following presentedForm could find the outgoing form still on show.
    ASSERT_TRUE(modalGone());
}

void ServerListTest::tapEditButton(int row)
{
    auto* button = dynamic_cast<UIKit::Button*>(cellAt(row).editingAccessoryView());
    ASSERT_TRUE(button);
    // The centre is in the button's own coordinates. Converting with a null view gives window
    // coordinates, which match the root view the touch is reported on.
    const UIKit::Point center { button->bounds().midX(), button->bounds().midY() };
    const UIKit::Event event(
        { UIKit::Touch(button->rootView(), button->convertPointToView(center, nullptr)) });
    button->sendActionsForControlEvents(UIKit::ControlEvent::TouchUpInside, event);
}

void ServerListTest::postWillTerminate()
{
    Foundation::NotificationCenter::defaultCenter().post(
        UIKit::UIApplicationWillTerminateNotification, &UIKit::Application::sharedApplication());
}

void ServerListTest::addThreeThenEditFirstAndDeleteSecond(const std::function<void()>& reopen)
{
    openScreen();
    addThroughForm(*makeRecord("A", "a", "1", "a-pw", "a-tls"));
    addThroughForm(*makeRecord("B", "b", "2", "b-pw", "b-tls"));
    addThroughForm(*makeRecord("C", "c", "3", "c-pw", "c-tls"));
    postWillTerminate();

    reopen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 3u);
    m_screen->toggleEdit();
    tapEditButton(0);
    AddServerViewController* form = presentedForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->nSettings()->pwd().text(), "a-pw") << "the form shows the stored password";
    form->nSettings()->setName("A2");
    form->nSettings()->setPwd("a2-pw");
    form->saveServer();
    ASSERT_TRUE(modalGone());
    // Row 1 is B, as the rows follow the order in which the forms were saved.
    m_table->deleteConfirmed(cellAt(1));
    postWillTerminate();
}

void ServerListTest::useStore(std::unique_ptr<Security::CredentialStore> store)
{
    Security::CredentialStore::setCurrent(std::move(store));
    // The memory store is destroyed when it is replaced, so the pointer to it must not outlive the
    // call.
    m_store = nullptr;
}

SlowCredentialStore& ServerListTest::useHeldStore()
{
    // The secrets are read before useStore destroys the memory store. This can therefore be called
    // only while m_store is set, not after another use... call.
    auto held = std::make_unique<SlowCredentialStore>(
        SlowCredentialStore::untilReleased, m_store->secrets());
    SlowCredentialStore& store = *held;
    useStore(std::move(held));
    return store;
}

void ServerListTest::useKeychainWithoutABus()
{
    // The address is in place before the keychain store is built, so the store cannot start out on
    // the real bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/swarmlyte-no-bus");
    useStore(std::make_unique<Security::KeychainCredentialStore>());
}

void ServerListTest::spin(int milliseconds)
{
    // A nested event loop lets timers, animations and queued events run meanwhile, which a plain
    // sleep would hold up.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool ServerListTest::eventually(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tried before any waiting, so one that already holds returns at once. The
    // time limit is looked at only after a failed try.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        spin(10);
    }
    return true;
}

AddServerViewController* ServerListTest::presentedForm()
{
    if (!eventually([this] {
            return m_navigation->modalViewController()
                && m_navigation->modalViewController()->isVisible();
        }))
        return nullptr;
    // The result is null both when no modal screen appears in time and when the one that appears
    // is of another class.
    return dynamic_cast<AddServerViewController*>(m_navigation->modalViewController().get());
}

AddFileViewController* ServerListTest::presentedAddFile()
{
    if (!eventually([this] {
            return m_navigation->modalViewController()
                && m_navigation->modalViewController()->isVisible();
        }))
        return nullptr;
    return dynamic_cast<AddFileViewController*>(m_navigation->modalViewController().get());
}

bool ServerListTest::modalGone()
{
    // Both halves are needed: the modal screen is gone and the list's navigation controller is
    // visible again.
    return eventually(
        [this] { return !m_navigation->modalViewController() && m_navigation->isVisible(); });
}

int ServerListTest::rowCount()
{
    return m_table->numberOfRowsInSection(0);
}

ServerCell& ServerListTest::cellAt(int row)
{
    // Pending layout is done first so that a reload or deletion just made is reflected in the
    // cells. The reference returned is good only as long as the table keeps that cell.
    m_table->layoutIfNeeded();
    const auto cell = std::dynamic_pointer_cast<ServerCell>(
        m_table->cellForRowAtIndexPath(UIKit::IndexPath::indexPathForRow(row, 0)));
    if (!cell)
        throw std::runtime_error("no server cell in sight for row " + std::to_string(row));
    return *cell;
}

bool ServerListTest::labelShown() const
{
    const auto& label = m_screen->noServersLabel();
    // A label that exists but is hidden, or sits outside the table, counts as not shown.
    return label && !label->isHidden() && label->superview() == m_table.get();
}
