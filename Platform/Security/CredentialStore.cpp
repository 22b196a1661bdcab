#include "Security/CredentialStore.h"

#include "Security/KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QUuid>

namespace Security {

namespace {

std::unique_ptr<CredentialStore>& currentStore()
{
    static std::unique_ptr<CredentialStore> store = std::make_unique<KeychainCredentialStore>();
    return store;
}

} // namespace

void CredentialStore::waitForPendingJobs()
{
    // Input held back here reaches the application once the wait is over, in its order; a click
    // or key press cannot change what the caller is in the middle of.
    while (m_pendingJobs > 0)
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

CredentialStore& CredentialStore::current()
{
    return *currentStore();
}

std::unique_ptr<CredentialStore> CredentialStore::setCurrent(std::unique_ptr<CredentialStore> store)
{
    std::swap(currentStore(), store);
    return store;
}

std::string CredentialStore::newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

} // namespace Security
