/*
 * Every call does its work on two containers and answers before it returns, so no job is ever
 * pending. Forgetting hides accounts from the listing while find() still gives their secrets.
 */
#include "Security/MemoryCredentialStore.h"

namespace Security {

void MemoryCredentialStore::store(
    const std::string& account, const std::string& secret, StoreAnswer answer)
{
    m_secrets[account] = secret;
    // Storing again lists a forgotten account again.
    m_unlisted.erase(account);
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
    for (const auto& [account, secret] : m_secrets) {
        if (!m_unlisted.contains(account))
            names.push_back(account);
    }
    return names;
}

void MemoryCredentialStore::forgetAccounts()
{
    // Marks only the accounts held now; ones stored later are listed.
    for (const auto& [account, secret] : m_secrets)
        m_unlisted.insert(account);
}

} // namespace Security
