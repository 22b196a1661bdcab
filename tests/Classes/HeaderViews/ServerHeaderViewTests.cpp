/*
 * Drives a 320 by 44 header view from construction to drawn pixels. Each test builds a fresh
 * header through makeHeader(), so no flag or text carries over between tests, then calls the
 * setters and reads the outcome back from the subviews. The kIndicators table ties an indicator's
 * getter to its switch, frame and image, and the tests of the start state, the flags and the
 * drawing walk it. The last test renders the header to a picture and counts bright pixels inside
 * the frames that the earlier tests fix.
 */
#include "MMAnimatedGradientLabel.h"
#include "ServerHeaderView.h"

#include "UIKit/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace UIKit;

namespace {

std::shared_ptr<ServerHeaderView> makeHeader()
{
    return std::make_shared<ServerHeaderView>(Rect(0, 0, 320, 44));
}

TEST(ServerHeaderView, TheSubviewsInTheirOrderAndPlaces)
{
    const auto header = makeHeader();
    // The comparison is by pointer and index, so a swapped order fails just as a replaced subview
    // does.
    const std::vector<View*> expected { header->labelTransfer(), header->labelSessionStat(),
        header->filterIndicator(), header->turtleIndicator(), header->autoRefreshIndicator(),
        header->slideToSearchLabel() };
    // Stops here on a wrong count, since the loop would otherwise index past the end of a shorter
    // list.
    ASSERT_EQ(header->subviews().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(header->subviews()[i].get(), expected[i]) << i;
    EXPECT_EQ(header->searchIndicator(), nullptr);
    EXPECT_TRUE(header->backgroundColor().isClear());

    for (Label* line : { header->labelTransfer(), header->labelSessionStat() }) {
        EXPECT_EQ(line->textColor(), Color::whiteColor());
        EXPECT_TRUE(line->backgroundColor().isClear());
        EXPECT_EQ(line->font(), Font::fontWithName("ArialMT", 10));
        EXPECT_EQ(line->text(), "");
    }
    // The two lines stack without a gap: the first starts at 10 and is 13 high, so the second
    // starts at 23.
    EXPECT_EQ(header->labelTransfer()->frame(), Rect(0, 10, 160, 13));
    EXPECT_EQ(header->labelSessionStat()->frame(), Rect(0, 23, 160, 13));

    MMAnimatedGradientLabel* hint = header->slideToSearchLabel();
    EXPECT_EQ(hint->text(), "Slide left to search");
    // Only the origin is a fixed number; the size comes from calculateFrame(), so the check does
    // not depend on the font's exact metrics.
    EXPECT_EQ(hint->frame(), Rect(Point { 133, 20 }, hint->calculateFrame().size))
        << "its own size, moved";
    EXPECT_EQ(hint->font(), Font::fontWithName("ArialMT", 15));
    EXPECT_EQ(hint->textColor(), Color::blackColor());
    EXPECT_TRUE(hint->isAnimating());
    EXPECT_TRUE(hint->isAnimationVisible());
    EXPECT_EQ(hint->repeatInterval(), 7.0);
    EXPECT_EQ(hint->animationRepeatCount(), 0) << "endless";
}

// Member pointers let one loop call different getters and switches. The view and enable of a row
// must belong to the same indicator, or the flag test fails.
struct IndicatorCase {
    const char* name;
    ImageView* (ServerHeaderView::*view)() const;
    void (ServerHeaderView::*enable)(bool);
    Rect frame;
    const char* image;
};

// A row's index is also its bit number in the flag test, so the order decides what a flags value
// means. The frames step left by 24 (284, 260, 236), which leaves 8 between the 16-wide images.
const std::array<IndicatorCase, 3> kIndicators { {
    { "filter", &ServerHeaderView::filterIndicator, &ServerHeaderView::enableFilterIndicator,
        Rect(284, 15, 16, 16), "FilterToolbar.png" },
    { "turtle", &ServerHeaderView::turtleIndicator, &ServerHeaderView::enableTurtleIndicator,
        Rect(260, 15, 16, 16), "Turtle.png" },
    { "autoRefresh", &ServerHeaderView::autoRefreshIndicator,
        &ServerHeaderView::enableAutoRefreshIndicator, Rect(236, 15, 16, 16),
        "AutoRefreshToolbar.png" },
} };

TEST(ServerHeaderView, IndicatorsStartHiddenWithTheirImages)
{
    const auto header = makeHeader();
    for (const IndicatorCase& indicator : kIndicators) {
        ImageView* view = (*header.*indicator.view)();
        EXPECT_TRUE(view->isHidden()) << indicator.name;
        EXPECT_EQ(view->frame(), indicator.frame) << indicator.name;
        // Must stop the test on null, because the next check dereferences the image.
        ASSERT_NE(view->image(), nullptr) << indicator.name;
        // QImage compares contents, so an equal picture loaded separately also passes.
        EXPECT_EQ(view->image()->qImage(), Image::named(indicator.image)->qImage())
            << indicator.name;
    }
}

TEST(ServerHeaderView, EachIndicatorFollowsOnlyItsOwnFlag)
{
    // One header serves all eight rounds, so the switches must turn indicators off as well as on.
    // Going from 3 to 4 hides filter and turtle and shows autoRefresh.
    const auto header = makeHeader();
    // Every combination of the three flags, switched in turn from the one before.
    for (unsigned flags = 0; flags < 8; ++flags) {
        // Bit i drives row i: flags 5 is binary 101, which enables filter and autoRefresh and
        // disables turtle.
        for (std::size_t i = 0; i < kIndicators.size(); ++i)
            (*header.*kIndicators[i].enable)((flags >> i) & 1);
        for (std::size_t i = 0; i < kIndicators.size(); ++i)
            EXPECT_EQ((*header.*kIndicators[i].view)()->isHidden(), !((flags >> i) & 1))
                << kIndicators[i].name << " flags " << flags;
    }
}

struct StatsCase {
    std::int32_t all, active, paused;
    const char* shown;
};

class ServerHeaderStats : public ::testing::TestWithParam<StatsCase> { };

TEST_P(ServerHeaderStats, TheCountsLine)
{
    const auto header = makeHeader();
    header->setStats(GetParam().all, GetParam().active, GetParam().paused);
    EXPECT_EQ(header->labelSessionStat()->text(), GetParam().shown);
    EXPECT_EQ(header->labelTransfer()->text(), "");
}

// The last row shows that the numbers are written in plain digits, with no grouping, no clamping
// of a negative count and no overflow at the largest 32-bit value.
INSTANTIATE_TEST_SUITE_P(Counts, ServerHeaderStats,
    ::testing::Values(StatsCase { 12, 3, 5, "All:12 Active:3 Paused:5" },
        StatsCase { 0, 0, 0, "All:0 Active:0 Paused:0" },
        StatsCase { 2147483647, -1, 10000, "All:2147483647 Active:-1 Paused:10000" }));

TEST(ServerHeaderView, TheRatesLine)
{
    const auto header = makeHeader();
    // The header adds the DL: and UL: prefixes and the /s endings itself, so callers pass the
    // amount without them; an empty text still leaves "UL:/s".
    header->setTransfer("1.50 MB", "0.00 B");
    EXPECT_EQ(header->labelTransfer()->text(), "DL:1.50 MB/s UL:0.00 B/s");
    header->setTransfer("100%", "");
    EXPECT_EQ(header->labelTransfer()->text(), "DL:100%/s UL:/s")
        << "the texts are taken as they are";
    EXPECT_EQ(header->labelSessionStat()->text(), "");
}

TEST(ServerHeaderView, AnimateSearchLabelRestartsTheHint)
{
    const auto header = makeHeader();
    MMAnimatedGradientLabel* hint = header->slideToSearchLabel();
    // The hint runs from construction, so one toggle stops it. The assertion after it makes sure
    // that a running hint later on is the work of animateSearchLabel().
    hint->toggle();
    ASSERT_FALSE(hint->isAnimating());
    header->animateSearchLabel();
    EXPECT_TRUE(hint->isAnimating());
    EXPECT_TRUE(hint->isAnimationVisible());
    EXPECT_EQ(hint->repeatInterval(), 7.0);
}

// The page on the strip's black, with rates, counts, the three indicators and the band mid-way.
TEST(ServerHeaderView, DrawsOnBlack)
{
    auto strip = std::make_shared<View>(Rect(0, 0, 320, 44));
    strip->setBackgroundColor(Color::blackColor());
    auto header = makeHeader();
    strip->addSubview(header);
    header->setTransfer("1.50 MB", "0.00 B");
    header->setStats(12, 3, 5);
    header->enableFilterIndicator(true);
    header->enableTurtleIndicator(true);
    header->enableAutoRefreshIndicator(true);
    MMAnimatedGradientLabel* hint = header->slideToSearchLabel();
    // Steps the animation by hand instead of waiting for real time. The loop ends because ticks
    // move the position up to 80 or beyond.
    while (hint->currentPositionX() < 80)
        hint->tick(nullptr);

    QTemporaryDir folder;
    const std::string path = folder.filePath("ServerHeaderView.png").toStdString();
    ASSERT_TRUE(strip->renderToImage(path));
    const QImage image(QString::fromStdString(path));
    // One pixel per point is needed here, as the frames below are used directly as pixel
    // coordinates.
    ASSERT_EQ(image.size(), QSize(320, 44));
    // Counts pixels with a grey level above 100 out of 255. The right and bottom edges are
    // excluded, so areas that touch do not share pixels.
    auto litIn = [&](const Rect& area) {
        int lit = 0;
        for (int y = int(area.y()); y < int(area.maxY()); ++y) {
            for (int x = int(area.x()); x < int(area.maxX()); ++x)
                lit += qGray(image.pixel(x, y)) > 100;
        }
        return lit;
    };
    // The thresholds are loose lower bounds, so small differences in how glyphs are rasterised do
    // not fail the test.
    EXPECT_GT(litIn(Rect(0, 10, 160, 13)), 50) << "the rates in white";
    EXPECT_GT(litIn(Rect(0, 23, 160, 13)), 50) << "the counts in white";
    for (const IndicatorCase& indicator : kIndicators)
        EXPECT_GT(litIn(indicator.frame), 10) << indicator.name;
    const Rect hintArea = hint->frame();
    // The position is relative to the hint, so its x is added to get strip coordinates. The window
    // checked below reaches 10 to each side of this point.
    const double bandMiddle = hintArea.x() + hint->currentPositionX() + hintArea.width() / 3;
    EXPECT_GT(litIn(Rect(bandMiddle - 10, 20, 20, 24)), 10) << "the hint's glyphs under the band";
    // The area spans x 162 to 232 and y 0 to 18: right of the labels ending at 160, left of the
    // indicator at 236 and above the hint at 20.
    EXPECT_EQ(litIn(Rect(162, 0, 70, 18)), 0) << "black above the hint, beside the indicators";
}

} // namespace
