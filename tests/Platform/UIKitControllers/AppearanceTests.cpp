/*
 * Checks which appearance callbacks screens get, and in what order, when navigation, modal and tab
 * containers switch between them. The recording controllers append "name.callback" entries to one
 * log owned by the fixture. A test makes a move and then calls take, which lets transitions
 * finish, hands over the entries and leaves the log empty for the next step. The application
 * object is shared between tests, so the fixture resets it before and after each one.
 */
#include "UIKit/Application.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TabBarController.h"
#include "UIKit/Window.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Writes down every callback it gets, and whether it still had a navigation controller then.
class RecordingController final : public UIKit::ViewController {
public:
    RecordingController(std::string name, Log& log)
        : m_name(std::move(name))
        , m_log(log)
    {
        // The name parameter has been moved from by now, so the member is used.
        setTitle(m_name);
    }

    void viewDidLoad() override { record("viewDidLoad"); }
    void viewWillAppear(bool) override { record("viewWillAppear"); }
    void viewDidAppear(bool) override { record("viewDidAppear"); }
    void viewWillDisappear(bool) override
    {
        record("viewWillDisappear");
        // Read inside the callback, because a popped screen must still belong to its container
        // here, although it has none once the pop is over.
        hadNavigationControllerWhileLeaving = navigationController() != nullptr;
    }
    void viewDidDisappear(bool) override { record("viewDidDisappear"); }

    bool hadNavigationControllerWhileLeaving = false;

private:
    void record(const char* callback) { m_log.push_back(m_name + "." + callback); }

    std::string m_name;
    Log& m_log;
};

// Runs the event loop for 600 ms. A plain sleep would block the timers and events that the
// animated transitions depend on.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
}

class AppearanceTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        UIKit::Application::sharedApplication().reset();
        // Created after the reset, so it joins a fresh application state.
        m_window = std::make_shared<UIKit::Window>();
    }
    void TearDown() override { UIKit::Application::sharedApplication().reset(); }

    std::shared_ptr<RecordingController> make(const std::string& name)
    {
        return std::make_shared<RecordingController>(name, m_log);
    }

    // `root` in a navigation controller in the window, on screen.
    std::shared_ptr<UIKit::NavigationController> showInNavigation(
        const std::shared_ptr<RecordingController>& root)
    {
        auto navigation = std::make_shared<UIKit::NavigationController>(root);
        // The window is given only the view; the caller holds the controller through the returned
        // pointer.
        m_window->addSubview(navigation->view());
        m_window->makeKeyAndVisible();
        return navigation;
    }

    // The log since the last call; animated transitions have finished by then.
    Log take()
    {
        // Waiting comes first, or the did-callbacks of a running transition would slip into the
        // next call's entries.
        settle();
        Log taken;
        taken.swap(m_log);
        return taken;
    }

    // Controllers write here through a reference. Declared before m_window, the log is destroyed
    // after it and is still there for a callback made while the window goes.
    Log m_log;
    std::shared_ptr<UIKit::Window> m_window;
};

TEST_P(AppearanceTest, PushAndPopTellBothScreensInThePlatformsOrder)
{
    const bool animated = GetParam();
    const auto a = make("A");
    const auto navigation = showInNavigation(a);
    EXPECT_EQ(take(), (Log { "A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear" }));

    const auto b = make("B");
    navigation->pushViewController(b, animated);
    if (animated) {
        // Reads the log directly, since take would run the event loop and let the slide finish.
        // Nothing is removed, so the next check lists these three entries again.
        EXPECT_EQ(m_log, (Log { "B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear" }))
            << "did-callbacks come after the slide";
    }
    EXPECT_EQ(take(),
        (Log { "B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear",
            "B.viewDidAppear" }));
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_FALSE(a->view()->superview()) << "the covered screen's view left the screen";
    // The navigation bar takes the top 44 of the window's 480, which leaves 436.
    EXPECT_EQ(b->view()->frame(), UIKit::Rect(0, 44, 320, 436));

    EXPECT_EQ(navigation->popViewControllerAnimated(animated), b);
    // There is no second "A.viewDidLoad": the covered screen kept its loaded view.
    EXPECT_EQ(take(),
        (Log {
            "B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear" }));
    EXPECT_TRUE(b->hadNavigationControllerWhileLeaving);
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_FALSE(b->view()->superview());
    EXPECT_EQ(navigation->popViewControllerAnimated(animated), nullptr) << "the root stays";
    EXPECT_TRUE(take().empty());
}

