/*
 * Checks how the label's animation moves between stopped, sweeping and waiting for the next sweep.
 * A start begins a sweep with the band at minus half the width; each tick moves it by 5 up to the
 * full width, and the tick after that puts it back. While waiting, a tick compares the last start
 * with the interval and begins a new sweep once that has passed. The sweep tests call tick
 * themselves and, where time matters, shift the recorded start; the timer tests run the event loop
 * instead. The first tests cover a new label's defaults and frame.
 */
#include "MMAnimatedGradientLabel.h"

#include "Foundation/Date.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using LabelMaker = std::function<std::shared_ptr<MMAnimatedGradientLabel>()>;

struct CreationCase {
    const char* name;
    // Builds the label inside the test body, not while the cases are being listed.
    LabelMaker make;
    std::string text;
    std::int32_t repeatCount;
};

class GradientLabelCreation : public ::testing::TestWithParam<CreationCase> { };

TEST_P(GradientLabelCreation, StartsStillWithItsTextInTheLargeSystemFont)
{
    const auto label = GetParam().make();
    EXPECT_EQ(label->textToDisplay(), GetParam().text);
    EXPECT_EQ(label->text(), GetParam().text);
    EXPECT_EQ(label->animationRepeatCount(), GetParam().repeatCount);
    EXPECT_EQ(label->repeatInterval(), 0);
    EXPECT_FALSE(label->isAnimationVisible());
    EXPECT_FALSE(label->isAnimating());
    EXPECT_FALSE(label->showStarted().has_value());
    // The length is counted by the first draw; until then it is -1.
    EXPECT_EQ(label->textLength(), -1);
    EXPECT_EQ(label->textAlignment(), UIKit::TextAlignment::Center);
    EXPECT_TRUE(label->backgroundColor().isClear());
    EXPECT_EQ(label->font(), UIKit::Font::systemFontOfSize(25));
    EXPECT_EQ(label->textColor(), UIKit::Color::colorWithWhite(1.0 / 3, 0.75));
    EXPECT_EQ(label->currentPositionX(), std::int32_t(-0.5 * label->frame().width()));
    EXPECT_EQ(label->frame(), label->calculateFrame());
}

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Initialisers, GradientLabelCreation,
    ::testing::Values(
        CreationCase { "WithString",
            [] { return std::make_shared<MMAnimatedGradientLabel>("Slide left to search"); },
            "Slide left to search", 0 },
        CreationCase {
            "Default", [] { return std::make_shared<MMAnimatedGradientLabel>(); }, "default", -1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GradientLabelFrame, TheTextsSizeInTheSystemFontWithRoomBeside)
{
    const UIKit::Font font = UIKit::Font::systemFontOfSize(25);
    const MMAnimatedGradientLabel label("Slide left to search");
    // Both sizes are rounded up and 20 is added to the width alone: a text 230.4 wide gives 231 +
    // 20 = 251.
    EXPECT_EQ(label.calculateFrame(),
        UIKit::Rect(0, 0, std::ceil(font.widthOfText("Slide left to search")) + 20,
            std::ceil(font.lineHeight())));
    // The frame given here plays no part in the result: only the 20 of room remains, and the
    // height is 0.
    EXPECT_EQ(MMAnimatedGradientLabel(UIKit::Rect(5, 5, 100, 30)).calculateFrame(),
        UIKit::Rect(0, 0, 20, 0))
        << "without a text";
}

TEST(GradientLabelFrame, TheBandRestsAtMinusHalfTheWidthTruncated)
{
    // Truncation goes towards zero, so -117.5 becomes -117 and -0.5 becomes 0, where rounding down
    // would give -118 and -1.
    for (const auto& [width, resting] :
        std::vector<std::pair<double, std::int32_t>> { { 250, -125 }, { 235, -117 }, { 1, 0 } })
        EXPECT_EQ(MMAnimatedGradientLabel(UIKit::Rect(0, 0, width, 20)).currentPositionX(), resting)
            << width;
}

// A label 250 points wide whose ticks the test drives itself.
class GradientLabelSweep : public ::testing::Test {
protected:
    // Ticks until the sweep under way ends; the number of ticks, or -1 when it never does.
    int finishSweep()
    {
        // The tick that ends the sweep is counted too, so a full sweep at this width returns 76.
        // The limit turns an endless sweep into a failed check instead of a hang.
        for (int ticks = 1; ticks <= 1000; ++ticks) {
            label->tick(nullptr);
            if (!label->isAnimationVisible())
                return ticks;
        }
        return -1;
    }
    std::shared_ptr<MMAnimatedGradientLabel> label
        = std::make_shared<MMAnimatedGradientLabel>(UIKit::Rect(0, 0, 250, 30));
};

TEST_F(GradientLabelSweep, TheBandCrossesInSeventyFiveStepsAndTheSweepEndsOnTheNextTick)
{
    label->startAnimationWithInterval(7.0);
    ASSERT_TRUE(label->isAnimating());
    ASSERT_TRUE(label->isAnimationVisible()) << "a sweep starts at once";
    EXPECT_EQ(label->currentPositionX(), -125);
    std::vector<std::int32_t> positions;
    // Records the position after each tick. The way from -125 to 250 is 375, or 75 steps of 5, and
    // the 76th entry is the return to -125.
    while (label->isAnimationVisible() && positions.size() < 1000) {
        label->tick(nullptr);
        positions.push_back(label->currentPositionX());
    }
    ASSERT_EQ(positions.size(), 76u);
    for (std::size_t i = 0; i < 75; ++i)
        EXPECT_EQ(positions[i], -120 + 5 * std::int32_t(i)) << "tick " << i;
    EXPECT_EQ(positions[74], 250);
    EXPECT_EQ(positions[75], -125) << "the end puts the band back";
    EXPECT_TRUE(label->isAnimating());
}

TEST_F(GradientLabelSweep, TheNextSweepStartsOnTheFirstTickMoreThanTheIntervalAfterTheLastStart)
{
    label->startAnimationWithInterval(7.0);
    ASSERT_EQ(finishSweep(), 76);
    // Moving the recorded start back replaces real waiting. The last case is only 0.1 s short of
    // the interval, so its tick must follow within that time.
    for (const double ago : { 0.0, 4.6, 6.9 }) {
        label->setShowStarted(Foundation::Date::now().dateByAddingTimeInterval(-ago));
        label->tick(nullptr);
        EXPECT_FALSE(label->isAnimationVisible()) << "started " << ago << " s ago";
        EXPECT_EQ(label->currentPositionX(), -125) << "the band waits where it was put back";
    }
    label->setShowStarted(Foundation::Date::now().dateByAddingTimeInterval(-7.1));
    label->tick(nullptr);
    EXPECT_TRUE(label->isAnimationVisible());
    ASSERT_TRUE(label->showStarted().has_value());
    // A past date gives a negative interval, so a value above -1 means less than a second ago, not
    // the 7.1 s set before.
    EXPECT_GT(label->showStarted()->timeIntervalSinceNow(), -1) << "the new sweep's start is now";
    // The tick that starts a sweep leaves the band where it is; the first step comes with the tick
    // after.
    EXPECT_EQ(label->currentPositionX(), -125);
    label->tick(nullptr);
    EXPECT_EQ(label->currentPositionX(), -120) << "from where the band was put back";
}

TEST_F(GradientLabelSweep, ASweepLongerThanTheIntervalIsFollowedOnTheTickAfterItEnds)
{
    label->startAnimationWithInterval(2.0);
    // The interval has already passed while the sweep is under way, yet the sweep must still take
    // all its 76 ticks before another begins.
    label->setShowStarted(Foundation::Date::now().dateByAddingTimeInterval(-4.5));
    ASSERT_EQ(finishSweep(), 76);
    label->tick(nullptr);
    EXPECT_TRUE(label->isAnimationVisible());
}

struct RepeatCase {
    std::int32_t repeatCount;
    // Sweeps run before the timer stops; 0: it never stops.
    int sweeps;
};

// The base fixture is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class GradientLabelRepeats : public GradientLabelSweep,
                             public ::testing::WithParamInterface<RepeatCase> { };

TEST_P(GradientLabelRepeats, TheTimerStopsAtTheEndOfTheLastCountedSweep)
{
    label->startAnimationWithRepeatCount(GetParam().repeatCount);
    int sweeps = 0;
    // Six sweeps are the limit for a count that never runs out. With a count of 2, the first sweep
    // ends with the timer still running, one extra tick starts the second, and the end of that one
    // stops the timer with sweeps at 2.
    while (label->isAnimating() && sweeps < 6) {
        ASSERT_TRUE(label->isAnimationVisible());
        ASSERT_EQ(finishSweep(), 76);
        ++sweeps;
        if (label->isAnimating())
            label->tick(nullptr); // without a start of its own, the next sweep is due at once
    }
    if (GetParam().sweeps == 0) {
        EXPECT_TRUE(label->isAnimating());
        EXPECT_EQ(label->animationRepeatCount(), GetParam().repeatCount);
    } else {
        EXPECT_EQ(sweeps, GetParam().sweeps);
        EXPECT_FALSE(label->isAnimating());
        EXPECT_EQ(label->animationRepeatCount(), 0);
        EXPECT_EQ(label->currentPositionX(), -125);
    }
}

// Counts of 0 and -1 both sweep without end and are not counted down.
INSTANTIATE_TEST_SUITE_P(Counts, GradientLabelRepeats,
    ::testing::Values(
        RepeatCase { 2, 2 }, RepeatCase { 1, 1 }, RepeatCase { 0, 0 }, RepeatCase { -1, 0 }));

TEST_F(GradientLabelSweep, ToggleStopsARunningLabelAndRestartsItWithASweepAtOnce)
{
    label->startAnimationWithInterval(7.0);
    // Ten ticks bring the band to -75, so finding it at -125 below shows that toggle put it back.
    for (int i = 0; i < 10; ++i)
        label->tick(nullptr);
    const auto started = label->showStarted();
    label->toggle();
    EXPECT_FALSE(label->isAnimating());
    EXPECT_FALSE(label->isAnimationVisible());
    EXPECT_EQ(label->currentPositionX(), -125);
    // The restart sweeps at once although the seven seconds have not passed.
    label->toggle();
    EXPECT_TRUE(label->isAnimating());
    EXPECT_TRUE(label->isAnimationVisible());
    EXPECT_EQ(label->showStarted(), started) << "a restart keeps the last start";
}

// Spins the event loop until `done` holds, for at most five seconds.
bool spinUntil(const std::function<bool()>& done)
{
    // The wait processes events, which lets the label's timer fire, and it returns as soon as the
    // condition holds.
    return QTest::qWaitFor(done, 5000);
}

TEST(GradientLabelTimer, TheTimerTicksUntilToggledOff)
{
    auto label = std::make_shared<MMAnimatedGradientLabel>(UIKit::Rect(0, 0, 250, 30));
    label->startAnimationWithInterval(7.0);
    EXPECT_EQ(label->currentPositionX(), -125) << "no tick before the event loop runs";
    // Three ticks lead from -125 to -110.
    EXPECT_TRUE(spinUntil([&] { return label->currentPositionX() >= -110; }));
    label->toggle();
    // Toggling off put the band back at rest, so one tick after the restart is enough to pass this
    // position.
    const std::int32_t stopped = label->currentPositionX();
    // Events are handled during this wait, so a timer still running would have the chance to move
    // the band.
    QTest::qWait(200);
    EXPECT_EQ(label->currentPositionX(), stopped) << "a stopped label does not tick";
    label->toggle();
    EXPECT_TRUE(spinUntil([&] { return label->currentPositionX() > stopped; }));
}

TEST(GradientLabelTimer, ACountedAnimationStopsItselfFromItsOwnTick)
{
    // From -5 to 10 in three steps, then the end of the only sweep.
    auto label = std::make_shared<MMAnimatedGradientLabel>(UIKit::Rect(0, 0, 10, 30));
    // Nothing here calls tick or toggle: the fourth timer tick must use up the count, stop the
    // timer and put the band back at -5.
    label->startAnimationWithRepeatCount(1);
    EXPECT_TRUE(spinUntil([&] { return !label->isAnimating(); }));
    EXPECT_EQ(label->animationRepeatCount(), 0);
    EXPECT_EQ(label->currentPositionX(), -5);
}

} // namespace
