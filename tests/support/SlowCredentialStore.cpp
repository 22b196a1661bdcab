/*
 * Puts a delay in front of an in-memory store, so that callers meet answers that come after their
 * call has returned. Store, find and remove each wrap their work in a job that runs from a timer
 * or waits in a list for release(), while the inline accessors read the memory directly and don't
 * see pending jobs.
 */
#include "support/SlowCredentialStore.h"

#include <QObject>
#include <QTimer>

#include <utility>

SlowCredentialStore::SlowCredentialStore(
    int delayMilliseconds, const std::map<std::string, std::string>& secrets)
    : m_delay(delayMilliseconds)
    , m_context(std::make_unique<QObject>())
{
    // Initial secrets skip the delay and are there as soon as the constructor returns.
    for (const auto& [account, secret] : secrets)
        m_memory.store(account, secret);
}

SlowCredentialStore::~SlowCredentialStore() = default;

// jobStarted() is called on acceptance, even for a held job, and jobFinished() only after the job
// has run.
void SlowCredentialStore::later(std::function<void()> job)
{
    jobStarted();
    if (m_delay == untilReleased)
        m_held.push_back(std::move(job));
    else
        answerLater(std::move(job), m_delay);
}

void SlowCredentialStore::release()
{
    // Changed first, so jobs that arrive from now on go to the event loop instead of the held
    // list.
    m_delay = 0;
    for (std::function<void()>& job : std::exchange(m_held, {}))
        answerLater(std::move(job), 0);
}

void SlowCredentialStore::answerLater(std::function<void()> job, int delay)
{
    // The context object owns the pending shots. It is the last member and so destroyed first,
    // which cancels them before m_memory goes away.
    QTimer::singleShot(delay, m_context.get(), [this, job = std::move(job)] {
        job();
        jobFinished();
    });
}

void SlowCredentialStore::store(
    const std::string& account, const std::string& secret, StoreAnswer answer)
{
    later([this, account, secret, answer] { m_memory.store(account, secret, answer); });
}

void SlowCredentialStore::find(const std::string& account, FindAnswer answer)
{
    later([this, account, answer] { m_memory.find(account, answer); });
}

void SlowCredentialStore::remove(const std::string& account)
{
    later([this, account] { m_memory.remove(account); });
}
