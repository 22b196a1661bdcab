#pragma once

#include "Security/CredentialStore.h"
#include "Security/MemoryCredentialStore.h"

namespace Security {

// The desktop's keychain (Secret Service through QtKeychain), service "Swarmlyte". Each call waits
// for its job in a local event loop, at most about 3 s, since a bus without a keyring never
// answers. The first failure (no keychain, refusal, time-out) is logged once, without any secret;
// from then on, for the rest of the run, secrets are kept in memory only and the keychain is not
// asked again.
class KeychainCredentialStore final : public CredentialStore {
public:
    static constexpr int jobTimeoutMilliseconds = 3000;

    bool store(const std::string& account, const std::string& secret) override;
    std::optional<std::string> find(const std::string& account) override;
    bool remove(const std::string& account) override;
    bool isAvailable() const override { return m_available; }

private:
    void becomeUnavailable(const std::string& reason);

    bool m_available = true;
    MemoryCredentialStore m_memory;
};

} // namespace Security
