/*
 * Pulls a table down with the mouse and follows the refresh header through its states: pull,
 * release and refreshing. A test presses, drags to chosen content offsets and releases, then reads
 * the header state, the controller's reloading flag and the table's inset. The state changes are
 * checked at once, while movements that are animated are awaited by spinning the event loop. A
 * reload lasts until dataSourceDidFinishLoadingNewData() is called, so a test that wants it over
 * has to call that itself.
 */
#include "PullToRefreshTableViewController.h"
#include "UIKit/Application.h"
#include "UIKit/Window.h"
#include "Views/PullToRefreshHeaderView.h"
#include "support/Mouse.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

class CountingController final : public PullToRefreshTableViewController {
public:
    // Counts the call and loads nothing, so the controller stays in its reloading state until the
    // test ends it.
    void reloadTableViewDataSource() override { ++reloads; }
    int reloads = 0;
};

// A fixed wait, for the case where the test expects nothing to change and so has no condition to
// wait for.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(450, &loop, &QEventLoop::quit);
    loop.exec();
}

// Spins the event loop until `condition` holds, for a few seconds at most: animations run late on
// a busy machine.
bool eventually(const std::function<bool()>& condition)
{
    // Up to 150 rounds of 20 ms. The condition is tested before the first wait, so one that
    // already holds costs no time.
    for (int waited = 0; !condition() && waited < 3000; waited += 20) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

// A pull-to-refresh table in a window; the mouse pulls it down from y = 100 of the window. Beyond
// the top the table follows at half the mouse's motion, so pulling 2d points from rest moves the
// offset d points up.
template <class Controller> class PullTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIKit::Application::sharedApplication().reset();
        m_controller->setView(std::make_shared<UIKit::TableView>(UIKit::Rect(0, 0, 320, 400)));
        m_window->addSubview(m_controller->view());
        m_window->makeKeyAndVisible();
        m_controller->tableView()->layoutIfNeeded();
    }
    void TearDown() override { UIKit::Application::sharedApplication().reset(); }

    UIKit::TableView& table() { return *m_controller->tableView(); }
    int state() { return m_controller->refreshHeaderView()->state(); }
    double offset() { return table().contentOffset().y; }

    // From rest at the top (the offset is the table's lowest).
    void beginPull()
    {
        // Must be read before the drag, since pointFor() measures from it. After a reload starts
        // the table rests at -60 and not at 0, so every new pull needs its own beginPull().
        m_startOffset = offset();
        pressMouse(*m_window, { 160, 100 });
    }
    // Drags so that the content offset becomes `y`.
    void dragTo(double y) { moveMouse(*m_window, pointFor(y)); }
    void release(double y) { releaseMouse(*m_window, pointFor(y)); }
    // Doubles the distance because the table follows at half speed. From rest at 0, offset -65
    // needs the mouse at y = 100 + 2 * 65 = 230; from rest at -60, offset -160 needs y = 300.
    UIKit::Point pointFor(double y) const { return { 160, 100 + 2 * (m_startOffset - y) }; }

    std::shared_ptr<Controller> m_controller = std::make_shared<Controller>();
    std::shared_ptr<UIKit::Window> m_window = std::make_shared<UIKit::Window>();
    double m_startOffset = 0;
};

using PullToRefreshTest = PullTest<CountingController>;
using PlainPullToRefreshTest = PullTest<PullToRefreshTableViewController>;

TEST_F(PullToRefreshTest, TheHeaderLiesAboveTheFirstRowInStateOne)
{
    const auto* header = m_controller->refreshHeaderView();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->superview(), &table());
    // As tall as the table and ending at y = 0, so it is out of sight at rest and still fills the
    // gap during a long pull.
    EXPECT_EQ(header->frame(), UIKit::Rect(0, -400, 320, 400));
    EXPECT_EQ(header->state(), Views::PullToRefreshHeaderView::kPullToRefresh);
    EXPECT_EQ(header->bottomBorderThickness(), 1);
    EXPECT_TRUE(header->backgroundColor().isPattern());
    EXPECT_TRUE(table().showsVerticalScrollIndicator());
    EXPECT_FALSE(m_controller->isReloading());
    EXPECT_EQ(table().numberOfSections(), 1);
    EXPECT_EQ(table().numberOfRowsInSection(0), 1);
}

