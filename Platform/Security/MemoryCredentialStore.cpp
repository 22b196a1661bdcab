#include "Security/MemoryCredentialStore.h"

namespace Security {

void MemoryCredentialStore::store(
    const std::string& account, const std::string& secret, StoreAnswer answer)
{
    m_secrets[account] = secret;
    if (answer)
        answer(true);
}

void MemoryCredentialStore::find(const std::string& account, FindAnswer answer)
{
    const auto found = m_secrets.find(account);
    answer(found == m_secrets.end() ? std::nullopt : std::optional<std::string>(found->second));
}

void MemoryCredentialStore::remove(const std::string& account)
{
    m_secrets.erase(account);
}

std::vector<std::string> MemoryCredentialStore::accounts() const
{
    std::vector<std::string> names;
    for (const auto& [account, secret] : m_secrets)
        names.push_back(account);
    return names;
}

} // namespace Security
