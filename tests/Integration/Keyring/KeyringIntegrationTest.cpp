/*
 * Saves server records through the archive and the current credential store, loads them again, and
 * checks where the passwords ended up. The fixtures stand for three environments: a session with a
 * keyring, no session bus, and a bus on which no keyring answers. Replacing the store between save
 * and load plays the part of a new run, since the new store has none of the old one's memory.
 * Store work is asynchronous, so waitForPendingJobs() has to come before a result is judged.
 */
#include "TransmissionServerSettings.h"

#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Paths.h"
#include "Security/KeychainCredentialStore.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using Foundation::Value;
using Record = std::shared_ptr<TransmissionServerSettings>;

namespace {

// What the server list does when it saves and loads, through the archive file.
void save(const std::vector<Record>& records)
{
    Foundation::KeyedArchiver archiver;
    archiver.encodeRecords("tssdata5", records);
    // Finishes the store jobs begun by the encoding, so that a test may replace the store as soon
    // as save() returns.
    Security::CredentialStore::current().waitForPendingJobs();
    auto bytes = archiver.finishEncoding();
    ASSERT_TRUE(bytes.ok());
    const std::string path = Foundation::FileManager::appendingPathComponent(
        Foundation::Paths::documentsDirectory(), "tssdataarchive.plist");
    ASSERT_TRUE(Foundation::FileManager::writeFileAtomically(path, bytes.value()));
}

std::vector<Record> load()
{
    const auto bytes
        = Foundation::FileManager::readFile(Foundation::FileManager::appendingPathComponent(
            Foundation::Paths::documentsDirectory(), "tssdataarchive.plist"));
    // Google Test's fatal assertions need a void function, so failures here are recorded and the
    // code goes on: a missing file becomes empty data, and a failed decode an empty list.
    EXPECT_TRUE(bytes);
    auto unarchiver = Foundation::KeyedUnarchiver::fromData(bytes.value_or(""));
    EXPECT_TRUE(unarchiver.ok());
    if (!unarchiver)
        return {};
    auto records = unarchiver.value().decodeRecords<TransmissionServerSettings>("tssdata5");
    // Passwords may still be on their way from the store after decoding; callers read pwd() and
    // sslPwd() right after load().
    Security::CredentialStore::current().waitForPendingJobs();
    EXPECT_TRUE(records.ok());
    return records ? records.value() : std::vector<Record>();
}

Record serverWithPasswords(const std::string& pwd, const std::string& sslPwd)
{
    auto record = std::make_shared<TransmissionServerSettings>();
    record->clearSettings();
    record->setDefaults();
    record->setName(Value("Keyring server"));
    record->setIp(Value("127.0.0.1"));
    record->setPwd(Value(pwd));
    record->setSslPwd(Value(sslPwd));
    return record;
}

// Matches the exact UTF-8 bytes, hidden files and subfolders included; a file that cannot be
// opened is passed over.
bool anyFileContains(const QString& folder, const std::string& text)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)
            && file.readAll().contains(QByteArray::fromStdString(text)))
            return true;
    }
    return false;
}

// Each test runs with a fresh keychain store as the current one and its data in a folder of its
// own.
class KeychainFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        // Must be set before the store is made, so that a data folder looked up through this
        // variable is the temporary one from the start.
        setenv("XDG_DATA_HOME", m_data.path().toLocal8Bit().constData(), 1);
        useNewStore();
    }
    // The test's own store comes back from setCurrent() and is destroyed here, while the m_data
    // folder still exists.
    void TearDown() override { Security::CredentialStore::setCurrent(std::move(m_previous)); }

    void useNewStore()
    {
        auto previous = Security::CredentialStore::setCurrent(
            std::make_unique<Security::KeychainCredentialStore>());
        // Keeps just the store from before the test, for TearDown(). On a later call `previous` is
        // the test's own earlier store, destroyed when this function returns, so references taken
        // from current() before the call must not be used after it.
        if (!m_previous)
            m_previous = std::move(previous);
    }

    QTemporaryDir m_data;
    std::unique_ptr<Security::CredentialStore> m_previous;
};

class SecretServiceTest : public KeychainFixture {
protected:
    void SetUp() override
    {
        // Checked before the base class installs a keychain store: outside the session script the
        // test body does not run, and the user's own keyring is left alone.
        ASSERT_TRUE(std::getenv("SWARMLYTE_KEYRING_SESSION"))
            << "run through scripts/testbed/keyring-session (ctest does)";
        KeychainFixture::SetUp();
    }
};

// Adds no code; the separate suite name lets these tests be selected for the environment they
// need.
class NoSessionBusTest : public KeychainFixture { };

class BusWithoutKeyringTest : public KeychainFixture { };

} // namespace

TEST_F(SecretServiceTest, PasswordsComeBackFromTheKeyringInANewStore)
{
    // The non-ASCII letter also checks that the text encoding survives the trip through the
    // keyring.
    const std::string pwd = "keyring-pwd-ü-1";
    save({ serverWithPasswords(pwd, ""), serverWithPasswords("second-keyring-pwd", "second-tls") });
    EXPECT_TRUE(Security::CredentialStore::current().isAvailable());

    useNewStore();
    const std::vector<Record> records = load();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->pwd(), Value(pwd));
    EXPECT_EQ(records[0]->sslPwd(), Value(""));
    EXPECT_TRUE(records[0]->sslPwd().isText()) << "an empty password stays an empty text";
    EXPECT_EQ(records[1]->pwd(), Value("second-keyring-pwd"));
    EXPECT_EQ(records[1]->sslPwd(), Value("second-tls"));
    EXPECT_TRUE(Security::CredentialStore::current().isAvailable());
    EXPECT_FALSE(anyFileContains(m_data.path(), pwd));
    EXPECT_FALSE(anyFileContains(m_data.path(), "second-tls"));

    // Asks the keyring through another program, so the proof does not depend on the store under
    // test. If the tool cannot be started, waitForFinished() returns false and the test stops.
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
        { QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
            QStringLiteral("Swarmlyte") });
    ASSERT_TRUE(lookup.waitForFinished(10000));
    EXPECT_TRUE(lookup.readAllStandardOutput().contains("second-tls"))
        << "filed in the keyring itself";
}

