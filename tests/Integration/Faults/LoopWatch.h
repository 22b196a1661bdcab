#pragma once

#include <QElapsedTimer>
#include <QTimer>

// Watches the event loop answer: a short repeating timer notes the longest time between two of
// its ticks, that is the longest the loop was kept from answering.
class LoopWatch final {
public:
    LoopWatch();

    qint64 longestGapMs() const { return m_longestGapMs; }
    // The test itself blocks the loop (a daemon restarting): that time is not the client's.
    void pause();
    void resume();

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTickMs = 0;
    qint64 m_longestGapMs = 0;
};
