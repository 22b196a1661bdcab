#pragma once

#include "Security/CredentialStore.h"

#include <map>

namespace Security {

// Secrets held in this process only: the stand-in of unit tests, and where the keychain store
// keeps secrets once the keychain has failed.
class MemoryCredentialStore final : public CredentialStore {
public:
    bool store(const std::string& account, const std::string& secret) override;
    std::optional<std::string> find(const std::string& account) override;
    bool remove(const std::string& account) override;
    bool isAvailable() const override { return true; }

    // The accounts held, in order (tests look at what was filed).
    const std::map<std::string, std::string>& secrets() const { return m_secrets; }

private:
    std::map<std::string, std::string> m_secrets;
};

} // namespace Security
