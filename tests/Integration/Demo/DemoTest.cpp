/*
 * Runs the demo script in its prepare-only mode and checks what it sets up and what it leaves
 * behind. The script reports its ports and paths; with these the test reads the daemon's settings
 * file, unpacks the saved server list and asks the daemon for its torrents over RPC. These checks
 * must come before the script is stopped, because stopping removes the profile folder, the daemon
 * and the tracker, which is checked last. A second test makes sure that a folder with content is
 * refused and left alone.
 */
#include "TransmissionServerSettings.h"

#include "Foundation/KeyedUnarchiver.h"
#include "Security/MemoryCredentialStore.h"
#include "support/RpcPost.h"
#include "support/TestBedScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using Foundation::Value;
using TestBed::TestBedScript;

namespace {

// TestBedScript finds its scripts in scripts/testbed/; the demo lives next to it.
const QString demoScript = QStringLiteral("../demo/run-demo");

// Asks for the torrents in at most two tries. The first has no session id, so the daemon answers
// 409 and supplies one; the second sends it along. A second 409 leaves the loop as it is and fails
// the status check. When no connection is made the result is an empty object.
QJsonObject torrentGet(quint16 port)
{
    const QByteArray body
        = R"({"method":"torrent-get","arguments":{"fields":["name","status","percentDone","errorString"]}})";
    TestBed::RpcAnswer answer;
    QByteArray sessionId;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A new socket for each try, so the second does not depend on the state the first answer
        // left the connection in.
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(5000))
            return {};
        answer = TestBed::postRpc(socket, { body, {}, {}, sessionId });
        if (answer.status != 409)
            break;
        sessionId = answer.sessionId;
    }
    EXPECT_EQ(answer.status, 200) << "no credentials are needed: " << answer.body.toStdString();
    return QJsonDocument::fromJson(answer.body).object();
}

QJsonArray torrentsOf(quint16 port)
{
    // Missing keys turn into an empty array, so a failed request looks like a daemon without
    // torrents and a poll just tries again.
    return torrentGet(port)[QStringLiteral("arguments")][QStringLiteral("torrents")].toArray();
}

// The groups the torrent list shows, by the daemon's status numbers.
enum class Group { Stopped, Downloading, Seeding, Other };

Group groupOf(const QJsonValue& torrent)
{
    // A missing status reads as -1 and falls to Other, together with the numbers for checking and
    // queued torrents.
    switch (torrent[QStringLiteral("status")].toInt(-1)) {
    case 0:
        return Group::Stopped;
    case 4:
        return Group::Downloading;
    case 6:
        return Group::Seeding;
    default:
        return Group::Other;
    }
}

QString errorOf(const QJsonValue& torrent)
{
    return torrent[QStringLiteral("errorString")].toString();
}

// Every group holds a torrent and a downloading one shows the tracker's refusal.
bool showsEveryGroup(const QJsonArray& torrents)
{
    // The set ignores repeats, so its size is the number of different groups seen. The 4 below is
    // the number of Group values and has to change with the enum.
    QSet<Group> groups;
    bool trackerError = false;
    for (const QJsonValue& torrent : torrents) {
        groups << groupOf(torrent);
        trackerError = trackerError
            || (groupOf(torrent) == Group::Downloading && !errorOf(torrent).isEmpty());
    }
    return groups.size() == 4 && trackerError;
}

bool hasCharacterIn(const QString& name, char32_t first, char32_t last)
{
    // Splits the name into whole code points. In UTF-16 a character above U+FFFF would appear as
    // two surrogates and never match a range such as 0x10000 to 0x10FFFF. Both ends of the range
    // count as inside.
    const QList<uint> characters = name.toUcs4();
    return std::any_of(
        characters.begin(), characters.end(), [&](uint c) { return c >= first && c <= last; });
}

bool acceptsConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(2000);
}

// A daemon left behind would still name its config folder inside the profile.
QStringList processesMentioning(const QString& folder)
{
    QStringList found;
    const QStringList pids
        = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // Process folders in /proc have numeric names; others, such as "sys", convert to 0 and are
        // skipped. A process that ended since the listing fails to open and is skipped too.
        if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly)) {
            const QByteArray words = cmdline.readAll();
            // The script's own command line names the folder as well, so it is told apart by its
            // option. The arguments are separated by zero bytes, which become spaces to make a
            // failure message readable.
            if (words.contains(folder.toUtf8()) && !words.contains("--prepare-only"))
                found << QString::fromUtf8(words).replace(QLatin1Char('\0'), QLatin1Char(' '));
        }
    }
    return found;
}

