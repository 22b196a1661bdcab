/*
 * Checks how server records are written to a keyed archive and read back, with their passwords
 * kept in a credential store and not in the file. Most tests make records, pass them through
 * archiveOf and recordsOf, and compare values, bytes and store contents. Both helpers work on the
 * current store as well as on the bytes, so the store in place at each call is part of the input.
 * Python scripts act as the other side: they write archives of older or foreign shape and describe
 * ours as JSON, independently of the C++ reader.
 */
#include "TransmissionServerSettings.h"

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Security/KeychainCredentialStore.h"
#include "Security/MemoryCredentialStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using Foundation::Value;
using Record = std::shared_ptr<TransmissionServerSettings>;

namespace {

// The trailing slash is needed because runPython appends the script's name directly.
const QString scriptsDir = QStringLiteral(SWARMLYTE_SOURCE_DIR "/tests/Classes/ServerSettings/");

// Encoding also files the records' passwords in the current store, so some tests call this for
// that effect and drop the bytes. A failure is reported and gives an empty string.
std::string archiveOf(const std::vector<Record>& records)
{
    Foundation::KeyedArchiver archiver;
    archiver.encodeRecords("tssdata5", records);
    auto bytes = archiver.finishEncoding();
    EXPECT_TRUE(bytes.ok());
    return bytes ? bytes.value() : std::string();
}

// Reading also fetches passwords from the current store and moves there those the archive holds in
// the clear. Any failure gives an empty list, which is why callers assert the size before
// indexing.
std::vector<Record> recordsOf(const std::string& bytes)
{
    auto unarchiver = Foundation::KeyedUnarchiver::fromData(bytes);
    // The text after << is evaluated only when the check fails, so error() is not asked of a
    // successful result.
    EXPECT_TRUE(unarchiver.ok()) << unarchiver.error().localizedDescription();
    if (!unarchiver)
        return {};
    auto records = unarchiver.value().decodeRecords<TransmissionServerSettings>("tssdata5");
    EXPECT_TRUE(records.ok()) << records.error().localizedDescription();
    return records ? records.value() : std::vector<Record>();
}

// Sets all ten fields, each as a text, including the port, the SSL switch and the refresh
// interval. A round trip of this record therefore leaves no field untested.
Record fullRecord(const std::string& name, const std::string& pwd, const std::string& sslPwd)
{
    auto record = std::make_shared<TransmissionServerSettings>();
    record->setName(Value(name));
    record->setIp(Value("192.168.1.20"));
    record->setPort(Value("9091"));
    record->setRpc(Value("/transmission/rpc"));
    record->setUser(Value("admin"));
    record->setPwd(Value(pwd));
    record->setSslEnabled(Value("1"));
    record->setSslUser(Value("proxy"));
    record->setSslPwd(Value(sslPwd));
    record->setAutoRefreshInterval(Value("5"));
    return record;
}

void expectSameValues(
    const TransmissionServerSettings& actual, const TransmissionServerSettings& expected)
{
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(actual.valueForRow(row), expected.valueForRow(row)) << "row " << row;
        // The kind is compared beside the value so that an absent field coming back as an empty
        // text, or the reverse, is reported as such.
        EXPECT_EQ(actual.valueForRow(row).kind(), expected.valueForRow(row).kind())
            << "row " << row;
    }
    EXPECT_EQ(actual.sslEnabled(), expected.sslEnabled());
    EXPECT_EQ(actual.sslEnabled().kind(), expected.sslEnabled().kind());
}

QByteArray runPython(const QString& script, const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList { scriptsDir + script } + arguments);
    // This is false when python3 cannot be started as well as when it runs longer than 30 seconds.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}

