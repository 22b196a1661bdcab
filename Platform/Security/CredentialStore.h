#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Security {

// Posted on the default centre, once, when a store fails and from then on keeps the secrets given
// to it in memory only, for this run. The store's own reason goes to the log, not with it.
inline constexpr std::string_view CredentialStoreDidFailNotification = "CredentialStoreDidFail";

// A place for secrets outside every file of ours: one secret per account name. Each call starts a
// job whose answer comes on the main thread, later (the keychain) or before the call returns (a
// store in memory). Main thread only.
class CredentialStore {
public:
    // The secret, or nothing when the store holds none or cannot be reached.
    using FindAnswer = std::function<void(std::optional<std::string> secret)>;
    // True when the store keeps the secret beyond this run.
    using StoreAnswer = std::function<void(bool kept)>;

    virtual ~CredentialStore() = default;

    // Keeps `secret` under `account` (the empty text is a secret too).
    virtual void store(
        const std::string& account, const std::string& secret, StoreAnswer answer = {})
        = 0;
    virtual void find(const std::string& account, FindAnswer answer) = 0;
    // Removes whatever the store holds under `account`.
    virtual void remove(const std::string& account) = 0;
    // Every account filed through this store for this user's documents folder that may still hold
    // a secret.
    virtual std::vector<std::string> accounts() const = 0;
    // Stops listing the accounts filed so far, and keeps their secrets: they belong to a server
    // list that could not be read and was kept aside, whose records may come back.
    virtual void forgetAccounts() = 0;
    // False once the store has failed: secrets given to it live in memory only, for this run.
    virtual bool isAvailable() const = 0;

    // Returns once every job started so far has answered (each job has a time limit). Timers,
    // the network and other posted work go on meanwhile; user input waits until afterwards.
    void waitForPendingJobs();
    bool hasPendingJobs() const { return m_pendingJobs > 0; }

    // The store the system's records use: the keychain one unless replaced.
    static CredentialStore& current();
    // Replaces the current store (tests do) and gives back the one it replaces.
    static std::unique_ptr<CredentialStore> setCurrent(std::unique_ptr<CredentialStore> store);
    // A new identifier to file secrets under (a UUID text, unique on every call).
    static std::string newIdentifier();

protected:
    // Each started job is matched by one finish, after its answer has been given.
    void jobStarted() { ++m_pendingJobs; }
    void jobFinished() { --m_pendingJobs; }

private:
    int m_pendingJobs = 0;
};

} // namespace Security
