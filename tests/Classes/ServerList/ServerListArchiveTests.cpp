/*
 * Checks how the server list gets to its archive file and back, and what becomes of files it
 * cannot read. A typical test writes a file or fills the list, opens the screen, posts an
 * application notice to save, and opens the screen again to see what was stored. Passwords are
 * kept in a credential store beside the file, so several tests compare both places. Opening the
 * screen anew stands for a new run of the program: whatever was not saved before is gone from the
 * list.
 */
#include "ServerListTest.h"

#include "Foundation/Coding.h"
#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/NotificationCenter.h"
#include "Security/KeychainCredentialStore.h"
#include "Security/MemoryCredentialStore.h"
#include "UIKit/AlertView.h"
#include "UIKit/Application.h"
#include "support/DamagedArchives.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <functional>
#include <set>

namespace {

// An object of a class other than the server record.
class OtherRecord final : public Foundation::Coding {
public:
    // The name differs from the server record's, so a list holding this entry must be refused as
    // unreadable.
    std::string_view archiveClassName() const override { return "NSDate"; }
    void encodeWithCoder(Foundation::KeyedArchiver& coder) const override
    {
        coder.encodeObject("NS.time", Foundation::Value::real(1));
    }
};

// A server record whose user another tool wrote as a list.
class RecordWithAListedUser final : public Foundation::Coding {
public:
    // Uses the real record's class name, so the reader takes this for a server record and meets
    // the wrong kind of value only at the user field.
    std::string_view archiveClassName() const override
    {
        return TransmissionServerSettings::className;
    }
    void encodeWithCoder(Foundation::KeyedArchiver& coder) const override
    {
        coder.encodeObject(kKeyTSSname, "Listed user");
        coder.encodeObject(kKeyTSSuser, Foundation::Value::list({ "admin" }));
    }
};

std::string archiveOf(const std::function<void(Foundation::KeyedArchiver&)>& encode)
{
    Foundation::KeyedArchiver archiver;
    encode(archiver);
    return archiver.finishEncoding().value();
}

class ServerListArchiveTest : public ServerListTest {
protected:
    void writeArchive(const std::string& bytes)
    {
        // The folder is made here because tests write the file before the first screen is opened.
        QDir().mkpath(folderPath("data/Swarmlyte"));
        ASSERT_TRUE(Foundation::FileManager::writeFileAtomically(archivePath(), bytes));
    }

    QStringList keptCopies() const
    {
        // Lists files only, so a directory moved aside does not appear here; sorting by name gives
        // a stable order for comparing two listings.
        return QDir(folderPath("data/Swarmlyte"))
            .entryList({ "tssdataarchive.plist.unreadable-*" }, QDir::Files, QDir::Name);
    }

    QByteArray contents(const QString& name) const
    {
        QFile file(folderPath("data/Swarmlyte/" + name));
        // A file that cannot be opened reads as empty, so a check that looks for text in it fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // An archive as the platform wrote it before passwords left it (two records, three passwords).
    static void runLegacyArchiveWriter(const std::string& path)
    {
        QProcess python;
        python.start(QStringLiteral("python3"),
            { QStringLiteral(
                  SWARMLYTE_SOURCE_DIR "/tests/Classes/ServerSettings/write_legacy_archive.py"),
                QString::fromStdString(path) });
        // Waits thirty seconds at most; if the script ends with an error, its error output becomes
        // the failure message.
        ASSERT_TRUE(python.waitForFinished(30000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }

    void postFromApplication(std::string_view name)
    {
        // The application object is passed as the sender because the list saves on notices from
        // that object alone.
        Foundation::NotificationCenter::defaultCenter().post(
            name, &UIKit::Application::sharedApplication());
    }
};

TEST_F(ServerListArchiveTest, ListReachesTheFileOnlyWhenTheApplicationLeaves)
{
    openScreen();
    m_screen->setServerSettingsList({ makeRecord("A", "a", "1"), makeRecord("B", "b", "2") });
    EXPECT_FALSE(QFile::exists(QString::fromStdString(archivePath())));
    // The right notice from the wrong sender: the fixture posts it, so no file may appear.
    Foundation::NotificationCenter::defaultCenter().post(
        UIKit::UIApplicationDidEnterBackgroundNotification, this);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(archivePath())))
        << "only the application's notice saves";

    UIKit::Application::sharedApplication().enterBackground();
    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 2u);

