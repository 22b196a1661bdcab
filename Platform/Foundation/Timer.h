#pragma once

#include "Foundation/RunLoop.h"

#include <functional>
#include <memory>

class QTimer;

namespace Foundation {

// A timer on the main event loop. It fires until it is invalidated or destroyed; the owner keeps
// it alive, and destroying it stops it. A repeating timer keeps to its schedule: one that comes
// due while its mode is not running (a Default timer while the loop tracks) fires once, late, and
// then at its next scheduled time.
class Timer final {
public:
    static std::unique_ptr<Timer> scheduledTimer(double seconds, bool repeats,
        std::function<void()> action, RunLoopMode mode = RunLoopMode::Common);
    // The first firing comes after `firstDelay` seconds (0: at the loop's next turn), then every
    // `seconds` when it repeats.
    static std::unique_ptr<Timer> scheduledTimerFiringAfter(double firstDelay, double seconds,
        bool repeats, std::function<void()> action, RunLoopMode mode = RunLoopMode::Common);
    ~Timer();

    void invalidate();
    bool isValid() const;
    double timeInterval() const { return m_seconds; }
    RunLoopMode mode() const { return m_mode; }

private:
    Timer(double firstDelay, double seconds, bool repeats, std::function<void()> action,
        RunLoopMode mode);
    void timedOut();
    void fire();

    double m_seconds;
    bool m_repeats;
    RunLoopMode m_mode;
    bool m_waiting = false;
    std::unique_ptr<QTimer> m_timer;
    std::function<void()> m_action;
};

// Runs `action` once on the main event loop after `seconds`, keeping `target` alive until then.
void performAfterDelay(std::shared_ptr<void> target, double seconds, std::function<void()> action);

} // namespace Foundation