// The torrents fill every group of the list, with names that show sorting, search and scripts.
void expectEveryGroupOfTheList(quint16 port)
{
    // The poll assigns each answer to this variable, so the checks below and the failure message
    // use the last list received. The wait is needed because checking and the tracker's refusal
    // take time after the start.
    QJsonArray torrents;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return showsEveryGroup(torrents = torrentsOf(port)); }, 15000))
        << QJsonDocument(torrents).toJson().toStdString();

    QHash<Group, int> counts;
    QStringList names;
    QStringList errors;
    QList<double> stoppedDone;
    for (const QJsonValue& torrent : torrents) {
        const QString name = torrent[QStringLiteral("name")].toString();
        const Group group = groupOf(torrent);
        // A fraction from 0 to 1. A missing value becomes -1, which fails the checks of whichever
        // group the torrent is in.
        const double done = torrent[QStringLiteral("percentDone")].toDouble(-1);
        ++counts[group];
        names << name;
        if (group == Group::Seeding) {
            EXPECT_EQ(done, 1.0) << "a seeding torrent has all its data: " << name.toStdString();
        }
        // A partly filled torrent shows a progress bar between its ends: 0.4 passes, 0 and 1 do
        // not.
        if (group == Group::Downloading || group == Group::Other) {
            EXPECT_GT(done, 0.0) << name.toStdString();
            EXPECT_LT(done, 1.0) << "started with part of the data: " << name.toStdString();
        }
        if (group == Group::Stopped)
            stoppedDone << done;
        if (!errorOf(torrent).isEmpty()) {
            errors << errorOf(torrent);
            EXPECT_EQ(group, Group::Downloading)
                << "a stopped torrent has no tracker error: " << name.toStdString();
        }
    }
    EXPECT_GE(counts[Group::Downloading], 1);
    EXPECT_GE(counts[Group::Seeding], 3) << "several seeding";
    EXPECT_GE(counts[Group::Stopped], 2);
    EXPECT_GE(counts[Group::Other], 1) << "one checking or queued";
    // Comparing the whole list asks for exactly one error with exactly this text; a second torrent
    // with the same error would fail.
    EXPECT_EQ(errors,
        QStringList {
            QStringLiteral("Requested download is not authorized for use with this tracker.") })
        << "the loopback tracker refuses one torrent";
    // Sorted so that the front is the least complete stopped torrent and the back the most
    // complete. The size is asserted before either is read.
    std::sort(stoppedDone.begin(), stoppedDone.end());
    ASSERT_GE(stoppedDone.size(), 2);
    EXPECT_EQ(stoppedDone.front(), 0.0) << "one stopped torrent has no data at all";
    EXPECT_GT(stoppedDone.back(), 0.0) << "another is partly there";

    // Holds the names with case differences removed. "Film", "film" and "Song" are three names but
    // two entries, and as no two names are equal, a smaller set can only come from names that
    // differ in case.
    QSet<QString> folded;
    for (const QString& name : names) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(hasCharacterIn(name, 0x10000, 0x10FFFF))
            << "the daemon garbles characters above U+FFFF: " << name.toStdString();
        folded << name.toCaseFolded();
    }
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
        << "no two names alike";
    EXPECT_LT(folded.size(), names.size()) << "two names differ only in case";
    // The size counts UTF-16 units, which equals characters here because the loop above rejects
    // anything beyond U+FFFF.
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& name) {
        return name.size() >= 100;
    })) << "a long name";
    struct Script {
        const char* name;
        char32_t first, last;
    };
    // One character inside the range is enough for a name to count for its script.
    for (const Script& script :
        { Script { "accented Latin", 0xC0, 0x24F }, Script { "Cyrillic", 0x400, 0x4FF },
            Script { "Chinese", 0x4E00, 0x9FFF }, Script { "Japanese kana", 0x3040, 0x30FF } }) {
        EXPECT_TRUE(std::any_of(names.begin(), names.end(),
            [&](const QString& name) { return hasCharacterIn(name, script.first, script.last); }))
            << "a name in " << script.name;
    }
}

// Swaps the process-wide credential store for one in memory, so that unpacking the server list
// can't touch the user's real secrets and the test can see whether any were stored.
class DemoPreparationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.isValid());
        auto memory = std::make_unique<Security::MemoryCredentialStore>();
        // Taken before the move, which gives the ownership away. The pointer is valid until
        // TearDown puts the previous store back.
        m_store = memory.get();
        m_previous = Security::CredentialStore::setCurrent(std::move(memory));
    }
    void TearDown() override { Security::CredentialStore::setCurrent(std::move(m_previous)); }

    // Unpacks the server records from an archive file. A failure is reported with its reason and
    // gives an empty list, which the caller's check of the size then catches.
    std::vector<std::shared_ptr<TransmissionServerSettings>> servers(const QString& archivePath)
    {
        QFile file(archivePath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << archivePath.toStdString();
        auto unarchiver = Foundation::KeyedUnarchiver::fromData(file.readAll().toStdString());
        EXPECT_TRUE(unarchiver.ok()) << unarchiver.error().localizedDescription();
        if (!unarchiver)
            return {};
        auto records = unarchiver.value().decodeRecords<TransmissionServerSettings>("tssdata5");
        EXPECT_TRUE(records.ok()) << records.error().localizedDescription();
        return records ? records.value()
                       : std::vector<std::shared_ptr<TransmissionServerSettings>>();
    }

    QTemporaryDir m_parent;
    Security::MemoryCredentialStore* m_store = nullptr;
    std::unique_ptr<Security::CredentialStore> m_previous;
};

} // namespace

