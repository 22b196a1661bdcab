/*
 * Drives scroll views and tables with simulated mouse input and checks the offsets they reach,
 * what they report to their delegates and how they affect timers. Two recorders serve as
 * delegates: one for the table of the PullTest fixture and one for plain scroll views. A gesture
 * changes the offset at once, while springing back, paging and animation need the event loop, so
 * tests wait after a release before they check where the content rests. Run loop tracking is
 * shared state: it starts when a drag moves and ends when the content has settled or the scroll
 * view is gone.
 */
#include "MouseDriver.h"
#include "Rendering.h"

#include "UIKit/Button.h"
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
    // Both values are taken at the moment of the report, because the view has moved on by the time
    // a test looks.
    struct Report {
        double y;
        bool dragging;
    };
    std::vector<Report> scrolls;
    std::vector<double> dragEnds;
    int decelerationEnds = 0;
    bool insetOnRelease = false;
    // Three rows of 44 points are shorter than the 416 point table, so by default any drag goes
    // beyond an edge. Tests of ordinary scrolling set 30.
    int rows = 3;

    int numberOfRowsInSection(TableView&, int) override { return rows; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(
        TableView& table, const IndexPath&) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        return cell ? cell : std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
    }
    void scrollViewDidScroll(ScrollView& view) override
    {
        scrolls.push_back({ view.contentOffset().y, view.isDragging() });
    }
    void scrollViewDidEndDragging(ScrollView& view, bool) override
    {
        dragEnds.push_back(view.contentOffset().y);
        // Content pulled at least 65 points gets an inset of 60 at the top while the release is
        // still being handled, so it comes to rest at -60 instead of 0.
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
        // The table gets plain pointers to the recorder, and TearDown() takes them back before the
        // fixture goes.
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
        // Starting from 0 means that a table that was never pulled gives 0, even without a report.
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
    // The event loop has not run since the release, so no step of the spring back is among the
    // reports yet.
    EXPECT_TRUE(std::all_of(recorder.scrolls.begin(), recorder.scrolls.end(),
        [](const auto& r) { return r.dragging; }));
    ASSERT_EQ(recorder.dragEnds.size(), 1u);
    EXPECT_LT(recorder.dragEnds[0], -65);
    // The pointer moved 200 points down, and half of that is 100.
    EXPECT_NEAR(recorder.dragEnds[0], -100, 1)
        << "the content follows at half the pointer's motion beyond the edge";
    EXPECT_FALSE(table->isDragging());
    // Runs the event loop long enough for the spring back to end.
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
    // The pull reached -100, past the recorder's limit of -65, so the inset was set and the
    // content stopped at it.
    EXPECT_EQ(table->contentOffset().y, -60);
    View::animate(0.3, [&] { table->setContentInset({}); });
    // A third of the way through the animation the offset has to lie strictly between its two
    // ends.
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
    // A wheel turn of 120 units scrolls 40 points.
    EXPECT_EQ(table->contentOffset().y, 40);
    for (int turn = 0; turn < 100; ++turn)
        mouse.wheel({ 160, 200 }, -120);
    // A hundred turns would be 4000 points; the content ends at 1320 - 416 = 904 and the offset
    // stops there.
    EXPECT_EQ(table->contentOffset().y, 30 * 44 - 416);
    EXPECT_TRUE(std::none_of(recorder.scrolls.begin(), recorder.scrolls.end(),
        [](const auto& r) { return r.dragging; }));
}

TEST_F(PullTest, AClickWithoutMotionScrollsNothing)
{
    MouseDriver mouse(*root);
    mouse.click({ 160, 60 });
    // The press and the release are at one point, so no drag ever begins and no end of one is
    // reported.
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
    // Dragging 200 to the left shows offset 200, past the half page mark at 160, so it settles on
    // the second page.
    mouse.drag({ 300, 30 }, { 100, 30 });
    waitSeconds(0.45);
    EXPECT_EQ(strip->contentOffset().x, 320);
    // Dragging back by 100 leaves offset 220, still nearer to 320 than to 0.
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
    auto waiting = Foundation::Timer::scheduledTimer(
        0.05, true, [&] { ++defaultFired; }, Foundation::RunLoopMode::Default);
    // No mode is given, and a timer made this way goes on firing during tracking.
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
    // In 0.3 seconds about six firings are due; asking for three leaves room for a slow machine.
    EXPECT_GE(commonFired, commonBefore + 3);
    // Letting go does not end the tracking here, because the content is still beyond its edge and
    // has to return first.
    mouse.release({ 160, 160 });
    EXPECT_TRUE(Foundation::RunLoop::isTracking()) << "the content springs back from the pull";
    waitSeconds(0.1);
    EXPECT_EQ(defaultFired, firedBefore);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.decelerationEnds == 1; }));
    EXPECT_FALSE(Foundation::RunLoop::isTracking());
    // 30 milliseconds is less than the timer's interval of 50, so a timer that began a new
    // interval when tracking ended would be too late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return defaultFired > firedBefore; }, 30)) << "at once";
}

