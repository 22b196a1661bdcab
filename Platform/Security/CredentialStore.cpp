#include "Security/CredentialStore.h"

#include "Security/KeychainCredentialStore.h"

#include <QUuid>

namespace Security {

namespace {

std::unique_ptr<CredentialStore>& currentStore()
{
    static std::unique_ptr<CredentialStore> store = std::make_unique<KeychainCredentialStore>();
    return store;
}

} // namespace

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