TEST_P(AppearanceTest, AModalScreenCoversAndUncoversThePresenter)
{
    const bool animated = GetParam();
    const auto a = make("A");
    const auto navigation = showInNavigation(a);
    // Throws away the callbacks of the first showing, so the loop starts with an empty log.
    take();

    // Dismissed by the modal screen itself, then by the screen that asked for it (the container
    // presented on its behalf).
    for (const bool byPresenter : { false, true }) {
        SCOPED_TRACE(byPresenter ? "dismissed by the presenter" : "dismissed by the modal screen");
        // A new controller for each round, so loading its view is logged both times.
        const auto modal = make("M");
        a->presentModalViewController(modal, animated);
        EXPECT_EQ(take(),
            (Log { "M.viewDidLoad", "A.viewWillDisappear", "M.viewWillAppear", "A.viewDidDisappear",
                "M.viewDidAppear" }));
        EXPECT_EQ(navigation->modalViewController(), modal) << "the root-most screen presents";
        EXPECT_EQ(modal->view()->superview(), m_window.get());
        // The modal view covers the whole window, navigation bar included, so neither the 44
        // offset nor the 436 height applies.
        EXPECT_EQ(modal->view()->frame(), UIKit::Rect(0, 0, 320, 480));

        (byPresenter ? static_cast<UIKit::ViewController&>(*a) : *modal)
            .dismissModalViewController(animated);
        EXPECT_EQ(take(),
            (Log { "M.viewWillDisappear", "A.viewWillAppear", "M.viewDidDisappear",
                "A.viewDidAppear" }));
        EXPECT_EQ(navigation->modalViewController(), nullptr);
        EXPECT_FALSE(modal->view()->superview());
        EXPECT_FALSE(navigation->view()->isHidden());
    }
}

INSTANTIATE_TEST_SUITE_P(AnimatedOrNot, AppearanceTest, ::testing::Bool());

// Uses the same fixture but runs once, without a parameter, so GetParam must not be called here.
TEST_F(AppearanceTest, SwitchingTabsTellsTheTabsScreens)
{
    const auto a = make("A");
    const auto b = make("B");
    const auto tabs = std::make_shared<UIKit::TabBarController>();
    tabs->setViewControllers({ a, b });
    m_window->addSubview(tabs->view());
    m_window->makeKeyAndVisible();
    // B is absent: a tab's view is not loaded until the tab is selected.
    EXPECT_EQ(take(), (Log { "A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear" }));

    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(),
        (Log { "B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear",
            "B.viewDidAppear" }));
    // The view starts at the top, and 480 - 431 = 49 is left at the bottom for the tab bar.
    EXPECT_EQ(b->view()->frame(), UIKit::Rect(0, 0, 320, 431));
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(take().empty()) << "selecting the selected tab changes nothing";
}

TEST_F(AppearanceTest, ScreensOffTheWindowHearNothing)
{
    const auto a = make("A");
    const auto navigation = std::make_shared<UIKit::NavigationController>(a);
    // Called for its effect alone: it loads the container's view and A's with it. The view never
    // joins a window, so loading is all that A and B may report.
    navigation->view();
    navigation->pushViewController(make("B"), false);
    EXPECT_EQ(take(), (Log { "A.viewDidLoad", "B.viewDidLoad" }));
}

} // namespace