// A server record as another tool writes it, with `user` of whatever kind it is given.
class ForeignRecord final : public Foundation::Coding {
public:
    explicit ForeignRecord(Value user)
        : m_user(std::move(user))
    {
    }
    // Giving the real class's name makes the reader take this entry for a server record and decode
    // it as one.
    std::string_view archiveClassName() const override
    {
        return TransmissionServerSettings::className;
    }
    // Only the name and the user are written, so the user is the one field that can make decoding
    // fail.
    void encodeWithCoder(Foundation::KeyedArchiver& coder) const override
    {
        coder.encodeObject(kKeyTSSname, Value("Foreign"));
        coder.encodeObject(kKeyTSSuser, m_user);
    }

private:
    Value m_user;
};

// A server entry as a file edited by hand may hold it: under a given store identifier, with a
// password in the clear or none.
class EntryUnderIdentifier final : public Foundation::Coding {
public:
    EntryUnderIdentifier(std::string identifier, Value pwd)
        : m_identifier(std::move(identifier))
        , m_pwd(std::move(pwd))
    {
    }
    std::string_view archiveClassName() const override
    {
        return TransmissionServerSettings::className;
    }
    void encodeWithCoder(Foundation::KeyedArchiver& coder) const override
    {
        // The identifier is written as given, which lets several entries claim the same one; real
        // records each get their own.
        coder.encodeObject(kKeyTSSstoreID, Value(m_identifier));
        // An absent password is still encoded under its key, as a null, and no key is written for
        // the SSL password.
        coder.encodeObject(kKeyTSSpwd, m_pwd);
    }

private:
    std::string m_identifier;
    Value m_pwd;
};

// Gives each test a temporary folder and an empty memory store as the current one. m_store looks
// into that store without owning it, and is valid only while the store stays current.
class ServerSettingsArchiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        auto memory = std::make_unique<Security::MemoryCredentialStore>();
        m_store = memory.get();
        m_previous = Security::CredentialStore::setCurrent(std::move(memory));
    }
    void TearDown() override { Security::CredentialStore::setCurrent(std::move(m_previous)); }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    // Returns the bytes it was given, so a test can write an archive and keep it for searching in
    // one expression. The file is closed on return, before a script opens it.
    std::string writeFile(const QString& name, const std::string& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return bytes;
    }
    // Takes a full path, unlike writeFile and describe, which take a name inside the test's
    // folder.
    static std::string readFile(const QString& name)
    {
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }
    // Output that is not JSON gives an empty object, so lookups in it find nothing.
    QJsonObject describe(const QString& name) const
    {
        return QJsonDocument::fromJson(
            runPython(QStringLiteral("describe_archive.py"), { path(name) }))
            .object();
    }

    QTemporaryDir m_folder;
    Security::MemoryCredentialStore* m_store = nullptr;
    std::unique_ptr<Security::CredentialStore> m_previous;
};

} // namespace

TEST_F(ServerSettingsArchiveTest, SeveralRecordsRoundTrip)
{
    // The four records run from full to empty: every field set, a new server with defaults, only a
    // name and an SSL password, and nothing at all.
    auto newServer = std::make_shared<TransmissionServerSettings>();
    newServer->clearSettings();
    newServer->setDefaults();
    auto partial = std::make_shared<TransmissionServerSettings>();
    partial->setName(Value("Seedbox"));
    partial->setSslPwd(Value("only-ssl"));
    const std::vector<Record> records = { fullRecord("Serveur d'été 日本", "pässwörd", "tls-ключ"),
        newServer, partial, std::make_shared<TransmissionServerSettings>() };

    const std::string bytes = archiveOf(records);
    const std::vector<Record> decoded = recordsOf(bytes);
    ASSERT_EQ(decoded.size(), records.size());
    for (std::size_t index = 0; index < records.size(); ++index) {
        // Adds the record's index to failures reported inside expectSameValues, which by itself
        // names only the row.
        SCOPED_TRACE(index);
        expectSameValues(*decoded[index], *records[index]);
    }
    // Non-ASCII texts are stored as UTF-16, so the key names and the ASCII password are looked for.
    for (const char* absent : { "kKeyTSSpwd", "kKeyTSSsslPwd", "only-ssl" })
        EXPECT_EQ(bytes.find(absent), std::string::npos) << absent;
}

