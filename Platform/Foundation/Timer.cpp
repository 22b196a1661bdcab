/*
 * Runs callbacks after a delay on top of QTimer. Each timeout goes through timedOut(), which moves
 * a repeating timer from its first delay to its period, then fires at once or, for a Default timer
 * while the run loop tracks, leaves the firing with RunLoop under this timer's address. That
 * waiting call captures the bare pointer, so invalidate() and the destructor both withdraw it.
 */
#include "Foundation/Timer.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

namespace Foundation {

namespace {

int milliseconds(double seconds)
{
    // Rounds to the nearest millisecond: 0.25 gives 250 and 0.0004 gives 0. Long delays stop at
    // INT32_MAX, about 24.8 days, because QTimer is given an int.
    return seconds <= 0 ? 0 : int(std::min(std::lround(seconds * 1000), long(INT32_MAX)));
}

} // namespace

std::unique_ptr<Timer> Timer::scheduledTimer(
    double seconds, bool repeats, std::function<void()> action, RunLoopMode mode)
{
    return std::unique_ptr<Timer>(new Timer(seconds, seconds, repeats, std::move(action), mode));
}

std::unique_ptr<Timer> Timer::scheduledTimerFiringAfter(
    double firstDelay, double seconds, bool repeats, std::function<void()> action, RunLoopMode mode)
{
    return std::unique_ptr<Timer>(new Timer(firstDelay, seconds, repeats, std::move(action), mode));
}

Timer::Timer(
    double firstDelay, double seconds, bool repeats, std::function<void()> action, RunLoopMode mode)
    : m_seconds(seconds)
    , m_repeats(repeats)
    , m_mode(mode)
    , m_timer(std::make_unique<QTimer>())
    , m_action(std::move(action))
{
    // The first firing has a delay of its own; a repeating timer then goes on at its period.
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { timedOut(); });
    m_timer->start(milliseconds(firstDelay));
}

Timer::~Timer()
{
    RunLoop::cancelWhenNotTracking(this);
}

void Timer::timedOut()
{
    // The single-shot flag doubles as the mark of the first firing: once it is cleared, later
    // timeouts skip this block and QTimer keeps the period by itself.
    if (m_repeats && m_timer->isSingleShot()) {
        m_timer->setSingleShot(false);
        m_timer->start(milliseconds(m_seconds));
    }
    if (m_mode == RunLoopMode::Default && RunLoop::isTracking()) {
        // Firings missed meanwhile make one late firing.
        m_waiting = true;
        RunLoop::whenNotTracking(this, [this] {
            // Cleared before fire(), since the action may destroy this timer and leave no member
            // to write to.
            m_waiting = false;
            fire();
        });
        return;
    }
    fire();
}

void Timer::fire()
{
    // The action may invalidate or even destroy this timer: keep a copy while it runs.
    auto action = m_action;
    // No member may be touched after this call.
    action();
}

void Timer::invalidate()
{
    m_timer->stop();
    m_waiting = false;
    RunLoop::cancelWhenNotTracking(this);
}

bool Timer::isValid() const
{
    // A one-shot timer whose firing waits for tracking to end has an inactive QTimer, yet it still
    // counts as valid.
    return m_timer->isActive() || m_waiting;
}

void performAfterDelay(std::shared_ptr<void> target, double seconds, std::function<void()> action)
{
    QTimer::singleShot(milliseconds(seconds), QCoreApplication::instance(),
        [target = std::move(target), action = std::move(action)] { action(); });
}

} // namespace Foundation
