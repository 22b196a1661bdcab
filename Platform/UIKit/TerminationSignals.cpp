/*
 * Carries SIGTERM and SIGINT into the Qt event loop: the handler writes the signal number as one
 * byte to a pipe, and a notifier on the read end passes it to m_handler. The pipe belongs to the
 * process and stays open, so a later instance uses it again.
 */
#include "UIKit/TerminationSignals.h"

#include "Foundation/SystemLog.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace UIKit {

namespace {

int signalPipe[2] = { -1, -1 };

void writeSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
}

void setHandler(int signal, void (*handler)(int))
{
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal)> handler)
    : m_handler(std::move(handler))
{
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Foundation::SystemLog::write("Cannot watch for termination signals");
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        unsigned char number = 0;
        // The pipe is non-blocking, so the loop ends once it is empty.
        while (::read(signalPipe[0], &number, 1) == 1)
            m_handler(number);
    });
    // Installed last, when the pipe exists; if it could not be made, the signals keep their
    // earlier handling.
    setHandler(SIGTERM, writeSignal);
    setHandler(SIGINT, writeSignal);
}

TerminationSignals::~TerminationSignals()
{
    setHandler(SIGTERM, SIG_DFL);
    setHandler(SIGINT, SIG_DFL);
}

} // namespace UIKit
