#include "Security/KeychainCredentialStore.h"
#include "Security/MemoryCredentialStore.h"

#include <gtest/gtest.h>

#include <cstdlib>

using Security::CredentialStore;
using Security::KeychainCredentialStore;
using Security::MemoryCredentialStore;

namespace {

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(MemoryCredentialStoreTest, KeepsReplacesAndRemovesSecrets)
{
    MemoryCredentialStore store;
    EXPECT_FALSE(store.find("a/pwd"));
    EXPECT_TRUE(store.store("a/pwd", "first"));
    EXPECT_TRUE(store.store("a/pwd", "second"));
    EXPECT_TRUE(store.store("b/pwd", ""));
    EXPECT_EQ(store.find("a/pwd"), "second");
    EXPECT_EQ(store.find("b/pwd"), "") << "the empty text is a secret, not no secret";
    EXPECT_TRUE(store.remove("a/pwd"));
    EXPECT_TRUE(store.remove("never/stored"));
    EXPECT_FALSE(store.find("a/pwd"));
    EXPECT_EQ(store.secrets().size(), 1u);
}

TEST(CredentialStoreTest, CurrentStoreCanBeReplacedAndRestored)
{
    auto previous = CredentialStore::setCurrent(std::make_unique<MemoryCredentialStore>());
    ASSERT_NE(previous, nullptr);
    CredentialStore::current().store("x", "y");
    auto memory = CredentialStore::setCurrent(std::move(previous));
    EXPECT_EQ(memory->find("x"), "y");
}

TEST(CredentialStoreTest, NewIdentifiersDiffer)
{
    const std::string first = CredentialStore::newIdentifier();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_NE(first, CredentialStore::newIdentifier());
}

// Without a session bus the keychain fails at once: the secrets stay in memory, one line says so
// (that no file gets them is checked by the keyring integration test, in a home of its own).
TEST(KeychainCredentialStoreTest, WithoutABusKeepsSecretsInMemoryAndLogsOnce)
{
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/swarmlyte-no-bus", 1);
    const std::string secret = "no-bus-secret-4711";

    KeychainCredentialStore store;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.store("record/pwd", secret));
    EXPECT_FALSE(store.isAvailable());
    EXPECT_EQ(store.find("record/pwd"), secret);
    EXPECT_FALSE(store.store("record/sslPwd", ""));
    EXPECT_EQ(store.find("record/sslPwd"), "");
    EXPECT_FALSE(store.remove("record/pwd"));
    EXPECT_FALSE(store.find("record/pwd"));
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(occurrences(log, "The secure credential store is unavailable"), 1) << log;
    EXPECT_EQ(log.find(secret), std::string::npos);
}
