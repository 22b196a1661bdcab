#pragma once

#include "Security/CredentialStore.h"

#include <map>
#include <set>

namespace Security {

// Secrets held in this process only, answered at once: the stand-in of unit tests.
class MemoryCredentialStore final : public CredentialStore {
public:
    void store(
        const std::string& account, const std::string& secret, StoreAnswer answer = {}) override;
    void find(const std::string& account, FindAnswer answer) override;
    void remove(const std::string& account) override;
    std::vector<std::string> accounts() const override;
    void forgetAccounts() override;
    bool isAvailable() const override { return true; }

    // The accounts held, in order (tests look at what was filed).
    const std::map<std::string, std::string>& secrets() const { return m_secrets; }

private:
    std::map<std::string, std::string> m_secrets;
    std::set<std::string> m_unlisted;
};

} // namespace Security
