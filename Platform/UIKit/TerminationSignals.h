#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace UIKit {

// Turns SIGTERM and SIGINT into a call on the main loop (through a self-pipe: a signal handler
// may do no more than write to it).
class TerminationSignals final {
public:
    explicit TerminationSignals(std::function<void(int signal)> handler);
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::function<void(int)> m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace UIKit
