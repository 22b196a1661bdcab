/*
 * Kills a child process at random moments while it saves the server list over and over, and checks
 * after each kill that the file holds one complete list. The child reports each finished save on
 * its output, which tells the test which two generations the file may hold. The one found is
 * carried over in `held` and decides where the next child starts. At the end a save in this
 * process runs to completion and must leave only the archive.
 */
#include "SaveGenerations.h"

#include "Foundation/FileManager.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Security/MemoryCredentialStore.h"
#include "TransmissionServerSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

namespace {

// Whichever limit is reached first ends the loop, so a slow machine makes fewer kills; the test
// then still asks for at least 50.
constexpr int kMostKills = 400;
constexpr int kMostMilliseconds = 90000;

class ServerListKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The previous store is handed back here and kept, so that TearDown can restore it for
        // other tests in the process.
        m_previousStore = Security::CredentialStore::setCurrent(
            std::make_unique<Security::MemoryCredentialStore>());
        // Only the children are started with this environment. The test process has to set the
        // variable itself before it saves.
        m_environment.insert("XDG_DATA_HOME", m_folder.filePath("data"));
    }

    void TearDown() override { Security::CredentialStore::setCurrent(std::move(m_previousStore)); }

    QString dataFolder() const { return m_folder.filePath("data/Swarmlyte"); }
    std::string archivePath() const
    {
        return (dataFolder() + "/tssdataarchive.plist").toStdString();
    }

    // The records in the file, read as the server list reads them; a failure says why.
    std::optional<ServerListViewController::ServerSettingsList> readArchive(
        std::string& failure) const
    {
        const std::optional<std::string> bytes = Foundation::FileManager::readFile(archivePath());
        if (!bytes) {
            failure = "the file cannot be read";
            return std::nullopt;
        }
        // An archive cut short by a kill would be expected to fail here or in the decoding below;
        // the message ends up in the assertion of the test.
        auto unarchiver = Foundation::KeyedUnarchiver::fromData(*bytes);
        if (!unarchiver) {
            failure = unarchiver.error().localizedDescription();
            return std::nullopt;
        }
        auto records = unarchiver.value().decodeRecords<TransmissionServerSettings>(
            ServerListViewController::kArchiveRootKey);
        if (!records) {
            failure = records.error().localizedDescription();
            return std::nullopt;
        }
        return records.value();
    }

    // Everything in the data folder but the archive itself and the one temporary file that a
    // killed save leaves and the next save reuses.
    QStringList strayFiles() const
    {
        QStringList names
            = QDir(dataFolder())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll("tssdataarchive.plist");
        names.removeAll("tssdataarchive.plist.saving");
        return names;
    }

    bool temporaryFileLeft() const
    {
        return QFile::exists(dataFolder() + "/tssdataarchive.plist.saving");
    }

    QTemporaryDir m_folder;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    std::unique_ptr<Security::CredentialStore> m_previousStore;
};

// The generation of the last "saved N" line, if any.
std::optional<int> lastSaved(const QByteArray& output)
{
    // Stays empty when no save was reported, which callers must tell apart from a reported
    // generation 0.
    std::optional<int> last;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("saved "))
            last = line.mid(6).toInt();
    }
    return last;
}

