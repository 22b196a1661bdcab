#include "Security/MemoryCredentialStore.h"

namespace Security {

bool MemoryCredentialStore::store(const std::string& account, const std::string& secret)
{
    m_secrets[account] = secret;
    return true;
}

std::optional<std::string> MemoryCredentialStore::find(const std::string& account)
{
    const auto found = m_secrets.find(account);
    if (found == m_secrets.end())
        return std::nullopt;
    return found->second;
}

bool MemoryCredentialStore::remove(const std::string& account)
{
    m_secrets.erase(account);
    return true;
}

} // namespace Security