    m_screen->toggleEdit();
    // The deletion changes the list in memory; the screen opened next reads the file again and
    // finds both records.
    m_table->deleteConfirmed(cellAt(0));
    openScreen();
    EXPECT_EQ(m_screen->serverSettingsList().size(), 2u) << "a deletion alone writes nothing";

    m_screen->toggleEdit();
    m_table->deleteConfirmed(cellAt(0));
    // The same deletion followed by the application's notice does reach the file, which leaves B
    // alone.
    postFromApplication(UIKit::UIApplicationWillTerminateNotification);
    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 1u);
    EXPECT_EQ(m_screen->serverSettingsList()[0]->name().text(), "B");
}

struct DamagedCase {
    std::string what;
    // A function, not the bytes themselves, so an archive is built when its test runs and not
    // while the tests are being registered.
    std::function<std::string()> bytes;
};

class ServerListDamagedArchiveTest : public ServerListArchiveTest,
                                     public ::testing::WithParamInterface<DamagedCase> { };

// Runs each damaged file through the same path: the list starts empty, one copy with the same
// bytes is kept, and one log line names both the archive and the copy. A record added afterwards
// is saved over the damaged file and read back, which must neither make another copy nor alter the
// first.
TEST_P(ServerListDamagedArchiveTest, StartsEmptyKeepsACopyAndSavesAGoodFile)
{
    const std::string damaged = GetParam().bytes();
    writeArchive(damaged);
    ::testing::internal::CaptureStderr();
    openScreen();
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(labelShown());
    const QStringList copies = keptCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(contents(copies[0]), QByteArray::fromStdString(damaged));
    // Other messages may be logged as well, so only the lines that name the archive are counted.
    const QStringList lines
        = QString::fromStdString(log).split('\n').filter(QString::fromStdString(archivePath()));
    ASSERT_EQ(lines.size(), 1) << log;
    EXPECT_TRUE(lines[0].contains(copies[0])) << log;
    // One of the damaged files holds this word as a password, and the log must not repeat what the
    // file contains.
    EXPECT_FALSE(lines[0].contains("hunter2")) << log;

    addThroughForm(*makeRecord("Fresh", "f", "9091", "pw"));
    postFromApplication(UIKit::UIApplicationWillTerminateNotification);
    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 1u);
    EXPECT_EQ(m_screen->serverSettingsList()[0]->name().text(), "Fresh");
    EXPECT_EQ(m_screen->serverSettingsList()[0]->pwd().text(), "pw");
    EXPECT_EQ(keptCopies(), copies) << "a good file is not copied";
    EXPECT_EQ(contents(copies[0]), QByteArray::fromStdString(damaged));
}

INSTANTIATE_TEST_SUITE_P(Archives, ServerListDamagedArchiveTest,
    ::testing::Values(DamagedCase { "NotAPropertyList",
                          [] {
                              static constexpr char bytes[]
                                  = "bplist00 damaged kKeyTSSpwd hunter2\x01\xff";
                              // The size is given so that the string does not depend on a
                              // terminating zero; the minus one leaves out the literal's own.
                              return std::string(bytes, sizeof bytes - 1);
                          } },
        DamagedCase { "TruncatedArchive",
            [] {
                auto record = std::make_shared<TransmissionServerSettings>();
                record->setName("Cut");
                const std::string whole = archiveOf([&](Foundation::KeyedArchiver& archiver) {
                    archiver.encodeRecords(
                        ServerListViewController::kArchiveRootKey, std::vector { record });
                });
                // Half of a sound archive: it begins correctly and breaks off before its end.
                return whole.substr(0, whole.size() / 2);
            } },
        DamagedCase { "PropertyListThatIsNoKeyedArchive",
            [] {
                return std::string(
                    R"(<?xml version="1.0"?><plist version="1.0"><dict><key>a</key><string>b</string></dict></plist>)");
            } },
        DamagedCase { "RootIsNotAList",
            [] {
                return archiveOf([](Foundation::KeyedArchiver& archiver) {
                    // The archive is sound and the key is the right one, but a string stands where
                    // the list should be.
                    archiver.encodeObject(ServerListViewController::kArchiveRootKey, "not a list");
                });
            } },
        // An older or a newer layout of the list: its records are not lost with the next save.
        DamagedCase { "ArchiveOfAnotherLayout",
            [] {
                auto older = std::make_shared<TransmissionServerSettings>();
                older->setName("Older");
                const std::vector records { older };
                return archiveOf([&](Foundation::KeyedArchiver& archiver) {
                    // The record itself is sound; it is filed under a key other than the one the
                    // list reads.
                    archiver.encodeRecords("tssdata4", records);
                });
            } },
        DamagedCase { "FieldHoldingAList",
            [] {
                const auto record = std::make_shared<RecordWithAListedUser>();
                return archiveOf([&](Foundation::KeyedArchiver& archiver) {
                    archiver.encodeRecords(
                        ServerListViewController::kArchiveRootKey, std::vector { record });
                });
            } },
        DamagedCase { "EntryOfAnotherClass",
            [] {
                const auto other = std::make_shared<OtherRecord>();
                return archiveOf([&](Foundation::KeyedArchiver& archiver) {
                    archiver.encodeRecords(
                        ServerListViewController::kArchiveRootKey, std::vector { other });
                });
            } }),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.what; });

