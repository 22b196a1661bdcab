#include "ServerListTest.h"

#include "Security/KeychainCredentialStore.h"

#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <optional>

namespace {

// Like the unit tests, but the passwords go to the keyring of the session the test runs in, and
// the list is read back through a new store object, so nothing can come from memory.
class ServerListKeyringTest : public ServerListTest {
protected:
    void SetUp() override
    {
        ServerListTest::SetUp();
        ASSERT_NE(std::getenv("SWARMLYTE_KEYRING_SESSION"), nullptr)
            << "run through scripts/testbed/keyring-session";
        // The keyring lives as long as the whole run; each test starts with an empty one.
        secretTool({ "clear", "server", "Swarmlyte" });
        useNewKeychainStore();
    }

    void useNewKeychainStore() { useStore(std::make_unique<Security::KeychainCredentialStore>()); }

    // A new run: a new store object, a new screen reading the archive, the keyring's answers in.
    const ServerListViewController::ServerSettingsList& reopen()
    {
        useNewKeychainStore();
        openScreen();
        Security::CredentialStore::current().waitForPendingJobs();
        return m_screen->serverSettingsList();
    }

    // What secret-tool prints, when it succeeds.
    static std::optional<QByteArray> secretTool(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"), arguments);
        EXPECT_TRUE(tool.waitForFinished(10000));
        if (tool.exitCode() != 0)
            return std::nullopt;
        return tool.readAllStandardOutput();
    }

    // How many entries the keyring itself holds for the application.
    static int keyringEntryCount()
    {
        return int(secretTool({ "search", "--all", "server", "Swarmlyte" })
                       .value_or("")
                       .count("\nsecret = "));
    }

    // The keyring's own secret for `account`; nothing when it holds none.
    static std::optional<std::string> keyringSecret(const std::string& account)
    {
        const auto secret = secretTool(
            { "lookup", "server", "Swarmlyte", "user", QString::fromStdString(account) });
        return secret ? std::optional<std::string>(secret->toStdString()) : std::nullopt;
    }
};

TEST_F(ServerListKeyringTest, PasswordsSavedByTheListComeBackFromTheSecretService)
{
    openScreen();
    addThroughForm(
        *makeRecord("Living room", "nas.local", "9091", "keyring-secret-Pw", "keyring-tls-Pw"));
    postWillTerminate();
    ASSERT_TRUE(Security::CredentialStore::current().isAvailable())
        << "the keyring refused the passwords";

    QFile file(QString::fromStdString(archivePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("keyring-secret-Pw"));
    EXPECT_FALSE(bytes.contains("keyring-tls-Pw"));

    const auto& list = reopen();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name().text(), "Living room");
    EXPECT_EQ(list[0]->pwd().text(), "keyring-secret-Pw");
    EXPECT_EQ(list[0]->sslPwd().text(), "keyring-tls-Pw");
    EXPECT_TRUE(Security::CredentialStore::current().isAvailable());
}

TEST_F(ServerListKeyringTest, AfterEditAndDeleteTheKeyringHoldsOnlyTheSavedRecordsPasswords)
{
    addThreeThenEditFirstAndDeleteSecond([this] {
        EXPECT_EQ(keyringEntryCount(), 6);
        reopen();
    });
    ASSERT_TRUE(Security::CredentialStore::current().isAvailable());

    EXPECT_EQ(keyringEntryCount(), 4);
    for (const auto& record : m_screen->serverSettingsList()) {
        EXPECT_EQ(keyringSecret(record->storeIdentifier() + "/pwd"), record->pwd().text());
        EXPECT_EQ(keyringSecret(record->storeIdentifier() + "/sslPwd"), record->sslPwd().text());
    }

    const auto& again = reopen();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]->pwd().text(), "a2-pw");
    EXPECT_EQ(again[0]->sslPwd().text(), "a-tls");
    EXPECT_EQ(again[1]->pwd().text(), "c-pw");
}

} // namespace
