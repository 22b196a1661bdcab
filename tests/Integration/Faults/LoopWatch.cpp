/*
 * A repeating timer drives tick(), which keeps the largest interval between two readings of the
 * clock.
 */
#include "LoopWatch.h"

namespace {

constexpr int kTickMs = 20;

} // namespace

LoopWatch::LoopWatch()
{
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
    m_clock.start();
    m_timer.start();
}

void LoopWatch::pause()
{
    tick();
    m_timer.stop();
}

void LoopWatch::resume()
{
    // Without this, the first tick would count the whole pause.
    m_lastTickMs = m_clock.elapsed();
    m_timer.start();
}

void LoopWatch::tick()
{
    const qint64 now = m_clock.elapsed();
    m_longestGapMs = std::max(m_longestGapMs, now - m_lastTickMs);
    m_lastTickMs = now;
}
