#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace Foundation {

// A timer on the main event loop. It fires until it is invalidated or destroyed; the owner keeps
// it alive, and destroying it stops it.
class Timer final {
public:
    static std::unique_ptr<Timer> scheduledTimer(double seconds, bool repeats, std::function<void()> action);
    ~Timer();

    void invalidate();
    bool isValid() const;
    double timeInterval() const { return m_seconds; }

private:
    Timer(double seconds, bool repeats, std::function<void()> action);

    double m_seconds;
    std::unique_ptr<QTimer> m_timer;
    std::function<void()> m_action;
};

// Runs `action` once on the main event loop after `seconds`, keeping `target` alive until then.
void performAfterDelay(std::shared_ptr<void> target, double seconds, std::function<void()> action);

} // namespace Foundation