TEST_F(DemoPreparationTest, ServerListNamesTheDaemonThatHoldsTheTorrentsAndAllIsRemovedAfterwards)
{
    // The folder does not exist yet; the script makes it, which is also why it may remove it at
    // the end.
    const QString profile = m_parent.filePath(QStringLiteral("profile"));
    TestBedScript demo(demoScript);
    ASSERT_TRUE(demo.start({ QStringLiteral("--prepare-only"), profile }))
        << demo.errorString().toStdString();
    // A missing or unreadable number converts to 0, which the assertions below reject.
    const quint16 port = demo.value(QStringLiteral("rpc-port")).toUShort();
    const quint16 trackerPort = demo.value(QStringLiteral("tracker-port")).toUShort();
    ASSERT_NE(port, 0);
    ASSERT_NE(trackerPort, 0);
    // The canonical path resolves symbolic links and is empty for a folder that doesn't exist, so
    // this also shows that the profile was made.
    EXPECT_EQ(demo.value(QStringLiteral("profile")), QFileInfo(profile).canonicalFilePath());
    EXPECT_EQ(demo.value(QStringLiteral("archive")),
        QFileInfo(profile).canonicalFilePath()
            + QStringLiteral("/data/Swarmlyte/tssdataarchive.plist"))
        << "the application's documents folder under the profile's XDG_DATA_HOME";

    QFile settingsFile(profile + QStringLiteral("/daemon/settings.json"));
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    const QJsonObject settings = QJsonDocument::fromJson(settingsFile.readAll()).object();
    // The default of true makes a missing key fail: the script has to write the setting out and
    // not rely on the daemon's own default. The loop over the network features below works the
    // same way.
    EXPECT_FALSE(settings[QStringLiteral("rpc-authentication-required")].toBool(true));
    EXPECT_EQ(settings[QStringLiteral("rpc-bind-address")].toString(), QStringLiteral("127.0.0.1"))
        << "without a password the daemon must stay on loopback";
    // Here the default is false, so again a missing key fails.
    EXPECT_TRUE(settings[QStringLiteral("rpc-whitelist-enabled")].toBool());
    EXPECT_EQ(settings[QStringLiteral("rpc-whitelist")].toString(), QStringLiteral("127.0.0.1"));
    for (const char* key :
        { "dht-enabled", "lpd-enabled", "utp-enabled", "pex-enabled", "port-forwarding-enabled" })
        EXPECT_FALSE(settings[QLatin1String(key)].toBool(true)) << key;

    const auto records = servers(demo.value(QStringLiteral("archive")));
    ASSERT_EQ(records.size(), 1u);
    const TransmissionServerSettings& server = *records.front();
    EXPECT_EQ(server.name(), Value("Demo daemon"));
    EXPECT_EQ(server.ip(), Value("127.0.0.1"));
    // The saved port must be the one the script reported, or the application would open a server
    // that isn't the demo's.
    EXPECT_EQ(server.port(), Value(std::to_string(port)));
    EXPECT_EQ(server.rpc(), Value("/transmission/rpc"));
    EXPECT_EQ(server.user(), Value(""));
    EXPECT_EQ(server.sslEnabled(), Value("0"));
    EXPECT_EQ(server.sslUser(), Value(""));
    EXPECT_EQ(server.autoRefreshInterval(), Value("3"));
    EXPECT_TRUE(server.requiredFieldsEntered());
    // Absent, unlike the user above, which is stored as empty text.
    EXPECT_TRUE(server.pwd().isAbsent());
    EXPECT_TRUE(server.sslPwd().isAbsent());
    EXPECT_TRUE(m_store->secrets().empty()) << "the demo needs no password anywhere";

    expectEveryGroupOfTheList(port);

    // From here on the profile is gone, so just the ports and the path kept in variables can be
    // used.
    demo.stop();
    EXPECT_FALSE(QFileInfo::exists(profile)) << "the profile folder is removed";
    // Removing the folder is checked apart from the processes, since one could be cleaned up
    // without the other.
    EXPECT_FALSE(acceptsConnections(port)) << "the daemon is stopped";
    EXPECT_FALSE(acceptsConnections(trackerPort)) << "the tracker is stopped";
    EXPECT_EQ(processesMentioning(profile), QStringList());
}

TEST_F(DemoPreparationTest, RefusesAFolderThatHoldsAnything)
{
    // An empty file is enough: the script must judge by whether the folder has an entry, not by
    // its size.
    const QString kept = m_parent.filePath(QStringLiteral("kept.txt"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Nothing needs to stay running here, so the script is run to its end, with a limit of ten
    // seconds.
    const auto result = TestBedScript::run(
        demoScript, { QStringLiteral("--prepare-only"), m_parent.path() }, 10000);
    EXPECT_FALSE(result.ok);
    // The message is checked as well, so that a script failing for another reason does not pass as
    // a refusal.
    EXPECT_TRUE(result.errorString.contains(QStringLiteral("empty folder")))
        << result.errorString.toStdString();
    EXPECT_TRUE(QFileInfo::exists(kept)) << "a folder the demo did not make is never removed";
}