TEST_F(PullTest, ADragWithinTheEdgesTracksUntilTheRelease)
{
    // Thirty rows are 1320 points high, so a drag of 100 stays inside the content and the release
    // has nothing to spring back from.
    recorder.rows = 30;
    table->reloadData();
    int fired = 0;
    auto waiting = Foundation::Timer::scheduledTimer(
        0.05, true, [&] { ++fired; }, Foundation::RunLoopMode::Default);
    MouseDriver mouse(*root);
    mouse.press({ 160, 300 });
    mouse.moveTo({ 160, 200 });
    waitSeconds(0.2);
    EXPECT_EQ(fired, 0);
    mouse.release({ 160, 200 });
    EXPECT_FALSE(Foundation::RunLoop::isTracking()) << "nothing to settle";
    EXPECT_EQ(recorder.decelerationEnds, 0);
    // Shorter than one interval again: the overdue timer fires as soon as tracking ends.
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
    // The root and the test each hold the view, so both have to let go before it is destroyed. No
    // release is ever sent; if the tracking outlived the view, timers of the default mode would go
    // on waiting.
    scroll->removeFromSuperview();
    scroll.reset();
    EXPECT_FALSE(Foundation::RunLoop::isTracking());
    root->widget()->hide();
}

// What a scroll view tells its delegate.
struct ScrollRecorder final : ScrollViewDelegate {
    std::vector<Point> scrolls;
    std::vector<bool> dragEnds;
    int decelerationEnds = 0;
    bool draggingSeen = false;
    void scrollViewDidScroll(ScrollView& view) override
    {
        scrolls.push_back(view.contentOffset());
        // Stays true once a single report came during a drag, so a test can ask after the drag is
        // over.
        draggingSeen = draggingSeen || view.isDragging();
    }
    void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override
    {
        dragEnds.push_back(willDecelerate);
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { ++decelerationEnds; }
};

// A two-page strip 320 points wide.
std::shared_ptr<ScrollView> makeStrip()
{
    auto strip = std::make_shared<ScrollView>(Rect(0, 0, 320, 44));
    strip->setContentSize({ 640, 44 });
    strip->setPagingEnabled(true);
    strip->setBackgroundColor(Color::blackColor());
    return strip;
}

TEST(ScrollViewPaging, AStripSettlesOnPage1FromHalfWayOverAndTellsItsDelegateWhenItRests)
{
    struct Case {
        double from;
        double draggedTo;
        double restsAt;
    };
    // Page 1 begins at 320 and half way is 160. An offset of 160 goes to page 1 from either side,
    // 159 goes to page 0.
    const Case cases[] = {
        { 0, 159, 0 },
        { 0, 160, 320 },
        { 0, 250, 320 },
        { 320, 161, 320 },
        { 320, 160, 320 },
        { 320, 159, 0 },
    };
    auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto strip = makeStrip();
    root->addSubview(strip);
    root->widget()->show();
    MouseDriver mouse(*root);
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.draggedTo);
        // Set before the recorder becomes the delegate, so this jump is not among the recorded
        // scrolls.
        strip->setContentOffset({ entry.from, 0 });
        ScrollRecorder recorder;
        strip->setDelegate(&recorder);
        const double distance = entry.draggedTo - entry.from;
        // The content moves against the pointer, so a drag towards page 1 starts at the right and
        // one back at the left. The longest, 250 points, then runs from 310 to 60 and stays on the
        // strip.
        const double startX = distance > 0 ? 310 : 10;
        mouse.press({ startX, 22 });
        mouse.moveTo({ startX - distance / 2, 22 });
        mouse.moveTo({ startX - distance, 22 });
        EXPECT_TRUE(strip->isDragging());
        // Inside the content the offset follows the pointer point for point, unlike the half speed
        // beyond an edge.
        EXPECT_EQ(strip->contentOffset().x, entry.draggedTo);
        mouse.release({ startX - distance, 22 });
        EXPECT_FALSE(strip->isDragging());
        EXPECT_EQ(recorder.dragEnds, (std::vector { true })) << "it settles on its page";
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.decelerationEnds == 1; }));
        EXPECT_EQ(strip->contentOffset().x, entry.restsAt);
        EXPECT_FALSE(strip->isDecelerating());
        EXPECT_TRUE(recorder.draggingSeen);
        // The recorder lives for one round of the loop only, and the strip is used again in the
        // next.
        strip->setDelegate(nullptr);
    }
    root->widget()->hide();
}

