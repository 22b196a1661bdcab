/*
 * Checks the credential stores: one that keeps secrets in memory, a slow one whose answers come
 * later, and the keychain one when no session bus can be reached. Lookups answer through a
 * callback, so the helper found() starts one, waits for pending jobs and returns the answer. The
 * last test changes the process environment before it makes its store.
 */
#include "Security/KeychainCredentialStore.h"
#include "Security/MemoryCredentialStore.h"
#include "support/SlowCredentialStore.h"

#include "Foundation/NotificationCenter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using Security::CredentialStore;
using Security::KeychainCredentialStore;
using Security::MemoryCredentialStore;

namespace {

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // Searching on from at + 1 counts overlapping matches too: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// What the store answers for `account`, once it has answered.
std::optional<std::string> found(CredentialStore& store, const std::string& account)
{
    std::optional<std::string> answer;
    // Tells an answer of "no secret" from no answer at all, since both leave the optional empty.
    bool answered = false;
    store.find(account, [&](std::optional<std::string> secret) {
        answer = std::move(secret);
        answered = true;
    });
    // The callback writes to locals of this function, so it must have run before the function
    // returns.
    store.waitForPendingJobs();
    EXPECT_TRUE(answered) << account;
    return answer;
}

} // namespace

TEST(MemoryCredentialStoreTest, KeepsReplacesAndRemovesSecretsAndListsItsAccounts)
{
    MemoryCredentialStore store;
    EXPECT_FALSE(found(store, "a/pwd"));
    std::vector<bool> kept;
    const auto record = [&](bool each) { kept.push_back(each); };
    store.store("a/pwd", "first", record);
    store.store("a/pwd", "second", record);
    store.store("b/pwd", "", record);
    // Checked without waiting, so the memory store has to answer within the call itself.
    EXPECT_EQ(kept, (std::vector<bool> { true, true, true }));
    EXPECT_EQ(found(store, "a/pwd"), "second");
    EXPECT_EQ(found(store, "b/pwd"), "") << "the empty text is a secret, not no secret";
    EXPECT_EQ(store.accounts(), (std::vector<std::string> { "a/pwd", "b/pwd" }));
    store.remove("a/pwd");
    // Removing an account that was never stored must do nothing; the list below still holds just
    // "b/pwd".
    store.remove("never/stored");
    EXPECT_FALSE(found(store, "a/pwd"));
    EXPECT_EQ(store.accounts(), std::vector<std::string> { "b/pwd" });
    EXPECT_FALSE(store.hasPendingJobs());
}

TEST(CredentialStoreTest, CurrentStoreCanBeReplacedAndRestored)
{
    // setCurrent hands back the store it replaces, and the test owns that until it puts it back.
    auto previous = CredentialStore::setCurrent(std::make_unique<MemoryCredentialStore>());
    ASSERT_NE(previous, nullptr);
    CredentialStore::current().store("x", "y");
    // The second swap restores the first store and returns the memory one, which must hold what
    // was stored through current().
    auto memory = CredentialStore::setCurrent(std::move(previous));
    EXPECT_EQ(found(*memory, "x"), "y");
}

TEST(CredentialStoreTest, NewIdentifiersDiffer)
{
    const std::string first = CredentialStore::newIdentifier();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_NE(first, CredentialStore::newIdentifier());
}

// The wait ends once the last job has answered, also for jobs started by answers.
TEST(CredentialStoreTest, WaitingForPendingJobsEndsWhenTheLastHasAnswered)
{
    SlowCredentialStore store(30);
    std::vector<std::string> events;
    store.store("a", "1", [&](bool) {
        events.push_back("stored");
        // This job does not exist yet when the wait begins; it starts inside the first job's
        // answer, and the wait has to cover it as well.
        store.find("a", [&](std::optional<std::string> secret) {
            events.push_back("found " + secret.value_or(""));
        });
    });
    EXPECT_TRUE(store.hasPendingJobs());
    store.waitForPendingJobs();
    EXPECT_FALSE(store.hasPendingJobs());
    EXPECT_EQ(events, (std::vector<std::string> { "stored", "found 1" }));
}

// Without a session bus the keychain fails at once: the secrets stay in memory, one line says so
// and one notice tells the application (that no file gets them is checked by the keyring
// integration test, in a home of its own).
TEST(KeychainCredentialStoreTest, WithoutABusKeepsSecretsInMemoryLogsAndTellsOnce)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    // The path does not exist, so connecting to the bus fails. Both variables must be set before
    // the store is made.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/swarmlyte-no-bus", 1);
    const std::string secret = "no-bus-secret-4711";
    int notices = 0;
    // The observer is known by the address of notices and must be removed before that variable
    // goes out of scope.
    Foundation::NotificationCenter::defaultCenter().addObserver(&notices,
        std::string(Security::CredentialStoreDidFailNotification),
        [&](const Foundation::Notification&) { ++notices; });

    KeychainCredentialStore store;
    // Capturing spans every operation below, so a second log line from a later one would be
    // counted.
    testing::internal::CaptureStderr();
    std::optional<bool> kept;
    store.store("record/pwd", secret, [&](bool each) { kept = each; });
    store.waitForPendingJobs();
    // False says the secret was not kept securely, although it can still be read from memory. An
    // optional that was never set would not equal false, so a missing answer fails too.
    EXPECT_EQ(kept, false);
    EXPECT_FALSE(store.isAvailable());
    EXPECT_EQ(found(store, "record/pwd"), secret);
    // Further operations after the failure, which must work from memory without another log line
    // or notice.
    store.store("record/sslPwd", "");
    EXPECT_EQ(found(store, "record/sslPwd"), "");
    store.remove("record/pwd");
    EXPECT_FALSE(found(store, "record/pwd"));
    const std::string log = testing::internal::GetCapturedStderr();
    Foundation::NotificationCenter::defaultCenter().removeObserver(&notices);

    EXPECT_EQ(occurrences(log, "The secure credential store is unavailable"), 1) << log;
    // The log may report the failure but must never contain the secret itself.
    EXPECT_EQ(log.find(secret), std::string::npos);
    EXPECT_EQ(notices, 1);
}
