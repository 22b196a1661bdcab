#include "Foundation/Timer.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

namespace Foundation {

namespace {

int milliseconds(double seconds)
{
    return seconds <= 0 ? 0 : int(std::min(std::lround(seconds * 1000), long(INT32_MAX)));
}

} // namespace

std::unique_ptr<Timer> Timer::scheduledTimer(double seconds, bool repeats, std::function<void()> action)
{
    return std::unique_ptr<Timer>(new Timer(seconds, repeats, std::move(action)));
}

Timer::Timer(double seconds, bool repeats, std::function<void()> action)
    : m_seconds(seconds)
    , m_timer(std::make_unique<QTimer>())
    , m_action(std::move(action))
{
    m_timer->setSingleShot(!repeats);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
        // The action may invalidate or even destroy this timer: keep a copy while it runs.
        if (m_timer->isSingleShot())
            m_timer->stop();
        auto action = m_action;
        action();
    });
    m_timer->start(milliseconds(seconds));
}

Timer::~Timer() = default;

void Timer::invalidate()
{
    m_timer->stop();
}

bool Timer::isValid() const
{
    return m_timer->isActive();
}

void performAfterDelay(std::shared_ptr<void> target, double seconds, std::function<void()> action)
{
    QTimer::singleShot(milliseconds(seconds), QCoreApplication::instance(),
        [target = std::move(target), action = std::move(action)] { action(); });
}

} // namespace Foundation
