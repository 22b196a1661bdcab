/*
 * Checks timers, run loop tracking and delayed calls against a real Qt event loop. Nothing fires
 * until a test turns the loop, which spinUntil and spinFor do for a limited time; the actions
 * count their firings in locals that the test then compares. Tracking is state of RunLoop shared
 * by all timers, so the tests that use it have a fixture that ends it. Waits are chosen well apart
 * from the periods, since real time passes.
 */
#include "Foundation/Timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Foundation::RunLoop;
using Foundation::RunLoopMode;
using Foundation::Timer;

namespace {

// Runs the event loop until `done` holds or `seconds` have passed; true when it holds.
bool spinUntil(const std::function<bool()>& done, double seconds = 5)
{
    // A nested loop, so that a test can wait here while Qt still delivers the timers under test.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    // The condition is polled every 5 ms, since a plain counter changing does not wake anyone.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    deadline.start(int(seconds * 1000));
    poll.start(5);
    // A condition that holds already needs no loop, and so no timer gets a chance to fire.
    if (!done())
        loop.exec();
    // Asked again because the loop may have ended by the deadline and not by the condition.
    return done();
}

// The condition never holds, so only the deadline ends the wait and the whole time passes. This is
// how the tests show that something does not fire.
void spinFor(double seconds)
{
    spinUntil([] { return false; }, seconds);
}

TEST(Timer, RepeatingTimerFiresAgainAndAgain)
{
    int fired = 0;
    auto timer = Timer::scheduledTimer(0.05, true, [&] { ++fired; });
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(timer->timeInterval(), 0.05);
    EXPECT_EQ(fired, 0) << "a timer never fires before the event loop runs";
    // At least three, not exactly: a busy machine may let more than one firing pass between two
    // polls.
    EXPECT_TRUE(spinUntil([&] { return fired >= 3; }));
    EXPECT_TRUE(timer->isValid());
}

TEST(Timer, OneShotTimerFiresOnceAndEnds)
{
    int fired = 0;
    auto timer = Timer::scheduledTimer(0.01, false, [&] { ++fired; });
    EXPECT_TRUE(spinUntil([&] { return fired == 1; }));
    EXPECT_FALSE(timer->isValid());
    // Ten times the interval, enough for a wrong second firing to show.
    spinFor(0.1);
    EXPECT_EQ(fired, 1);
}

TEST(Timer, InvalidateStopsIt)
{
    int fired = 0;
    auto timer = Timer::scheduledTimer(0.05, true, [&] { ++fired; });
    ASSERT_TRUE(spinUntil([&] { return fired >= 1; }));
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    // Read after invalidate, so that only later firings count against it; the wait that follows
    // spans four periods.
    const int before = fired;
    spinFor(0.2);
    EXPECT_EQ(fired, before);
}

TEST(Timer, DestroyingItStopsIt)
{
    int fired = 0;
    auto timer = Timer::scheduledTimer(0.05, true, [&] { ++fired; });
    ASSERT_TRUE(spinUntil([&] { return fired >= 1; }));
    // The timer belongs to its unique_ptr, so this destroys it with no call to invalidate before.
    timer.reset();
    const int before = fired;
    spinFor(0.2);
    EXPECT_EQ(fired, before);
}

// The hardest case for ownership: the action ends the timer that is calling it. Once destroyed and
// once only invalidated, the timer must fire no more, and the running action must stay usable
// until it returns.
TEST(Timer, ItsActionMayInvalidateOrDestroyIt)
{
    int fired = 0;
    // Declared before the timer is made so that the action can refer to it; it is filled by the
    // time the loop first runs the action.
    std::unique_ptr<Timer> timer;
    auto captured = std::make_shared<int>(7);
    timer = Timer::scheduledTimer(0.01, true, [&, captured] {
        ++fired;
        timer.reset();
        EXPECT_EQ(*captured, 7) << "the action's captures outlive the timer while it runs";
    });
    // Leaves the action's own copy as the only owner of the 7, so reading it after the reset shows
    // that the action itself still exists.
    captured.reset();
    EXPECT_TRUE(spinUntil([&] { return timer == nullptr; }));
    spinFor(0.1);
    EXPECT_EQ(fired, 1);

    int invalidated = 0;
    std::unique_ptr<Timer> other;
    other = Timer::scheduledTimer(0.01, true, [&] {
        ++invalidated;
        other->invalidate();
    });
    spinFor(0.1);
    EXPECT_EQ(invalidated, 1);
}

TEST(Timer, FiringAfterAZeroDelayFiresAtTheNextTurnThenEveryPeriod)
{
    int fired = 0;
    // The delay and the period differ on purpose. The first firing must come within 0.15 s, half
    // the period, and 0.1 s later the second is still not due, as it needs 0.3 s.
    auto timer = Timer::scheduledTimerFiringAfter(0, 0.3, true, [&] { ++fired; });
    EXPECT_EQ(fired, 0) << "not from within the call that made it";
    EXPECT_TRUE(spinUntil([&] { return fired == 1; }, 0.15))
        << "the first firing does not wait for the period";
    EXPECT_EQ(timer->timeInterval(), 0.3);
    spinFor(0.1);
    EXPECT_EQ(fired, 1) << "the second firing waits a period";
    EXPECT_TRUE(spinUntil([&] { return fired == 2; }));
    EXPECT_TRUE(timer->isValid());
}

// While the run loop tracks (a scroll view follows a drag), Default timers wait and Common ones
// fire.
class TrackingTest : public ::testing::Test {
protected:
    // A begin left open by a test would hold back Default timers in the tests after it. Each end
    // closes one level, hence the loop.
    void TearDown() override
    {
        while (RunLoop::isTracking())
            RunLoop::endTracking();
    }
};

TEST_F(TrackingTest, ADefaultTimerWaitsAndFiresOnceAfterTrackingWhileACommonOneFiresThroughout)
{
    int defaultFired = 0;
    int commonFired = 0;
    auto waiting = Timer::scheduledTimer(
        0.2, true, [&] { ++defaultFired; }, RunLoopMode::Default);
    auto common = Timer::scheduledTimer(
        0.05, true, [&] { ++commonFired; }, RunLoopMode::Common);
    // The timer is a temporary, destroyed at the end of this statement, so its action never runs.
    EXPECT_EQ(Timer::scheduledTimer(1, false, [] {})->mode(), RunLoopMode::Common)
        << "unless told otherwise";
    RunLoop::beginTracking();
    EXPECT_TRUE(RunLoop::isTracking());
    // The Default timer falls due at 0.2 and 0.4 s and must stay silent both times. The Common one
    // has time for about ten firings; asking for three leaves room for a slow machine.
    spinFor(0.5);
    EXPECT_EQ(defaultFired, 0) << "two periods passed while tracking";
    EXPECT_GE(commonFired, 3);
    EXPECT_TRUE(waiting->isValid());

    RunLoop::endTracking();
    EXPECT_FALSE(RunLoop::isTracking());
    EXPECT_EQ(defaultFired, 0) << "at the loop's next turn, not inside the switch";
    // A single pass over pending events, with no waiting: the held-back firing must be ready
    // already, and two missed periods must not give two firings.
    QCoreApplication::processEvents();
    EXPECT_EQ(defaultFired, 1) << "late, at once, and the periods missed make one firing";
    EXPECT_TRUE(spinUntil([&] { return defaultFired >= 2; })) << "it keeps to its period after";
}

// A one-shot timer ends by firing, not by falling due. While its firing is held back it still
// counts as valid, so its owner can cancel it.
TEST_F(TrackingTest, AOneShotDefaultTimerDueDuringTrackingStaysValidUntilItFires)
{
    int fired = 0;
    auto timer = Timer::scheduledTimer(
        0.01, false, [&] { ++fired; }, RunLoopMode::Default);
    RunLoop::beginTracking();
    spinFor(0.1);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer->isValid());
    RunLoop::endTracking();
    EXPECT_TRUE(spinUntil([&] { return fired == 1; }));
    EXPECT_FALSE(timer->isValid());
    spinFor(0.05);
    EXPECT_EQ(fired, 1);
}

