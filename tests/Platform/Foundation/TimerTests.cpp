#include "Foundation/Timer.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Foundation::Timer;

namespace {

// Runs the event loop until `done` holds or `seconds` have passed; true when it holds.
bool spinUntil(const std::function<bool()>& done, double seconds = 5)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    deadline.start(int(seconds * 1000));
    poll.start(5);
    if (!done())
        loop.exec();
    return done();
}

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
    EXPECT_TRUE(spinUntil([&] { return fired >= 3; }));
    EXPECT_TRUE(timer->isValid());
}

TEST(Timer, OneShotTimerFiresOnceAndEnds)
{
    int fired = 0;
    auto timer = Timer::scheduledTimer(0.01, false, [&] { ++fired; });
    EXPECT_TRUE(spinUntil([&] { return fired == 1; }));
    EXPECT_FALSE(timer->isValid());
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
    const int before = fired;
    spinFor(0.2);
    EXPECT_EQ(fired, before);
}

TEST(Timer, DestroyingItStopsIt)
{
    int fired = 0;
    auto timer = Timer::scheduledTimer(0.05, true, [&] { ++fired; });
    ASSERT_TRUE(spinUntil([&] { return fired >= 1; }));
    timer.reset();
    const int before = fired;
    spinFor(0.2);
    EXPECT_EQ(fired, before);
}

TEST(Timer, ItsActionMayInvalidateOrDestroyIt)
{
    int fired = 0;
    std::unique_ptr<Timer> timer;
    auto captured = std::make_shared<int>(7);
    timer = Timer::scheduledTimer(0.01, true, [&, captured] {
        ++fired;
        timer.reset();
        EXPECT_EQ(*captured, 7) << "the action's captures outlive the timer while it runs";
    });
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

TEST(PerformAfterDelay, KeepsItsTargetAliveUntilTheActionRan)
{
    auto target = std::make_shared<int>(42);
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
    EXPECT_TRUE(spinUntil([&] { return watched.expired(); })) << "the target is released after the call";
}

TEST(PerformAfterDelay, RunsInTheOrderOfTheirDelays)
{
    std::string order;
    Foundation::performAfterDelay(nullptr, 0.1, [&] { order += "late"; });
    Foundation::performAfterDelay(nullptr, 0.01, [&] { order += "early,"; });
    EXPECT_TRUE(spinUntil([&] { return order == "early,late"; })) << order;
}

} // namespace
