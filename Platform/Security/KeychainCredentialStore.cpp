/*
 * Each keychain request is a QtKeychain job that run() starts beside a timer; whichever of the two
 * comes first gives the answer, and the other is ignored. While the keychain works, secrets go
 * there and the list file records the accounts they are under. A failed job clears m_available
 * through becomeUnavailable(), and new calls to store, find and remove then use m_memory alone.
 * Job answers arrive through the event loop, so they need one running on the main thread.
 */
#include "Security/KeychainCredentialStore.h"

#include "Foundation/FileManager.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Paths.h"
#include "Foundation/SystemLog.h"

#include <QTimer>
#include <qt6keychain/keychain.h>

namespace Security {

namespace {

const QString serviceName = QStringLiteral("Swarmlyte");

std::string accountListPath()
{
    return Foundation::FileManager::appendingPathComponent(
        Foundation::Paths::documentsDirectory(), KeychainCredentialStore::accountListFileName);
}

} // namespace

// The defaults describe a time-out: run() hands over an untouched Outcome when the timer comes
// first.
struct KeychainCredentialStore::Outcome {
    QKeychain::Error error = QKeychain::OtherError;
    std::string errorText = "no answer within the time limit";
    std::string secret;
};

KeychainCredentialStore::KeychainCredentialStore()
    : m_context(std::make_unique<QObject>())
{
}

KeychainCredentialStore::~KeychainCredentialStore() = default;

// The job deletes itself when it finishes, also after the time limit made us give up on it.
void KeychainCredentialStore::run(
    QKeychain::Job* job, const std::string& account, std::function<void(const Outcome&)> done)
{
    job->setAutoDelete(true);
    // No fallback to plain-text storage: without a keychain the job has to fail, which is what
    // moves the store to memory.
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(account));
    jobStarted();
    // Shared by both copies of `finish`, the job's and the timer's, so the answer is given once
    // even when the job ends after the time limit.
    auto answered = std::make_shared<bool>(false);
    auto finish = [this, answered, done = std::move(done)](const Outcome& outcome) {
        if (*answered)
            return;
        *answered = true;
        done(outcome);
        // Counted down after the answer, so a job started inside `done` is waited for too: the
        // count goes 1, 2, 1 and never touches 0 in between.
        jobFinished();
    };
    // With m_context as receiver, destroying the store drops this connection and the timer below;
    // `this` is not used afterwards, and the answer is then never given.
    QObject::connect(
        job, &QKeychain::Job::finished, m_context.get(), [finish](QKeychain::Job* finished) {
            Outcome outcome;
            outcome.error = finished->error();
            outcome.errorText = finished->errorString().toStdString();
            if (const auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
                outcome.secret = reading->textData().toStdString();
            finish(outcome);
        });
    QTimer::singleShot(jobTimeoutMilliseconds, m_context.get(), [finish] { finish(Outcome()); });
    job->start();
}

void KeychainCredentialStore::store(
    const std::string& account, const std::string& secret, StoreAnswer answer)
{
    if (!m_available) {
        m_memory[account] = secret;
        if (answer)
            answer(false);
        return;
    }
    // Listed first: a crash after the keychain took the secret leaves nothing unlisted behind.
    setFiled(account, true);
    auto* job = new QKeychain::WritePasswordJob(serviceName);
    job->setTextData(QString::fromStdString(secret));
    run(job, account, [this, account, secret, answer](const Outcome& outcome) {
        // A failed write leaves the account filed, since a job that ran out of time may still put
        // the secret in the keychain later.
        const bool kept = outcome.error == QKeychain::NoError;
        if (!kept) {
            becomeUnavailable(outcome.errorText);
            m_memory[account] = secret;
        }
        if (answer)
            answer(kept);
    });
}

void KeychainCredentialStore::find(const std::string& account, FindAnswer answer)
{
    const auto inMemory = [this, account]() -> std::optional<std::string> {
        const auto found = m_memory.find(account);
        return found == m_memory.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    if (!m_available) {
        answer(inMemory());
        return;
    }
    run(new QKeychain::ReadPasswordJob(serviceName), account,
        [this, account, answer, inMemory](const Outcome& outcome) {
            if (outcome.error == QKeychain::NoError) {
                // Puts back an account that the list lacks, for instance after forgetAccounts().
                setFiled(account, true);
                answer(outcome.secret);
                return;
            }
            // A missing entry is an ordinary answer and leaves the keychain in use; other errors
            // end its use for this run.
            if (outcome.error != QKeychain::EntryNotFound)
                becomeUnavailable(outcome.errorText);
            // Looked up now, not when the job started: another job may have failed meanwhile and
            // left this secret in memory.
            answer(inMemory());
        });
}

void KeychainCredentialStore::remove(const std::string& account)
{
    m_memory.erase(account);
    if (!m_available)
        return;
    run(new QKeychain::DeletePasswordJob(serviceName), account,
        [this, account](const Outcome& outcome) {
            // An entry that was not there counts as removed. After another error the account stays
            // listed, because its secret may still exist.
            if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)
                setFiled(account, false);
            else
                becomeUnavailable(outcome.errorText);
        });
}

std::vector<std::string> KeychainCredentialStore::accounts() const
{
    // A set, so that an account both filed and in memory is given once, in sorted order.
    std::set<std::string> names = filedAccounts();
    for (const auto& [account, secret] : m_memory)
        names.insert(account);
    return { names.begin(), names.end() };
}

std::set<std::string>& KeychainCredentialStore::filedAccounts() const
{
    if (!m_filedAccounts) {
        m_filedAccounts.emplace();
        const std::string text = Foundation::FileManager::readFile(accountListPath()).value_or("");
        std::size_t start = 0;
        // Splits at line breaks, skips empty lines and accepts a last line without a break: "a",
        // break, break, "b" gives a (0 to 1), nothing (2 to 2) and b (3 to 4), then start is 5 and
        // the loop ends. Account names must therefore hold no line break.
        while (start < text.size()) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            if (end > start)
                m_filedAccounts->insert(text.substr(start, end - start));
            start = end + 1;
        }
    }
    return *m_filedAccounts;
}

void KeychainCredentialStore::setFiled(const std::string& account, bool filed)
{
    std::set<std::string>& names = filedAccounts();
    // The whole file is rewritten on each change, so a call that changes nothing stops here.
    if (names.contains(account) == filed)
        return;
    if (filed)
        names.insert(account);
    else
        names.erase(account);
    writeFiledAccounts();
}

void KeychainCredentialStore::forgetAccounts()
{
    filedAccounts().clear();
    writeFiledAccounts();
}

void KeychainCredentialStore::writeFiledAccounts()
{
    std::string text;
    for (const std::string& name : filedAccounts())
        text += name + '\n';
    if (!Foundation::FileManager::writeFileAtomically(accountListPath(), text))
        Foundation::SystemLog::write(
            "The list of keychain accounts cannot be written to " + accountListPath());
}

void KeychainCredentialStore::becomeUnavailable(const std::string& reason)
{
    if (!m_available)
        return;
    // Cleared before the notification is posted, so an observer that calls the store again already
    // gets the memory path.
    m_available = false;
    Foundation::SystemLog::write("The secure credential store is unavailable (" + reason
        + "); passwords are kept in memory for this run only.");
    Foundation::NotificationCenter::defaultCenter().post(CredentialStoreDidFailNotification, this);
}

} // namespace Security