TEST_F(TrackingTest, AWaitingTimerThatIsInvalidatedOrDestroyedNeverFires)
{
    int invalidatedFired = 0;
    int destroyedFired = 0;
    auto invalidated = Timer::scheduledTimer(
        0.01, true, [&] { ++invalidatedFired; }, RunLoopMode::Default);
    auto destroyed = Timer::scheduledTimer(
        0.01, false, [&] { ++destroyedFired; }, RunLoopMode::Default);
    RunLoop::beginTracking();
    // Long enough for both timers to fall due, so what is stopped next is a firing already held
    // back, not one still to come.
    spinFor(0.05);
    invalidated->invalidate();
    EXPECT_FALSE(invalidated->isValid());
    destroyed.reset();
    RunLoop::endTracking();
    spinFor(0.1);
    EXPECT_EQ(invalidatedFired, 0);
    EXPECT_EQ(destroyedFired, 0);
}

// Tracking nests: after two begins the first end still leaves it on, and the timer that fell due
// keeps waiting until the second.
TEST_F(TrackingTest, NestedTrackingEndsWithTheLastEnd)
{
    int fired = 0;
    auto timer = Timer::scheduledTimer(
        0.01, false, [&] { ++fired; }, RunLoopMode::Default);
    RunLoop::beginTracking();
    RunLoop::beginTracking();
    spinFor(0.05);
    RunLoop::endTracking();
    EXPECT_TRUE(RunLoop::isTracking());
    spinFor(0.05);
    EXPECT_EQ(fired, 0);
    RunLoop::endTracking();
    EXPECT_TRUE(spinUntil([&] { return fired == 1; }));
    RunLoop::endTracking();
    EXPECT_FALSE(RunLoop::isTracking()) << "an end too many is ignored";
}

TEST(PerformAfterDelay, KeepsItsTargetAliveUntilTheActionRan)
{
    auto target = std::make_shared<int>(42);
    // Watches the target without owning it. The action does not capture the target either, so only
    // the argument passed to performAfterDelay can keep it alive.
    std::weak_ptr<int> watched = target;
    bool ran = false;
    bool aliveWhileRunning = false;
    Foundation::performAfterDelay(target, 0.05, [&] {
        ran = true;
        aliveWhileRunning = !watched.expired();
    });
    target.reset();
    EXPECT_FALSE(watched.expired()) << "the delayed call holds its target";
    EXPECT_FALSE(ran);
    EXPECT_TRUE(spinUntil([&] { return ran; }));
    EXPECT_TRUE(aliveWhileRunning);
    // Waited for rather than checked at once, as the release may come only after the action has
    // returned.
    EXPECT_TRUE(spinUntil([&] { return watched.expired(); }))
        << "the target is released after the call";
}

TEST(PerformAfterDelay, RunsInTheOrderOfTheirDelays)
{
    std::string order;
    // The longer delay is asked for first, so the order of the calls can't produce the expected
    // text by chance. These calls have no target to keep alive.
    Foundation::performAfterDelay(nullptr, 0.1, [&] { order += "late"; });
    Foundation::performAfterDelay(nullptr, 0.01, [&] { order += "early,"; });
    EXPECT_TRUE(spinUntil([&] { return order == "early,late"; })) << order;
}

} // namespace