// Every damage the archive reader knows, in a list of server records.
std::vector<DamagedCase> damagedServerLists()
{
    std::vector<DamagedCase> cases;
    // The root key, the class and a field name are passed in so that the shared damages strike a
    // list of server records. The bytes are moved into the lambda, which hands out a copy at each
    // call.
    for (DamagedArchive& damaged : damagedArchives(ServerListViewController::kArchiveRootKey,
             std::string(TransmissionServerSettings::className), std::string(kKeyTSSname)))
        cases.push_back({ damaged.name, [bytes = std::move(damaged.bytes)] { return bytes; } });
    return cases;
}

// The label becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ReaderCases, ServerListDamagedArchiveTest,
    ::testing::ValuesIn(damagedServerLists()),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.what; });

TEST_F(ServerListArchiveTest, EveryUnreadableFileFoundIsKeptBesideTheEarlierCopies)
{
    writeArchive("first damaged file");
    openScreen();
    // The first damaged file is replaced with another before the screen opens again, so the second
    // opening has to keep a copy of its own beside the first.
    writeArchive("second damaged file");
    openScreen();
    const QStringList copies = keptCopies();
    ASSERT_EQ(copies.size(), 2);
    QStringList held;
    for (const QString& copy : copies)
        held << QString::fromLatin1(contents(copy));
    // The contents are sorted so that the check does not depend on how the two copies were named.
    held.sort();
    EXPECT_EQ(held, (QStringList { "first damaged file", "second damaged file" }));
}

} // namespace

namespace {

// The records the file holds, read as the list reads them, once the store has answered.
std::vector<std::shared_ptr<TransmissionServerSettings>> recordsInFile(const std::string& path)
{
    // A missing or unreadable file becomes empty data, so the failure is reported by the checks
    // below instead of an exception here.
    auto unarchiver = Foundation::KeyedUnarchiver::fromData(
        Foundation::FileManager::readFile(path).value_or(""));
    EXPECT_TRUE(unarchiver.ok());
    if (!unarchiver)
        return {};
    auto records = unarchiver.value().decodeRecords<TransmissionServerSettings>(
        ServerListViewController::kArchiveRootKey);
    // The wait comes after decoding and before the return, so values that the store supplies are
    // in the records when the caller compares them.
    Security::CredentialStore::current().waitForPendingJobs();
    EXPECT_TRUE(records.ok());
    return records ? records.value() : std::vector<std::shared_ptr<TransmissionServerSettings>>();
}

void expectSameRecords(const std::vector<std::shared_ptr<TransmissionServerSettings>>& actual,
    const std::vector<std::shared_ptr<TransmissionServerSettings>>& expected)
{
    // An assertion, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        for (int row = 0; row <= 9; ++row) {
            EXPECT_EQ(actual[index]->valueForRow(row), expected[index]->valueForRow(row))
                << index << " row " << row;
            // The kind is compared too, so that an absent field coming back as empty text, for
            // example, is reported as such.
            EXPECT_EQ(
                actual[index]->valueForRow(row).kind(), expected[index]->valueForRow(row).kind())
                << index << " row " << row;
        }
        EXPECT_EQ(actual[index]->sslEnabled(), expected[index]->sslEnabled()) << index;
    }
}

