#include "MouseDriver.h"

#include "UIKit/ScrollView.h"
#include "UIKit/ScrollViewDelegate.h"
#include "UIKit/TableView.h"
#include "UIKit/TableViewDataSource.h"
#include "UIKit/TableViewDelegate.h"

#include "Foundation/RunLoop.h"
#include "Foundation/Timer.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace UIKit;

namespace {

// The pull logic of the list screens, reduced to what it observes.
struct PullRecorder final : TableViewDataSource, TableViewDelegate {
    struct Report {
        double y;
        bool dragging;
    };
    std::vector<Report> scrolls;
    std::vector<double> dragEnds;
    int decelerationEnds = 0;
    bool insetOnRelease = false;
    int rows = 3;

    int numberOfRowsInSection(TableView&, int) override { return rows; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath&) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        return cell ? cell : std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
    }
    void scrollViewDidScroll(ScrollView& view) override { scrolls.push_back({ view.contentOffset().y, view.isDragging() }); }
    void scrollViewDidEndDragging(ScrollView& view, bool) override
    {
        dragEnds.push_back(view.contentOffset().y);
        if (insetOnRelease && view.contentOffset().y <= -65)
            View::animate(0.2, [&view] { view.setContentInset({ 60, 0, 0, 0 }); });
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { ++decelerationEnds; }
};

class PullTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_shared<View>(Rect(0, 0, 320, 480));
        table = std::make_shared<TableView>(Rect(0, 44, 320, 416));
        table->setDataSource(&recorder);
        table->setDelegate(&recorder);
        root->addSubview(table);
        root->widget()->show();
        table->layoutIfNeeded();
    }
    void TearDown() override
    {
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
        root->widget()->hide();
    }
    double lowest() const
    {
        double low = 0;
        for (const auto& report : recorder.scrolls)
            low = std::min(low, report.y);
        return low;
    }
    PullRecorder recorder;
    std::shared_ptr<View> root;
    std::shared_ptr<TableView> table;
};

TEST_F(PullTest, AMouseDragBeyondTheTopIsSeenBelowMinus65WhileDraggingThenSpringsBack)
{
    MouseDriver mouse(*root);
    // Starts over the first row's cell, which passes the press on to the table.
    mouse.drag({ 160, 60 }, { 160, 260 }, 20);
    ASSERT_FALSE(recorder.scrolls.empty());
    EXPECT_LT(lowest(), -65);
    EXPECT_TRUE(std::all_of(recorder.scrolls.begin(), recorder.scrolls.end(), [](const auto& r) { return r.dragging; }));
    ASSERT_EQ(recorder.dragEnds.size(), 1u);
    EXPECT_LT(recorder.dragEnds[0], -65);
    EXPECT_NEAR(recorder.dragEnds[0], -100, 1) << "the content follows at half the pointer's motion beyond the edge";
    EXPECT_FALSE(table->isDragging());
    waitSeconds(0.45);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(recorder.decelerationEnds, 1);
    EXPECT_FALSE(recorder.scrolls.back().dragging);
}