TEST_F(ServerSettingsArchiveTest, PythonReadsOurArchive)
{
    // The passwords differ between the two records and between the fields, so a leaked one can be
    // told from the others. They are plain ASCII so that the byte search at the end would find
    // them.
    auto withAbsentUser = fullRecord("Second", "second-password", "second-tls-password");
    withAbsentUser->setUser(Value());
    const std::string bytes = writeFile(QStringLiteral("tssdataarchive.plist"),
        archiveOf({ fullRecord("Serveur d'été 日本", "first-password", "first-tls-password"),
            withAbsentUser }));

    const QJsonObject archive = describe(QStringLiteral("tssdataarchive.plist"));
    EXPECT_EQ(archive["format"].toString(), "binary");
    EXPECT_EQ(archive["archiver"].toString(), "NSKeyedArchiver");
    EXPECT_EQ(archive["version"].toInt(), 100000);
    EXPECT_EQ(archive["null"].toString(), "$null");
    EXPECT_TRUE(archive["rootIsUid"].toBool());
    // One entry is for the array and one for the record class. Two records share the latter, so a
    // count of 3 would mean it was written twice.
    EXPECT_EQ(archive["classEntries"].toInt(), 2) << "one class entry per class";
    EXPECT_EQ(archive["list"]["classname"].toString(), "NSMutableArray");
    EXPECT_EQ(archive["list"]["classes"].toArray(),
        (QJsonArray { "NSMutableArray", "NSArray", "NSObject" }));

    const QJsonArray records = archive["records"].toArray();
    ASSERT_EQ(records.size(), 2);
    // Nine keys: the ten fields without the two passwords, plus the store identifier.
    const QStringList keys = { "kKeyTSSname", "kKeyTSSip", "kKeyTSSport", "kKeyTSSrpc",
        "kKeyTSSuser", "kKeyTSSsslEnabled", "kKeyTSSsslUser", "kKeyTSSari", "kKeyTSSstoreID" };
    for (const QJsonValue& record : records) {
        EXPECT_EQ(record["class"]["classname"].toString(), "TransmissionServerSettings");
        EXPECT_EQ(record["class"]["classes"].toArray(),
            (QJsonArray { "TransmissionServerSettings", "NSObject" }));
        const QJsonObject recordKeys = record["keys"].toObject();
        for (const QString& key : keys)
            EXPECT_TRUE(recordKeys.contains(key)) << key.toStdString();
        EXPECT_FALSE(recordKeys.contains("kKeyTSSpwd"));
        EXPECT_FALSE(recordKeys.contains("kKeyTSSsslPwd"));
    }
    EXPECT_EQ(
        records[0]["keys"]["kKeyTSSname"].toString(), QString::fromUtf8("Serveur d'été 日本"));
    EXPECT_EQ(records[0]["keys"]["kKeyTSSari"].toString(), "5");
    // A missing key would read as undefined and not as null, so this also tells a written null
    // from a field left out.
    EXPECT_TRUE(records[1]["keys"]["kKeyTSSuser"].isNull()) << "absent is written as $null";
    // The identifier is the record's place in the store, so equal ones would mix up the two
    // servers' passwords.
    EXPECT_NE(records[0]["keys"]["kKeyTSSstoreID"], records[1]["keys"]["kKeyTSSstoreID"]);

    for (const char* password :
        { "first-password", "first-tls-password", "second-password", "second-tls-password" })
        EXPECT_EQ(bytes.find(password), std::string::npos) << password;
}