// Every save writes bytes that read back to the records it wrote, whatever their texts hold.
TEST_F(ServerListArchiveTest, EverySaveReadsBackToTheRecordsItWrote)
{
    openScreen();
    // The length 14 takes in the zero inside the text and the literal's own at the end: 6 + 1 + 6
    // + 1. The other names cover empty text, characters outside ASCII, a long text and one made of
    // zeros alone.
    const std::vector<std::string> names
        = { "plain", "", std::string("U+0000\0inside", 14), "Serveur d'été 日本",
              "turtle \xF0\x9F\x90\xA2", std::string(500, 'n'), std::string(3, '\0') };
    ServerListViewController::ServerSettingsList records;
    for (const std::string& name : names)
        records.push_back(makeRecord(name, name + " host", "9091", name, name));
    // A record with nothing set, whose fields must come back absent.
    records.push_back(std::make_shared<TransmissionServerSettings>());
    m_screen->setServerSettingsList(records);
    postWillTerminate();
    expectSameRecords(recordsInFile(archivePath()), records);
    openScreen();
    // Changes the record that the screen holds, so the second save writes records that were
    // themselves read from a file.
    m_screen->serverSettingsList().front()->setName("renamed");
    postWillTerminate();
    expectSameRecords(recordsInFile(archivePath()), m_screen->serverSettingsList());
}

// A name another tool wrote with the byte 0xE9 in an ASCII-typed string reads as "é", and the list
// with it is saved and read again whole.
TEST_F(ServerListArchiveTest, ANameWithALatin1ByteIsReadSoAndSavedWhole)
{
    std::string bytes = archiveOf([](Foundation::KeyedArchiver& archiver) {
        auto record = std::make_shared<TransmissionServerSettings>();
        record->setName("Caf? server");
        record->setIp("cafe.local");
        archiver.encodeRecords(ServerListViewController::kArchiveRootKey, std::vector { record });
    });
    // Replaces the question mark, the fourth character, with a single byte, so the lengths and
    // offsets in the archive stay valid.
    bytes[bytes.find("Caf?") + 3] = '\xe9';
    writeArchive(bytes);
    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 1u);
    // The byte 0xE9 is "é" in Latin-1, and the record holds it as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(m_screen->serverSettingsList()[0]->name().text(), "Caf\xC3\xA9 server");
    EXPECT_EQ(cellAt(0).name()->text(), "Caf\xC3\xA9 server");
    postWillTerminate();

    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 1u) << "the saved file is readable";
    EXPECT_EQ(m_screen->serverSettingsList()[0]->name().text(), "Caf\xC3\xA9 server");
    EXPECT_EQ(m_screen->serverSettingsList()[0]->ip().text(), "cafe.local");
    // No copy was kept, so neither opening took the file for damaged.
    EXPECT_TRUE(keptCopies().isEmpty());
}

// The passwords of a list that could not be read stay in the store, so that its records, put back
// by hand from the copy, come back whole.
TEST_F(ServerListArchiveTest, ThePasswordsOfAListKeptAsideStayInTheStore)
{
    openScreen();
    addThroughForm(*makeRecord("Set aside", "a", "1", "aside-pw", "aside-tls"));
    postWillTerminate();
    const std::string whole = Foundation::FileManager::readFile(archivePath()).value();
    // Without its last ten bytes the archive is unreadable, although the record's passwords are
    // still in the store.
    writeArchive(whole.substr(0, whole.size() - 10));
    openScreen();
    ASSERT_EQ(keptCopies().size(), 1);
    addThroughForm(*makeRecord("New", "n", "2", "new-pw"));
    postWillTerminate();
    std::set<std::string> secrets;
    // Gathers the secrets without their accounts; equal ones, such as several empty passwords,
    // fall together in the set.
    for (const auto& [account, secret] : m_store->secrets())
        secrets.insert(secret);
    // Both passwords of the record set aside must outlive the save of the new list, which no
    // longer names that record.
    EXPECT_EQ(secrets, (std::set<std::string> { "aside-pw", "aside-tls", "new-pw", "" }));

    // Putting the whole archive back stands for the repair by hand: its record must find its
    // passwords in the store again.
    writeArchive(whole);
    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 1u);
    EXPECT_EQ(m_screen->serverSettingsList()[0]->pwd().text(), "aside-pw");
    EXPECT_EQ(m_screen->serverSettingsList()[0]->sslPwd().text(), "aside-tls");
}