TEST_F(PullTest, AnInsetSetOnReleaseHoldsThePulledContentThereAndItsRemovalAnimatesBack)
{
    recorder.insetOnRelease = true;
    MouseDriver mouse(*root);
    mouse.drag({ 160, 60 }, { 160, 260 }, 20);
    waitSeconds(0.45);
    EXPECT_EQ(table->contentOffset().y, -60);
    View::animate(0.3, [&] { table->setContentInset({}); });
    waitSeconds(0.1);
    EXPECT_LT(table->contentOffset().y, 0);
    EXPECT_GT(table->contentOffset().y, -60);
    waitSeconds(0.35);
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(PullTest, TheWheelScrollsWithinTheEdgesOnly)
{
    recorder.rows = 30;
    table->reloadData();
    MouseDriver mouse(*root);
    mouse.wheel({ 160, 200 }, 120);
    EXPECT_EQ(table->contentOffset().y, 0) << "no pull by the wheel";
    mouse.wheel({ 160, 200 }, -120);
    EXPECT_EQ(table->contentOffset().y, 40);
    for (int turn = 0; turn < 100; ++turn)
        mouse.wheel({ 160, 200 }, -120);
    EXPECT_EQ(table->contentOffset().y, 30 * 44 - 416);
    EXPECT_TRUE(std::none_of(recorder.scrolls.begin(), recorder.scrolls.end(), [](const auto& r) { return r.dragging; }));
}

TEST_F(PullTest, AClickWithoutMotionScrollsNothing)
{
    MouseDriver mouse(*root);
    mouse.click({ 160, 60 });
    EXPECT_TRUE(recorder.scrolls.empty());
    EXPECT_TRUE(recorder.dragEnds.empty());
}

TEST(ScrollView, PagingComesToRestOnTheNearestPage)
{
    auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto strip = std::make_shared<ScrollView>(Rect(0, 0, 320, 60));
    strip->setContentSize({ 640, 60 });
    strip->setPagingEnabled(true);
    root->addSubview(strip);
    root->widget()->show();
    MouseDriver mouse(*root);
    mouse.drag({ 300, 30 }, { 100, 30 });
    waitSeconds(0.45);
    EXPECT_EQ(strip->contentOffset().x, 320);
    mouse.drag({ 100, 30 }, { 200, 30 });
    waitSeconds(0.45);
    EXPECT_EQ(strip->contentOffset().x, 320) << "less than half a page falls back";
    root->widget()->hide();
}

// Timers of the default mode wait while a drag is tracked and until the content has settled.
TEST_F(PullTest, ADefaultModeTimerWaitsOutTheDragAndTheSpringBackWhileACommonOneFires)
{
    int defaultFired = 0;
    int commonFired = 0;
    auto waiting = Foundation::Timer::scheduledTimer(0.05, true, [&] { ++defaultFired; }, Foundation::RunLoopMode::Default);
    auto common = Foundation::Timer::scheduledTimer(0.05, true, [&] { ++commonFired; });
    MouseDriver mouse(*root);
    mouse.press({ 160, 60 });
    waitSeconds(0.15);
    EXPECT_GE(defaultFired, 1) << "a press that has not moved yet tracks nothing";
    EXPECT_FALSE(Foundation::RunLoop::isTracking());
    mouse.moveTo({ 160, 160 });
    ASSERT_TRUE(table->isDragging());
    EXPECT_TRUE(Foundation::RunLoop::isTracking());
    const int firedBefore = defaultFired;
    const int commonBefore = commonFired;
    waitSeconds(0.3);
    EXPECT_EQ(defaultFired, firedBefore);
    EXPECT_GE(commonFired, commonBefore + 3);
    mouse.release({ 160, 160 });
    EXPECT_TRUE(Foundation::RunLoop::isTracking()) << "the content springs back from the pull";
    waitSeconds(0.1);
    EXPECT_EQ(defaultFired, firedBefore);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.decelerationEnds == 1; }));
    EXPECT_FALSE(Foundation::RunLoop::isTracking());
    EXPECT_TRUE(QTest::qWaitFor([&] { return defaultFired > firedBefore; }, 30)) << "at once";
}

TEST_F(PullTest, ADragWithinTheEdgesTracksUntilTheRelease)
{
    recorder.rows = 30;
    table->reloadData();
    int fired = 0;
    auto waiting = Foundation::Timer::scheduledTimer(0.05, true, [&] { ++fired; }, Foundation::RunLoopMode::Default);
    MouseDriver mouse(*root);
    mouse.press({ 160, 300 });
    mouse.moveTo({ 160, 200 });
    waitSeconds(0.2);
    EXPECT_EQ(fired, 0);
    mouse.release({ 160, 200 });
    EXPECT_FALSE(Foundation::RunLoop::isTracking()) << "nothing to settle";
    EXPECT_EQ(recorder.decelerationEnds, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired >= 1; }, 30));
}

TEST(ScrollViewTracking, AScrollViewDestroyedWhileDraggedEndsTheTracking)
{
    auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 320, 200));
    scroll->setContentSize({ 320, 800 });
    root->addSubview(scroll);
    root->widget()->show();
    MouseDriver mouse(*root);
    mouse.press({ 100, 150 });
    mouse.moveTo({ 100, 50 });
    EXPECT_TRUE(Foundation::RunLoop::isTracking());
    scroll->removeFromSuperview();
    scroll.reset();
    EXPECT_FALSE(Foundation::RunLoop::isTracking());
    root->widget()->hide();
}

} // namespace