// The strip as the header of a table: each takes the drags it can scroll.
TEST_F(PullTest, AStripInTheTablesHeaderTakesSidewaysDragsAndGivesUpAndDownDragsToTheTable)
{
    auto strip = makeStrip();
    ScrollRecorder stripRecorder;
    strip->setDelegate(&stripRecorder);
    strip->setCanCancelContentTouches(false);
    table->setTableHeaderView(strip);
    table->layoutIfNeeded();
    MouseDriver mouse(*root);

    // 200 points sideways against 4 down. The header covers window y 44 to 88, so the press at 66
    // is on the strip.
    mouse.drag({ 300, 66 }, { 100, 70 });
    EXPECT_TRUE(stripRecorder.draggingSeen);
    EXPECT_TRUE(recorder.scrolls.empty()) << "the table did not move";
    ASSERT_TRUE(QTest::qWaitFor([&] { return stripRecorder.decelerationEnds == 1; }));
    EXPECT_EQ(strip->contentOffset().x, 320);

    // Presses on the strip again but moves 200 points down and only 5 sideways. The table takes
    // this drag, and beyond its top edge it follows at half speed, to -100.
    mouse.press({ 160, 66 });
    mouse.moveTo({ 162, 166 });
    mouse.moveTo({ 165, 266 });
    EXPECT_TRUE(table->isDragging());
    EXPECT_FALSE(strip->isDragging());
    EXPECT_TRUE(Foundation::RunLoop::isTracking());
    EXPECT_NEAR(table->contentOffset().y, -100, 1);
    mouse.release({ 165, 266 });
    EXPECT_EQ(strip->contentOffset().x, 320) << "the strip stayed on its page";
    ASSERT_EQ(recorder.dragEnds.size(), 1u);
    EXPECT_NEAR(recorder.dragEnds[0], -100, 1);
    // The one entry is from the sideways drag; the second gesture never became a drag of the
    // strip.
    EXPECT_EQ(stripRecorder.dragEnds.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.decelerationEnds == 1; }));
    EXPECT_EQ(table->contentOffset().y, 0);
    strip->setDelegate(nullptr);
}

TEST(ScrollViewVisibleRect, ScrollsAsLittleAsBringsTheRectangleIntoSightWithinTheContent)
{
    struct Case {
        Point from;
        Rect rect;
        Point to;
    };
    // In a 100 point view, 150 + 10 - 100 = 60 just shows the far edge of the first rectangle. One
    // already in sight moves nothing, and one larger than the view is lined up at its top left
    // corner. The last would need more than the content has, so it stops at 300 - 100 = 200.
    const Case cases[] = {
        { { 0, 0 }, Rect(150, 150, 10, 10), { 60, 60 } },
        { { 200, 200 }, Rect(0, 0, 10, 10), { 0, 0 } },
        { { 50, 50 }, Rect(60, 60, 10, 10), { 50, 50 } },
        { { 0, 0 }, Rect(50, 40, 200, 200), { 50, 40 } },
        { { 0, 0 }, Rect(290, 290, 50, 50), { 200, 200 } },
    };
    auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 100, 100));
    scroll->setContentSize({ 300, 300 });
    for (const Case& entry : cases) {
        scroll->setContentOffset(entry.from);
        scroll->scrollRectToVisible(entry.rect, false);
        EXPECT_EQ(scroll->contentOffset(), entry.to) << entry.rect.x() << "," << entry.rect.y();
    }
}