// What cannot be read cannot be copied: it is moved aside, out of the next save's way.
TEST_F(ServerListArchiveTest, AServerListThatCannotBeReadIsMovedAside)
{
    // Makes a directory at the archive's own path, with another inside it, so that reading it as a
    // file fails.
    QDir().mkpath(QString::fromStdString(archivePath()) + "/inside");
    ::testing::internal::CaptureStderr();
    openScreen();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rowCount(), 0);
    // Looks for directories here, since what was moved aside is no file.
    const QStringList aside = QDir(folderPath("data/Swarmlyte"))
                                  .entryList({ "tssdataarchive.plist.unreadable-*" }, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    // The inner directory must have moved along with the outer one.
    EXPECT_TRUE(QDir(folderPath("data/Swarmlyte/" + aside[0])).exists("inside"));
    EXPECT_NE(log.find(aside[0].toStdString()), std::string::npos) << log;

    // The path has to be free again, or this save could not put a file there.
    addThroughForm(*makeRecord("Fresh", "f", "1"));
    postWillTerminate();
    openScreen();
    EXPECT_EQ(m_screen->serverSettingsList().size(), 1u);
}

// An older archive's passwords, moved into the store by a run that ended before it saved, were
// filed under identifiers no archive names: the next save removes them too.
TEST_F(ServerListArchiveTest, PasswordsMigratedByARunThatNeverSavedGoAtTheNextSave)
{
    QDir().mkpath(folderPath("data/Swarmlyte"));
    runLegacyArchiveWriter(archivePath());
    openScreen();
    // Opened twice with no save between, so the file still has the passwords in it and the second
    // run moves them once more: 3 + 3 = 6 entries.
    openScreen();
    ASSERT_EQ(m_screen->serverSettingsList().size(), 2u);
    EXPECT_EQ(m_store->secrets().size(), 6u)
        << "each run filed the passwords under new identifiers";
    postWillTerminate();
    std::set<std::string> used;
    for (const auto& record : m_screen->serverSettingsList()) {
        // Two accounts for each of two records make four names that may be in use; three of them
        // are filed.
        used.insert(record->storeIdentifier() + "/pwd");
        used.insert(record->storeIdentifier() + "/sslPwd");
    }
    std::set<std::string> filed;
    for (const auto& [account, secret] : m_store->secrets())
        filed.insert(account);
    EXPECT_EQ(filed.size(), 3u) << "two passwords and one empty one";
    // Both ranges have to be sorted for std::includes, which std::set provides. Each remaining
    // account must belong to a record of the present list, so the first run's entries are gone.
    EXPECT_TRUE(std::includes(used.begin(), used.end(), filed.begin(), filed.end()));
}

// Without a keychain, an older archive's passwords stay in the file as it had them, and the user is
// not told they are lost, since they are not; the first run with a store moves them.
TEST_F(ServerListArchiveTest, LegacyPasswordsStayInTheFileUntilAStoreTakesThem)
{
    QDir().mkpath(folderPath("data/Swarmlyte"));
    runLegacyArchiveWriter(archivePath());
    // Installed before the screen opens, so that the list meets a store that cannot take the
    // passwords.
    useKeychainWithoutABus();
    openScreen();
    // The store's pending work has to finish before it is asked whether it is available.
    Security::CredentialStore::current().waitForPendingJobs();
    ASSERT_FALSE(Security::CredentialStore::current().isAvailable());
    postWillTerminate();
    EXPECT_TRUE(UIKit::AlertView::visibleAlerts().empty());
    // The save has rewritten the file by now, and both passwords must still be in it as text.
    EXPECT_TRUE(contents("tssdataarchive.plist").contains("hunter2-legacy"));
    EXPECT_TRUE(contents("tssdataarchive.plist").contains("tls-legacy-secret"));

    auto memory = std::make_unique<Security::MemoryCredentialStore>();
    // The reference is taken before ownership passes to the fixture, so the test can still look
    // into the store afterwards.
    Security::MemoryCredentialStore& store = *memory;
    useStore(std::move(memory));
    openScreen();
    // Opening moves the passwords into the store, and this save is what takes their text out of
    // the file.
    postWillTerminate();
    EXPECT_FALSE(contents("tssdataarchive.plist").contains("hunter2-legacy"));
    const auto reread = recordsInFile(archivePath());
    ASSERT_EQ(reread.size(), 2u);
    // The file no longer contains this text, so the value read here comes from the store.
    EXPECT_EQ(reread[0]->pwd().text(), "hunter2-legacy");
    EXPECT_EQ(store.secrets().size(), 3u);
}

} // namespace
