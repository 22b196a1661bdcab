#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Security {

// A place for secrets outside every file of ours: one secret per account name. Main thread only.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // True when the store keeps `secret` under `account` (the empty text is a secret too).
    virtual bool store(const std::string& account, const std::string& secret) = 0;
    // The secret under `account`; nothing when the store holds none or cannot be reached.
    virtual std::optional<std::string> find(const std::string& account) = 0;
    // True when the store holds nothing under `account` afterwards.
    virtual bool remove(const std::string& account) = 0;
    // False once the store has failed: secrets given to it live in memory only, for this run.
    virtual bool isAvailable() const = 0;

    // The store the system's records use: the keychain one unless replaced.
    static CredentialStore& current();
    // Replaces the current store (tests do) and gives back the one it replaces.
    static std::unique_ptr<CredentialStore> setCurrent(std::unique_ptr<CredentialStore> store);
    // A new identifier to file secrets under (a UUID text, unique on every call).
    static std::string newIdentifier();
};

} // namespace Security