TEST_F(ServerListKillTest, AKillAtAnyMomentOfTheSaveLoopLeavesTheOldOrTheNewWholeList)
{
    // The seed is traced so that a failure shows which delays were drawn. The exact moment of a
    // kill still depends on scheduling.
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The loop saves every few hundred microseconds to a few milliseconds: a kill lands after
    // some saves, at any point of the one under way.
    std::uniform_int_distribution<int> delayMicroseconds(0, 25000);

    // The generation the file holds; none before the first save.
    std::optional<int> held;
    int kills = 0;
    int saves = 0;
    int killedBeforeAnySave = 0;
    int foundTheNewerList = 0;
    int leftTheTemporaryFile = 0;
    QElapsedTimer clock;
    clock.start();
    while (kills < kMostKills && clock.elapsed() < kMostMilliseconds) {
        // Continues after the generation in the file, so the first save of each child changes the
        // list. Without a file it starts again from 0.
        const int first = held ? *held + 1 : 0;
        QProcess child;
        child.setProcessEnvironment(m_environment);
        child.start(SAVE_LOOP, { QString::number(first) });
        ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
        // The delay is counted from the "ready" line, so the child's start-up time does not use it
        // up. The first read may already contain "saved" lines as well.
        ASSERT_TRUE(child.waitForReadyRead(10000));
        QByteArray output = child.readAllStandardOutput();
        ASSERT_TRUE(output.startsWith("ready\n"))
            << output.toStdString() << child.readAllStandardError().toStdString();
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        child.kill();
        // The child must be gone before the file is read; otherwise it could still be replacing
        // it.
        ASSERT_TRUE(child.waitForFinished(10000));
        // Qt reports a process ended by a signal as a crash, while a loop that ran into its own
        // time limit would return normally.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the loop ended before the kill: " << child.readAllStandardError().toStdString();
        ++kills;
        // Lines the child wrote before it died can still be read from the pipe. Without them the
        // last reported save would be taken as older than it is.
        output += child.readAllStandardOutput();

        // The save of `last` had returned; the one after it may have been done too.
        const std::optional<int> saved = lastSaved(output);
        // With generation 7 held, the child starts at 8. If its last line is "saved 11", the file
        // may hold 11 or 12, and four saves are counted. If it printed none, the file may hold 7
        // or 8. Before any save at all there is no older list, and only generation 0 is possible.
        const std::optional<int> older = saved ? saved : held;
        const int newer = saved ? *saved + 1 : first;
        if (saved)
            saves += *saved - first + 1;
        else
            ++killedBeforeAnySave;
        SCOPED_TRACE("kill " + std::to_string(kills) + ", last reported save "
            + (saved ? std::to_string(*saved) : "none"));

        // A missing file is accepted only while no save is known to have finished. Once one is,
        // reading must succeed.
        if (!older && !Foundation::FileManager::fileExists(archivePath())) {
            EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(' ').toStdString();
            continue;
        }
        std::string failure;
        const auto records = readArchive(failure);
        ASSERT_TRUE(records) << failure;
        // The save had taken effect, but the child died before reporting it. It becomes the held
        // generation, though `saves` counts reported ones only.
        if (areRecordsOfGeneration(*records, newer)) {
            held = newer;
            ++foundTheNewerList;
        } else {
            // Without an older generation this fails, since a file that exists must then hold the
            // newer list.
            ASSERT_TRUE(older && areRecordsOfGeneration(*records, *older))
                << "the file holds neither generation " << newer << " nor the one before ("
                << records->size() << " records)";
            held = older;
        }
        ASSERT_TRUE(strayFiles().isEmpty())
            << "left beside the file: " << strayFiles().join(' ').toStdString();
        // Counted, not treated as a failure: a kill in the middle of a save may leave this one
        // file.
        leftTheTemporaryFile += temporaryFileLeft();
    }
    std::printf("%d kills in %lld ms, %d saves; %d kills before any save, %d after a save that had "
                "not reported, "
                "%d left the temporary file\n",
        kills, static_cast<long long>(clock.elapsed()), saves, killedBeforeAnySave,
        foundTheNewerList, leftTheTemporaryFile);
    EXPECT_GE(kills, 50) << "too few kills for the moments of a save to be covered";

    // A save that runs to its end takes up what a killed one left.
    const QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
    // The save below runs in this process, so it needs the children's data folder; the variable is
    // put back right after it.
    qputenv("XDG_DATA_HOME", m_folder.filePath("data").toLocal8Bit());
    ServerListViewController screen;
    // One past the held generation, so the list read back cannot be mistaken for the one already
    // there.
    const int last = held.value_or(0) + 1;
    screen.setServerSettingsList(recordsOfGeneration(last));
    screen.saveSettings();
    qputenv("XDG_DATA_HOME", previousDataHome);
    std::string failure;
    const auto records = readArchive(failure);
    ASSERT_TRUE(records) << failure;
    EXPECT_TRUE(areRecordsOfGeneration(*records, last));
    // Unlike after a kill, the temporary file must be gone once a save has completed.
    EXPECT_FALSE(temporaryFileLeft());
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(' ').toStdString();
    // Requires more than one reported save per kill on average, so that many kills fell between or
    // during later saves and not just before the first.
    EXPECT_GT(saves, kills) << "the kills came before the loop was under way";
}

} // namespace