TEST(ScrollViewVisibleRect, AnimatedTheStripSlidesBackToPage0ReportingEveryStep)
{
    auto strip = makeStrip();
    strip->setContentOffset({ 320, 0 });
    ScrollRecorder recorder;
    strip->setDelegate(&recorder);
    strip->scrollRectToVisible(Rect(0, 0, 10, 10), true);
    EXPECT_EQ(strip->contentOffset().x, 320) << "not at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->contentOffset().x == 0; }));
    EXPECT_GT(recorder.scrolls.size(), 2u);
    // The middle report still lies short of page 0, which a jump straight to the end would not
    // give.
    EXPECT_GT(recorder.scrolls[recorder.scrolls.size() / 2].x, 0);
    EXPECT_FALSE(recorder.draggingSeen);
    strip->setDelegate(nullptr);
}

// Content that takes touches, other than a control.
struct TouchTaker final : View {
    using View::View;
    int moves = 0;
    int cancels = 0;
    // Returning true takes the touch, so the scroll view above gets the drag only by cancelling it
    // here.
    bool touchesBegan(const Event&) override { return true; }
    void touchesMoved(const Event&) override { ++moves; }
    void touchesCancelled(const Event&) override { ++cancels; }
};

TEST(ScrollViewContentTouches,
    ADragBegunOnContentMovesTheContentOnlyWhenTheScrollViewMayCancelItsTouch)
{
    struct Case {
        const char* name;
        bool control;
        bool cancels;
        bool scrolls;
    };
    // The last case shows that the permission to cancel does not reach controls: a button keeps
    // its touch and nothing scrolls.
    const Case cases[] = {
        { "a view, cancelling", false, true, true },
        { "a view, not cancelling", false, false, false },
        { "a button, cancelling", true, true, false },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
        auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 320, 300));
        scroll->setContentSize({ 320, 900 });
        scroll->setCanCancelContentTouches(entry.cancels);
        // The taker and the button are both made with the same frame, but only the one the case
        // asks for is added.
        auto taker = std::make_shared<TouchTaker>(Rect(0, 100, 320, 100));
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame(Rect(0, 100, 320, 100));
        int taps = 0;
        button->addTarget(
            &taps, [&] { ++taps; }, ControlEvent::TouchUpInside);
        scroll->addSubview(entry.control ? std::static_pointer_cast<View>(button)
                                         : std::static_pointer_cast<View>(taker));
        root->addSubview(scroll);
        root->widget()->show();
        MouseDriver mouse(*root);
        // Moves 80 points up and stays within the content at y 100 to 200, so the release on the
        // button still counts as a tap.
        mouse.drag({ 160, 190 }, { 160, 110 });
        EXPECT_EQ(scroll->contentOffset().y, entry.scrolls ? 80 : 0);
        EXPECT_EQ(taps, entry.control ? 1 : 0) << "a button keeps its touch, and its tap";
        if (!entry.control) {
            EXPECT_EQ(taker->cancels, entry.scrolls ? 1 : 0);
            // A touch taken over by the scroll view is cancelled before any move reaches the
            // content; a touch that is kept gets its moves.
            EXPECT_EQ(taker->moves > 0, !entry.scrolls) << "the content follows the drag it keeps";
        }
        root->widget()->hide();
    }
}

TEST(ScrollViewIndicators, AWhiteIndicatorShowsOnADarkStripWhileItIsDragged)
{
    for (const auto style :
        { ScrollViewIndicatorStyle::Default, ScrollViewIndicatorStyle::White }) {
        auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
        auto strip = makeStrip();
        strip->setIndicatorStyle(style);
        EXPECT_EQ(strip->indicatorStyle(), style);
        root->addSubview(strip);
        root->widget()->show();
        MouseDriver mouse(*root);
        mouse.press({ 300, 22 });
        // Offset 100 of 640 puts the start of the 160 point bar at 50, so it ends at 210 and x 130
        // is its middle. The image is taken before the release, while the bar is showing.
        mouse.moveTo({ 200, 22 });
        // A bar half the strip long, a third of the way along, at the bottom edge.
        const QImage image = renderedImage(*strip);
        const bool white = style == ScrollViewIndicatorStyle::White;
        // Row 39 crosses the bar near the bottom of the 44 point strip. The default style has to
        // stay dark there, which is why both styles are tried.
        EXPECT_EQ(image.pixelColor(130, 39).lightness() > 100, white);
        EXPECT_LT(image.pixelColor(130, 20).lightness(), 10) << "the strip's own black";
        mouse.release({ 200, 22 });
        root->widget()->hide();
    }
}

} // namespace