TEST_F(ServerSettingsArchiveTest, OlderArchiveWithPasswordsMovesThemToTheStore)
{
    runPython(QStringLiteral("write_legacy_archive.py"), { path(QStringLiteral("legacy.plist")) });
    const std::vector<Record> legacy = recordsOf(readFile(path(QStringLiteral("legacy.plist"))));
    ASSERT_EQ(legacy.size(), 2u);
    EXPECT_EQ(legacy[0]->name(), Value("Home NAS"));
    EXPECT_EQ(legacy[0]->pwd(), Value("hunter2-legacy"));
    EXPECT_EQ(legacy[0]->sslPwd(), Value("tls-legacy-secret"));
    EXPECT_TRUE(legacy[0]->autoRefreshInterval().isAbsent()) << "no kKeyTSSari";
    // The second record has an empty password and no SSL password at all. The two cases must stay
    // apart, since an empty text is stored and an absent one is not.
    EXPECT_EQ(legacy[1]->pwd(), Value(""));
    EXPECT_TRUE(legacy[1]->pwd().isText());
    EXPECT_TRUE(legacy[1]->sslPwd().isAbsent());
    EXPECT_TRUE(legacy[1]->user().isAbsent()) << "$null reads as absent";
    // Only the secrets are compared, as the accounts contain identifiers the test does not know
    // beforehand. A multiset would also show a secret stored twice.
    std::multiset<std::string> stored;
    for (const auto& [account, secret] : m_store->secrets())
        stored.insert(secret);
    // The store is checked before anything is archived again, so reading alone must have moved the
    // passwords. Three are expected: two from the first record and the empty one from the second.
    EXPECT_EQ(stored, (std::multiset<std::string> { "hunter2-legacy", "tls-legacy-secret", "" }));

    const std::string rewritten = writeFile(QStringLiteral("rewritten.plist"), archiveOf(legacy));
    EXPECT_EQ(rewritten.find("hunter2-legacy"), std::string::npos);
    EXPECT_EQ(rewritten.find("tls-legacy-secret"), std::string::npos);
    for (const QJsonValue& record :
        describe(QStringLiteral("rewritten.plist"))["records"].toArray()) {
        EXPECT_FALSE(record["keys"].toObject().contains("kKeyTSSpwd"));
        EXPECT_FALSE(record["keys"].toObject().contains("kKeyTSSsslPwd"));
    }

    // The rewritten bytes hold no passwords, so equal values here mean that they came back from
    // the store.
    const std::vector<Record> again = recordsOf(rewritten);
    ASSERT_EQ(again.size(), 2u);
    expectSameValues(*again[0], *legacy[0]);
    expectSameValues(*again[1], *legacy[1]);
}

TEST_F(ServerSettingsArchiveTest, AbsentPasswordRemovesTheEntryAndEmptyIsKept)
{
    auto record = fullRecord("Home", "old-password", "");
    // Archived only to fill the store: "old-password" and the empty SSL password make two secrets.
    archiveOf({ record });
    ASSERT_EQ(m_store->secrets().size(), 2u);

    // Absent means there is no password, so the next save has to remove the stored one. Otherwise
    // "old-password" would come back on reading. The empty SSL password stays, leaving one secret.
    record->setPwd(Value());
    const std::vector<Record> decoded = recordsOf(archiveOf({ record }));
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_TRUE(decoded[0]->pwd().isAbsent());
    EXPECT_TRUE(decoded[0]->sslPwd().isText());
    EXPECT_EQ(decoded[0]->sslPwd(), Value(""));
    ASSERT_EQ(m_store->secrets().size(), 1u);
    EXPECT_EQ(m_store->secrets().begin()->second, "");
}