TEST_F(PullToRefreshTest, ExactlyMinus65IsNotFarEnoughToArmButLettingGoThereReloads)
{
    beginPull();
    // The two limits differ at the edge: arming needs an offset below -65, while letting go
    // reloads at -65 as well. The header therefore goes straight from the pull state to
    // refreshing.
    dragTo(-65);
    ASSERT_EQ(offset(), -65);
    EXPECT_EQ(state(), Views::PullToRefreshHeaderView::kPullToRefresh);
    release(-65);
    EXPECT_EQ(m_controller->reloads, 1);
    EXPECT_TRUE(m_controller->isReloading());
    EXPECT_EQ(state(), Views::PullToRefreshHeaderView::kRefreshing);
    // A top inset of 60 moves the resting offset to -60, which keeps the lowest 60 points of the
    // header visible during the reload.
    EXPECT_TRUE(eventually([&] {
        return table().contentInset() == UIKit::EdgeInsets { 60, 0, 0, 0 } && offset() == -60;
    })) << "the header stays in view, at "
        << offset();

    // While the reload runs, pulling changes nothing and letting go starts no second one.
    beginPull();
    // Far beyond -65, so only the running reload can hold back a second one.
    dragTo(-160);
    ASSERT_EQ(offset(), -160);
    EXPECT_EQ(state(), Views::PullToRefreshHeaderView::kRefreshing);
    release(-160);
    EXPECT_EQ(m_controller->reloads, 1);
    // Lets the spring-back from -160 run out before the reload is ended.
    settle();

    m_controller->dataSourceDidFinishLoadingNewData();
    EXPECT_FALSE(m_controller->isReloading());
    EXPECT_EQ(state(), Views::PullToRefreshHeaderView::kPullToRefresh);
    EXPECT_TRUE(eventually([&] { return table().contentInset() == UIKit::EdgeInsets {}; }));
}

TEST_F(PullToRefreshTest, PullingPastMinus65ArmsAndComingBackDisarms)
{
    beginPull();
    dragTo(-66);
    EXPECT_EQ(state(), Views::PullToRefreshHeaderView::kReleaseToRefresh);
    // Arming and disarming leave a gap: at exactly -65 the header keeps the state it had, so it
    // stays armed here although the same offset did not arm it above.
    dragTo(-65);
    ASSERT_EQ(offset(), -65);
    EXPECT_EQ(state(), Views::PullToRefreshHeaderView::kReleaseToRefresh)
        << "-65 itself does not disarm";
    dragTo(-40);
    ASSERT_EQ(offset(), -40);
    EXPECT_EQ(state(), Views::PullToRefreshHeaderView::kPullToRefresh);
    release(-40);
    EXPECT_EQ(m_controller->reloads, 0);
    EXPECT_FALSE(m_controller->isReloading());
    EXPECT_TRUE(eventually([&] { return offset() == 0; }))
        << "the table springs back, to " << offset();
}

TEST_F(PlainPullToRefreshTest, WithoutAnOverrideAPullOnlyLogsAndStaysRefreshing)
{
    beginPull();
    dragTo(-80);
    ::testing::internal::CaptureStderr();
    // The base class's reload method runs during the release, so capturing around this one call is
    // enough to catch its message.
    release(-80);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Please override reloadTableViewDataSource"), std::string::npos) << log;
    EXPECT_TRUE(eventually([&] { return table().contentInset().top == 60; }));
    // Nothing reports the end of loading, so the inset, the state and the flag all stay. A
    // subclass has to override the reload method and also finish the load.
    EXPECT_EQ(state(), Views::PullToRefreshHeaderView::kRefreshing);
    EXPECT_TRUE(m_controller->isReloading());
}

} // namespace
