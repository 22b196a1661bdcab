#include "Security/KeychainCredentialStore.h"

#include "Foundation/SystemLog.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace Security {

namespace {

const QString serviceName = QStringLiteral("Swarmlyte");

struct JobOutcome {
    QKeychain::Error error = QKeychain::OtherError;
    std::string errorText = "no answer within the time limit";
    std::string secret;
};

// Runs a job that deletes itself when it finishes, also after we stopped waiting for it.
JobOutcome runJob(QKeychain::Job* job, const std::string& account)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(account));
    JobOutcome outcome;
    bool finished = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        finished = true;
        outcome.error = done->error();
        outcome.errorText = done->errorString().toStdString();
        if (const auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome.secret = reading->textData().toStdString();
        loop.quit();
    });
    QTimer::singleShot(KeychainCredentialStore::jobTimeoutMilliseconds, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec();
    return outcome;
}

} // namespace

bool KeychainCredentialStore::store(const std::string& account, const std::string& secret)
{
    if (m_available) {
        auto* job = new QKeychain::WritePasswordJob(serviceName);
        job->setTextData(QString::fromStdString(secret));
        const JobOutcome outcome = runJob(job, account);
        if (outcome.error == QKeychain::NoError)
            return true;
        becomeUnavailable(outcome.errorText);
    }
    m_memory.store(account, secret);
    return false;
}

std::optional<std::string> KeychainCredentialStore::find(const std::string& account)
{
    if (!m_available)
        return m_memory.find(account);
    const JobOutcome outcome = runJob(new QKeychain::ReadPasswordJob(serviceName), account);
    if (outcome.error == QKeychain::NoError)
        return outcome.secret;
    if (outcome.error != QKeychain::EntryNotFound)
        becomeUnavailable(outcome.errorText);
    return std::nullopt;
}

bool KeychainCredentialStore::remove(const std::string& account)
{
    if (m_available) {
        const JobOutcome outcome = runJob(new QKeychain::DeletePasswordJob(serviceName), account);
        if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)
            return true;
        becomeUnavailable(outcome.errorText);
    }
    m_memory.remove(account);
    return false;
}

void KeychainCredentialStore::becomeUnavailable(const std::string& reason)
{
    m_available = false;
    Foundation::SystemLog::write("The secure credential store is unavailable (" + reason
        + "); passwords are kept in memory for this run only.");
}

} // namespace Security