// The form edits a copy that then replaces the listed record: both may be archived in one list,
// and neither may take the other's passwords. Once the copy has replaced the source and the list
// is saved, the store holds the copy's passwords and nothing of the source.
TEST_F(ServerSettingsArchiveTest, CopyFilesItsPasswordsUnderItsOwnIdentifier)
{
    auto source = fullRecord("Same name", "source-password", "source-tls");
    auto edited = source->copy();
    EXPECT_NE(edited->storeIdentifier(), source->storeIdentifier());
    // Only one password is changed on the copy, so its SSL password shows whether the copy took
    // over the source's value.
    edited->setPwd(Value("edited-password"));
    const std::vector<Record> decoded = recordsOf(archiveOf({ source, edited }));
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[0]->pwd(), Value("source-password"));
    EXPECT_EQ(decoded[1]->pwd(), Value("edited-password"));
    EXPECT_EQ(decoded[1]->sslPwd(), Value("source-tls"));

    archiveOf({ edited });
    // The earlier save filed the passwords of both records. This call is given the records that
    // are still listed, and what belongs to the source has to go.
    TransmissionServerSettings::removeStoredPasswordsExcept({ edited });
    // An account is the record's identifier followed by "/pwd" or "/sslPwd", so the whole store
    // can be compared, with nothing left over.
    const std::map<std::string, std::string> expected = {
        { edited->storeIdentifier() + "/pwd", "edited-password" },
        { edited->storeIdentifier() + "/sslPwd", "source-tls" },
    };
    EXPECT_EQ(m_store->secrets(), expected);
}

// Entries copied by hand share one identifier, so one place in the store: each later one reads
// its passwords from there (unless it holds them in the clear) and files them under an identifier
// of its own, and after a save every entry reads back with the passwords it was read with.
TEST_F(ServerSettingsArchiveTest, EntriesOfAFileUnderOneIdentifierKeepTheirPasswordsApart)
{
    // The store is filled by hand, in the account form that records use, as if an earlier run had
    // saved the identifier "shared".
    m_store->store("shared/pwd", "stored-pw");
    m_store->store("shared/sslPwd", "stored-tls");
    const std::vector<std::shared_ptr<EntryUnderIdentifier>> entries = {
        std::make_shared<EntryUnderIdentifier>("shared", Value()),
        std::make_shared<EntryUnderIdentifier>("shared", Value("in-clear-pw")),
        std::make_shared<EntryUnderIdentifier>("shared", Value()),
    };
    Foundation::KeyedArchiver archiver;
    archiver.encodeRecords("tssdata5", entries);
    const std::vector<Record> decoded = recordsOf(archiver.finishEncoding().value());
    ASSERT_EQ(decoded.size(), 3u);
    // The third entry is the telling one: it must still read "stored-pw" after the second brought
    // "in-clear-pw" under the same identifier. Filing the second under "shared" would overwrite
    // what the third needs.
    const std::vector<std::string> passwords = { "stored-pw", "in-clear-pw", "stored-pw" };
    std::set<std::string> identifiers;
    for (std::size_t index = 0; index < decoded.size(); ++index) {
        EXPECT_EQ(decoded[index]->pwd(), Value(passwords[index])) << index;
        EXPECT_EQ(decoded[index]->sslPwd(), Value("stored-tls")) << index;
        identifiers.insert(decoded[index]->storeIdentifier());
    }
    // The first entry keeps the identifier and the two later ones get new ones, which gives three
    // different identifiers.
    EXPECT_EQ(decoded[0]->storeIdentifier(), "shared");
    EXPECT_EQ(identifiers.size(), 3u);

    const std::vector<Record> reread = recordsOf(archiveOf(decoded));
    ASSERT_EQ(reread.size(), 3u);
    for (std::size_t index = 0; index < reread.size(); ++index) {
        // Once the identifiers differ there is nothing left to separate, so another save and read
        // must leave them as they are.
        EXPECT_EQ(reread[index]->storeIdentifier(), decoded[index]->storeIdentifier()) << index;
        expectSameValues(*reread[index], *decoded[index]);
    }
}