TEST_F(SecretServiceTest, AbsentPasswordRemovesItsKeyringEntry)
{
    auto record = serverWithPasswords("to-be-removed", "kept-tls");
    save({ record });
    // An absent value differs from an empty text: Value() makes the next save remove the entry,
    // while Value("") is stored and comes back as text.
    record->setPwd(Value());
    save({ record });

    useNewStore();
    const std::vector<Record> records = load();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0]->pwd().isAbsent());
    EXPECT_EQ(records[0]->sslPwd(), Value("kept-tls"));
}

TEST_F(NoSessionBusTest, FailsAtOnceLogsOnceAndKeepsNothingInClear)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Moves the home and configuration folders to a temporary place before the first save, so that
    // files written there instead of to a keyring are covered by the search below.
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);

    testing::internal::CaptureStderr();
    auto record = serverWithPasswords("no-bus-pwd", "no-bus-tls");
    save({ record });
    // The store is deliberately not replaced between save and load: without a bus, its memory is
    // the one place the passwords can come from.
    const std::vector<Record> records = load();
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->pwd(), Value("no-bus-pwd")) << "kept in memory for this run";
    EXPECT_EQ(records[0]->sslPwd(), Value("no-bus-tls"));
    EXPECT_FALSE(Security::CredentialStore::current().isAvailable());
    const std::string notice = "The secure credential store is unavailable";
    const std::size_t first = log.find(notice);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(notice, first + 1), std::string::npos) << "one line per run: " << log;
    EXPECT_EQ(log.find("no answer within the time limit"), std::string::npos)
        << "failed at once: " << log;
    for (const std::string secret : { "no-bus-pwd", "no-bus-tls" }) {
        EXPECT_EQ(log.find(secret), std::string::npos);
        EXPECT_FALSE(anyFileContains(home.path(), secret));
        EXPECT_FALSE(anyFileContains(m_data.path(), secret));
    }
}

// The keychain cannot list its entries: the store keeps the accounts it filed, so that entries no
// record uses any more can be found and removed, also by a later run.
TEST_F(SecretServiceTest, TheAccountsFiledAreListedAcrossRunsUntilRemoved)
{
    auto& store = Security::CredentialStore::current();
    store.store("first/pwd", "one");
    store.store("second/pwd", "two");
    store.waitForPendingJobs();
    EXPECT_EQ(store.accounts(), (std::vector<std::string> { "first/pwd", "second/pwd" }));

    useNewStore();
    auto& later = Security::CredentialStore::current();
    // Read before any lookup, so the list must come from what the earlier store left behind, not
    // from answers of the keyring.
    EXPECT_EQ(later.accounts(), (std::vector<std::string> { "first/pwd", "second/pwd" }));
    later.remove("first/pwd");
    later.waitForPendingJobs();
    EXPECT_EQ(later.accounts(), std::vector<std::string> { "second/pwd" });
    // Starts with a value so that a callback that never runs fails the check below; an empty start
    // would look like the expected answer.
    std::optional<std::string> first = "not answered";
    later.find("first/pwd", [&](std::optional<std::string> secret) { first = std::move(secret); });
    later.waitForPendingJobs();
    EXPECT_FALSE(first) << "removed from the keyring itself";
    EXPECT_TRUE(later.isAvailable());

    // An account found in the keyring joins the list, also when the list file was lost.
    QFile::remove(QString::fromStdString(
        Foundation::FileManager::appendingPathComponent(Foundation::Paths::documentsDirectory(),
            Security::KeychainCredentialStore::accountListFileName)));
    useNewStore();
    auto& fresh = Security::CredentialStore::current();
    EXPECT_TRUE(fresh.accounts().empty());
    // Starts empty, the reverse of `first`, because here the expected answer is a value.
    std::optional<std::string> second;
    fresh.find(
        "second/pwd", [&](std::optional<std::string> secret) { second = std::move(secret); });
    fresh.waitForPendingJobs();
    EXPECT_EQ(second, "two");
    EXPECT_EQ(fresh.accounts(), std::vector<std::string> { "second/pwd" });
}

// Nothing answers for the keyring: a lookup returns at once, and its answer (nothing) comes once
// the keychain gives up or the time limit is reached; from then on secrets stay in memory.
TEST_F(BusWithoutKeyringTest, ALookupReturnsAtOnceAndIsAnsweredLater)
{
    auto& store = Security::CredentialStore::current();
    bool answered = false;
    std::optional<std::string> secret = "not answered";
    store.find("record/pwd", [&](std::optional<std::string> found) {
        answered = true;
        secret = std::move(found);
    });
    // The callback must not run inside find(), so the caller is never held up by a silent
    // keychain.
    EXPECT_FALSE(answered) << "the lookup waited for the keychain";
    EXPECT_TRUE(store.hasPendingJobs());
    // The callback writes to local variables by reference, so the job has to end before the test
    // returns.
    store.waitForPendingJobs();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(secret);
    EXPECT_FALSE(store.isAvailable());
}
