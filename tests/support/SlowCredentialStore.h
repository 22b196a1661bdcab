#pragma once

#include "Security/MemoryCredentialStore.h"

#include <memory>

class QObject;

// Answers as the desktop's keychain does: every job is answered `delayMilliseconds` later, from the
// event loop, and only then takes effect; with `untilReleased`, once release() is called. Secrets
// live in memory, starting with `secrets`.
class SlowCredentialStore final : public Security::CredentialStore {
public:
    static constexpr int untilReleased = -1;

    explicit SlowCredentialStore(
        int delayMilliseconds, const std::map<std::string, std::string>& secrets = {});
    ~SlowCredentialStore() override;

    void store(
        const std::string& account, const std::string& secret, StoreAnswer answer = {}) override;
    void find(const std::string& account, FindAnswer answer) override;
    void remove(const std::string& account) override;
    std::vector<std::string> accounts() const override { return m_memory.accounts(); }
    void forgetAccounts() override { m_memory.forgetAccounts(); }
    bool isAvailable() const override { return true; }

    const std::map<std::string, std::string>& secrets() const { return m_memory.secrets(); }
    // The jobs held so far are answered, from the event loop, and later ones as soon as it runs.
    void release();

private:
    void later(std::function<void()> job);
    void answerLater(std::function<void()> job, int delay);

    int m_delay;
    std::vector<std::function<void()>> m_held;
    Security::MemoryCredentialStore m_memory;
    std::unique_ptr<QObject> m_context;
};