// The kinds of value another tool may put where a text belongs: a number reads as its decimal
// text and is written back as a text; a list, or data, fails the whole archive (which the list
// then keeps aside) rather than being dropped.
TEST_F(ServerSettingsArchiveTest, ANumberReadsAsItsDecimalTextAndOtherKindsFailTheArchive)
{
    runPython(
        QStringLiteral("write_foreign_archive.py"), { path(QStringLiteral("numbers.plist")) });
    const std::vector<Record> foreign = recordsOf(readFile(path(QStringLiteral("numbers.plist"))));
    ASSERT_EQ(foreign.size(), 1u);
    // The fraction is included so that 2.5 has to come through as "2.5", neither rounded nor
    // padded with digits.
    for (const auto& [value, expected] :
        std::vector<std::pair<Value, std::string>> { { foreign[0]->port(), "9091" },
            { foreign[0]->sslEnabled(), "1" }, { foreign[0]->autoRefreshInterval(), "2.5" } }) {
        EXPECT_TRUE(value.isText()) << expected;
        EXPECT_EQ(value.text(), expected);
    }
    writeFile(QStringLiteral("rewritten.plist"), archiveOf(foreign));
    const QJsonObject keys = describe(QStringLiteral("rewritten.plist"))["records"]
                                 .toArray()
                                 .first()["keys"]
                                 .toObject();
    // toString gives an empty string for a JSON number, so this match also shows that the field
    // was written back as a text.
    EXPECT_EQ(keys["kKeyTSSport"].toString(), "9091");
    EXPECT_EQ(keys["kKeyTSSsslEnabled"].toString(), "1");

    runPython(QStringLiteral("write_foreign_archive.py"),
        { path(QStringLiteral("data.plist")), QStringLiteral("data") });
    auto withData
        = Foundation::KeyedUnarchiver::fromData(readFile(path(QStringLiteral("data.plist"))));
    // The archive itself must open, so that the failure expected next comes from the field and not
    // from a damaged file.
    ASSERT_TRUE(withData.ok());
    EXPECT_FALSE(withData.value().decodeRecords<TransmissionServerSettings>("tssdata5").ok())
        << "data in a field";

    Foundation::KeyedArchiver archiver;
    // The same check with a list, made with our own archiver: the container is sound and only the
    // user field has the wrong kind.
    archiver.encodeRecords("tssdata5",
        std::vector { std::make_shared<ForeignRecord>(Value::list({ Value("admin") })) });
    auto withList = Foundation::KeyedUnarchiver::fromData(archiver.finishEncoding().value());
    ASSERT_TRUE(withList.ok());
    EXPECT_FALSE(withList.value().decodeRecords<TransmissionServerSettings>("tssdata5").ok())
        << "a list in a field";
}

// Passwords that an older archive held in the clear, read while no keychain answers: the save
// keeps them exactly as the file had them (and writes no other password in the clear), and the
// first run with a keychain moves them there.
TEST_F(ServerSettingsArchiveTest, LegacyPasswordsStayAsTheFileHadThemUntilAStoreTakesThem)
{
    runPython(QStringLiteral("write_legacy_archive.py"), { path(QStringLiteral("legacy.plist")) });
    // Both variables are set before the keychain store is built, so that it meets the missing bus
    // from the start and keeps its files in the test's folder.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/swarmlyte-no-bus", 1);
    setenv("XDG_DATA_HOME", m_folder.filePath(QStringLiteral("data")).toLocal8Bit().constData(), 1);
    Security::CredentialStore::setCurrent(std::make_unique<Security::KeychainCredentialStore>());
    // Replacing the memory store destroyed it, so the pointer is cleared until a new one is made
    // below.
    m_store = nullptr;
    const std::vector<Record> legacy = recordsOf(readFile(path(QStringLiteral("legacy.plist"))));
    // Reading may have started store jobs. They are allowed to finish first, so that the
    // availability checked next reflects their outcome.
    Security::CredentialStore::current().waitForPendingJobs();
    ASSERT_FALSE(Security::CredentialStore::current().isAvailable());
    ASSERT_EQ(legacy.size(), 2u);
    EXPECT_EQ(legacy[0]->pwd(), Value("hunter2-legacy"));
    // What the file itself holds in the clear does not count as outside it. The password set next
    // does, because this save cannot keep it.
    EXPECT_FALSE(legacy[0]->hasPasswordOutsideTheArchive());
    legacy[1]->setPwd(Value("typed-in-this-run"));
    EXPECT_TRUE(legacy[1]->hasPasswordOutsideTheArchive());

    const std::string kept = writeFile(QStringLiteral("kept.plist"), archiveOf(legacy));
    const QJsonArray records = describe(QStringLiteral("kept.plist"))["records"].toArray();
    EXPECT_EQ(records[0]["keys"]["kKeyTSSpwd"].toString(), "hunter2-legacy");
    EXPECT_EQ(records[0]["keys"]["kKeyTSSsslPwd"].toString(), "tls-legacy-secret");
    // The file had an empty password here, replaced by "typed-in-this-run". Neither is written, so
    // the key is missing altogether.
    EXPECT_FALSE(records[1]["keys"].toObject().contains("kKeyTSSpwd"))
        << "a new password is never written in clear";
    EXPECT_FALSE(records[1]["keys"].toObject().contains("kKeyTSSsslPwd")) << "the file had none";
    EXPECT_EQ(kept.find("typed-in-this-run"), std::string::npos);

    // Stands for the next run, in which a store answers. It starts empty, so the passwords can
    // come only from the kept file.
    auto memory = std::make_unique<Security::MemoryCredentialStore>();
    m_store = memory.get();
    Security::CredentialStore::setCurrent(std::move(memory));
    const std::vector<Record> moved = recordsOf(kept);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0]->pwd(), Value("hunter2-legacy"));
    EXPECT_EQ(moved[0]->sslPwd(), Value("tls-legacy-secret"));
    const std::string rewritten = archiveOf(moved);
    EXPECT_EQ(rewritten.find("hunter2-legacy"), std::string::npos);
    EXPECT_EQ(rewritten.find("tls-legacy-secret"), std::string::npos);
    // Both secrets belong to the first record. The second had no password key in the kept file, so
    // it reads as absent and adds none.
    EXPECT_EQ(m_store->secrets().size(), 2u);
}

