#include "ServerListTest.h"

#include "Foundation/NotificationCenter.h"
#include "Security/KeychainCredentialStore.h"
#include "UIKit/Application.h"

#include <QFile>

#include <cstdlib>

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
        useNewKeychainStore();
    }

    void useNewKeychainStore()
    {
        Security::CredentialStore::setCurrent(std::make_unique<Security::KeychainCredentialStore>());
    }
};

TEST_F(ServerListKeyringTest, PasswordsSavedByTheListComeBackFromTheSecretService)
{
    openScreen();
    addThroughForm(*makeRecord("Living room", "nas.local", "9091", "keyring-secret-Pw", "keyring-tls-Pw"));
    Foundation::NotificationCenter::defaultCenter().post(
        UIKit::UIApplicationWillTerminateNotification, &UIKit::Application::sharedApplication());
    ASSERT_TRUE(Security::CredentialStore::current().isAvailable()) << "the keyring refused the passwords";

    QFile file(QString::fromStdString(archivePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("keyring-secret-Pw"));
    EXPECT_FALSE(bytes.contains("keyring-tls-Pw"));

    useNewKeychainStore();
    openScreen();
    const auto& list = m_screen->serverSettingsList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name().text(), "Living room");
    EXPECT_EQ(list[0]->pwd().text(), "keyring-secret-Pw");
    EXPECT_EQ(list[0]->sslPwd().text(), "keyring-tls-Pw");
    EXPECT_TRUE(Security::CredentialStore::current().isAvailable());
}

} // namespace
