#pragma once

#include "Security/CredentialStore.h"

#include <map>
#include <optional>
#include <set>

class QObject;
namespace QKeychain {
class Job;
}

namespace Security {

// The desktop's keychain (Secret Service through QtKeychain), service "Swarmlyte". Jobs run side by
// side; one that has no answer within about 3 s (a bus without a keyring never answers) counts as
// failed. The first failure (no keychain, refusal, time-out) is logged once, without any secret,
// and posted as CredentialStoreDidFailNotification; from then on, for the rest of the run, secrets
// are kept in memory only and the keychain is not asked again.
//
// The keychain cannot list what it holds, so the store keeps the accounts it has filed, one a
// line, in "keychain-accounts.txt" in the documents folder: each account is written there before
// its secret goes to the keychain, and leaves once the keychain has removed it. An account found
// in the keychain is added too; forgetting empties the list and leaves the keychain as it is. The
// list belongs to one documents folder, so another profile's accounts (a demo's, a test's) are
// never among them.
class KeychainCredentialStore final : public CredentialStore {
public:
    static constexpr int jobTimeoutMilliseconds = 3000;
    static constexpr const char* accountListFileName = "keychain-accounts.txt";

    KeychainCredentialStore();
    ~KeychainCredentialStore() override;

    void store(
        const std::string& account, const std::string& secret, StoreAnswer answer = {}) override;
    void find(const std::string& account, FindAnswer answer) override;
    void remove(const std::string& account) override;
    std::vector<std::string> accounts() const override;
    void forgetAccounts() override;
    bool isAvailable() const override { return m_available; }

private:
    struct Outcome;
    void run(
        QKeychain::Job* job, const std::string& account, std::function<void(const Outcome&)> done);
    void becomeUnavailable(const std::string& reason);
    // The filed accounts, read from their file on first use (the documents folder is known by
    // then).
    std::set<std::string>& filedAccounts() const;
    void setFiled(const std::string& account, bool filed);
    void writeFiledAccounts();

    bool m_available = true;
    std::map<std::string, std::string> m_memory;
    mutable std::optional<std::set<std::string>> m_filedAccounts;
    // Answers of jobs reach the store only while it lives.
    std::unique_ptr<QObject> m_context;
};

} // namespace Security