// Texts reach another reader whole: U+0000 inside, long ones, characters beyond U+FFFF.
TEST_F(ServerSettingsArchiveTest, PythonReadsEveryTextWhole)
{
    // The length is given because a plain C string would end at the null character: 6 + 1 + 5 = 12
    // characters, of which only "before" would be left.
    auto record = fullRecord(std::string("before\0after", 12), "p", "q");
    // 300 characters are too many for a length held in one byte, so a longer length form has to be
    // written and read correctly.
    record->setIp(Value(std::string(300, 'h')));
    // Here 12 counts bytes and not characters: each accented letter takes two, the null one and
    // the last character four.
    const std::string rpc("/t\xC3\xA9l\xC3\xA9\0\xF0\x9F\x90\xA2", 12);
    record->setRpc(Value(rpc));
    writeFile(QStringLiteral("texts.plist"), archiveOf({ record }));
    const QJsonObject keys
        = describe(QStringLiteral("texts.plist"))["records"].toArray().first()["keys"].toObject();
    EXPECT_EQ(keys["kKeyTSSname"].toString(), QString::fromUtf8("before\0after", 12));
    EXPECT_EQ(keys["kKeyTSSip"].toString(), QString(300, 'h'));
    EXPECT_EQ(keys["kKeyTSSrpc"].toString(), QString::fromStdString(rpc));
}

TEST_F(ServerSettingsArchiveTest, EntryOfAnotherClassFailsTheList)
{
    std::string bytes = archiveOf({ fullRecord("A", "p", "q") });
    const std::string className = "TransmissionServerSettings";
    const std::size_t at = bytes.find(className);
    ASSERT_NE(at, std::string::npos);
    // The replacement is as long as the original, 26 characters, so the offsets inside the binary
    // file still hold and the archive opens. Only the class name is wrong, and that must fail when
    // the records are decoded.
    bytes.replace(at, className.size(), "TransmissionServerSettingX");
    auto unarchiver = Foundation::KeyedUnarchiver::fromData(bytes);
    ASSERT_TRUE(unarchiver.ok());
    EXPECT_FALSE(unarchiver.value().decodeRecords<TransmissionServerSettings>("tssdata5").ok());
}
