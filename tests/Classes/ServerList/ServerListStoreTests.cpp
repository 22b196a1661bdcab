#include "ServerListTest.h"

#include "AddServerViewController.h"
#include "support/SlowCredentialStore.h"

#include "Security/KeychainCredentialStore.h"
#include "UIKit/AlertView.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TableView.h"

#include <QTimer>

#include <cstdlib>
#include <set>

namespace {

class ServerListStoreTest : public ServerListTest {
protected:
    void TearDown() override
    {
        for (const auto& alert : UIKit::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ServerListTest::TearDown();
    }

    // The two accounts a record's passwords are filed under.
    static std::set<std::string> accountsOf(
        const ServerListViewController::ServerSettingsList& records)
    {
        std::set<std::string> accounts;
        for (const auto& record : records) {
            accounts.insert(record->storeIdentifier() + "/pwd");
            accounts.insert(record->storeIdentifier() + "/sslPwd");
        }
        return accounts;
    }

    static std::set<std::string> accountsIn(const std::map<std::string, std::string>& secrets)
    {
        std::set<std::string> accounts;
        for (const auto& [account, secret] : secrets)
            accounts.insert(account);
        return accounts;
    }

    // A new screen reading the archive, once the store has answered for every password.
    const ServerListViewController::ServerSettingsList& reopen()
    {
        openScreen();
        Security::CredentialStore::current().waitForPendingJobs();
        return m_screen->serverSettingsList();
    }
};

TEST_F(ServerListStoreTest, AfterEditAndDeleteTheStoreHoldsExactlyThePasswordsOfTheSavedRecords)
{
    addThreeThenEditFirstAndDeleteSecond([this] { reopen(); });

    const auto saved = m_screen->serverSettingsList();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(accountsIn(m_store->secrets()), accountsOf(saved));
    std::multiset<std::string> secrets;
    for (const auto& [account, secret] : m_store->secrets())
        secrets.insert(secret);
    EXPECT_EQ(secrets, (std::multiset<std::string> { "a2-pw", "a-tls", "c-pw", "c-tls" }));

    const auto& again = reopen();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]->name().text(), "A2");
    EXPECT_EQ(again[0]->pwd().text(), "a2-pw");
    EXPECT_EQ(again[1]->sslPwd().text(), "c-tls");
}

// Entries that no archive names (a run that filed passwords and ended before saving) go at the
// next save too.
TEST_F(ServerListStoreTest, EntriesNoRecordUsesGoAtTheNextSave)
{
    m_store->store("left-over/pwd", "stale");
    m_store->store("left-over/sslPwd", "stale-tls");
    openScreen();
    addThroughForm(*makeRecord("Kept", "k", "1", "kept-pw"));
    postWillTerminate();
    EXPECT_EQ(accountsIn(m_store->secrets()), accountsOf(m_screen->serverSettingsList()));
}

// The save waits for the store with the records it writes in hand; a change of the list handled
// meanwhile (here by a timer, as a notice or a hand-over would be) is saved as well.
TEST_F(ServerListStoreTest, AListChangeWhileASlowStoreAnswersIsSavedAndCrashesNothing)
{
    openScreen();
    m_screen->setServerSettingsList(
        { makeRecord("First", "f", "1", "first-pw"), makeRecord("Second", "s", "2", "second-pw") });
    m_table->reloadData();
    auto slow = std::make_unique<SlowCredentialStore>(200);
    SlowCredentialStore& store = *slow;
    useStore(std::move(slow));

    bool changed = false;
    QTimer::singleShot(20, [&] {
        // The list's only reference to the first record goes here.
        auto list = m_screen->serverSettingsList();
        list.erase(list.begin());
        list.push_back(makeRecord("Third", "t", "3", "third-pw"));
        m_screen->setServerSettingsList(list);
        changed = true;
    });
    postWillTerminate();
    EXPECT_TRUE(changed) << "the change came while the store answered";
    EXPECT_FALSE(store.hasPendingJobs());

    const auto& reread = reopen();
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(reread[0]->name().text(), "Second");
    EXPECT_EQ(reread[0]->pwd().text(), "second-pw");
    EXPECT_EQ(reread[1]->name().text(), "Third");
    EXPECT_EQ(reread[1]->pwd().text(), "third-pw");
    EXPECT_EQ(accountsIn(store.secrets()), accountsOf(reread));
}

// A save right after start, before the store has answered, waits for the answers: passwords not
// read yet are not written as absent, which would remove them.
TEST_F(ServerListStoreTest, ASaveBeforeTheStoreAnsweredKeepsThePasswords)
{
    openScreen();
    addThroughForm(*makeRecord("Home", "h", "1", "home-pw", "home-tls"));
    postWillTerminate();
    SlowCredentialStore& store = useHeldStore();

    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 1u);
    EXPECT_TRUE(m_screen->serverSettingsList()[0]->passwordsPending());
    QTimer::singleShot(50, [&] { store.release(); });
    postWillTerminate();
    EXPECT_EQ(m_screen->serverSettingsList()[0]->pwd().text(), "home-pw");
    std::set<std::string> secrets;
    for (const auto& [account, secret] : store.secrets())
        secrets.insert(secret);
    EXPECT_EQ(secrets, (std::set<std::string> { "home-pw", "home-tls" }));
}

// The form copies the passwords of the record it edits, so it opens once they are known.
TEST_F(ServerListStoreTest, TheEditFormOpensWhenTheStoreHasAnswered)
{
    openScreen();
    addThroughForm(*makeRecord("Home", "h", "1", "home-pw"));
    postWillTerminate();
    SlowCredentialStore& store = useHeldStore();

    openScreen();
    m_screen->toggleEdit();
    tapEditButton(0);
    spin(100);
    EXPECT_FALSE(m_navigation->modalViewController()) << "opened before the passwords were read";
    store.release();
    AddServerViewController* form = presentedForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->nSettings()->pwd().text(), "home-pw");
}

// Without a keychain, passwords typed into the form live until the application ends: the user is
// told once, in plain words; the keychain's own reason stays in the log.
TEST_F(ServerListStoreTest, WithoutAKeychainTheUserIsToldOnceThatPasswordsAreNotKept)
{
    useKeychainWithoutABus();
    openScreen();
    addThroughForm(*makeRecord("No password", "n", "1"));
    postWillTerminate();
    EXPECT_FALSE(Security::CredentialStore::current().isAvailable());
    EXPECT_TRUE(UIKit::AlertView::visibleAlerts().empty()) << "no password was at stake";

    addThroughForm(*makeRecord("With password", "w", "2", "typed-pw"));
    auto alerts = UIKit::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "Passwords");
    EXPECT_EQ(alerts[0]->message(), "Passwords cannot be kept beyond this run.");
    EXPECT_EQ(alerts[0]->buttonTitles(), std::vector<std::string> { "OK" });
    alerts[0]->dismissWithClickedButtonIndex(0, false);

    addThroughForm(*makeRecord("Another", "x", "3", "other-pw"));
    postWillTerminate();
    EXPECT_TRUE(UIKit::AlertView::visibleAlerts().empty()) << "once per run";
}

} // namespace
