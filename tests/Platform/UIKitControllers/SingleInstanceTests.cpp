/*
 * Starts a small probe program as real processes and follows what it prints, to check that a later
 * start hands its file to the running instance and ends. Which probes count as the same instance
 * depends on their data folder, while the sockets share one runtime folder. A test starts a probe,
 * waits for its launch line before doing anything else, then starts another or sends a signal and
 * reads on. Probes still running at the end are killed.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each probe runs in the profile of one data folder; the runtime folder holds the sockets.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath("run");
        // The XDG rules ask for a runtime folder that only its owner can use.
        QFile::setPermissions(
            m_folder.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        for (auto& probe : m_probes) {
            // Some tests leave a probe running on purpose, and a failed assertion can leave one
            // too. Waiting after the kill makes sure it is gone before its folder is removed.
            if (probe->state() != QProcess::NotRunning) {
                probe->kill();
                probe->waitForFinished(5000);
            }
        }
    }

    // The reference stays good when more probes are started: the vector may move its pointers, but
    // the processes stay where they are.
    QProcess& start(const QStringList& arguments, const QString& profile = "data")
    {
        auto probe = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // The profile is the only difference between instances, as the runtime folder below is the
        // same for them.
        environment.insert("XDG_DATA_HOME", m_folder.filePath(profile));
        environment.insert("XDG_RUNTIME_DIR", m_folder.filePath("run"));
        probe->setProcessEnvironment(environment);
        probe->start(HANDOVER_PROBE, arguments);
        // A plain expectation, because the asserting form returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(probe->waitForStarted(5000));
        m_probes.push_back(std::move(probe));
        return *m_probes.back();
    }

    // Waits for the probe's next line of output.
    static QString nextLine(QProcess& probe)
    {
        // A read may bring only part of a line, so this goes on until a line end has arrived. Ten
        // seconds without new output give an empty string, which matches no line the tests expect.
        while (!probe.canReadLine()) {
            if (!probe.waitForReadyRead(10000))
                return {};
        }
        return QString::fromUtf8(probe.readLine()).trimmed();
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    std::vector<std::unique_ptr<QProcess>> m_probes;
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirFileToTheRunningOneAndEnd)
{
    QProcess& first = start({});
    ASSERT_EQ(nextLine(first), "launched");

    struct Case {
        QString argument;
        QString expectedURL;
    };
    // A plain path must arrive as a file URL. An argument that is one already must pass unchanged,
    // so %20 is not escaped a second time.
    const Case cases[] = {
        { path("a.torrent"), "file://" + path("a.torrent") },
        { "file://" + path("b%20c.torrent"), "file://" + path("b%20c.torrent") },
    };
    for (const Case& handOver : cases) {
        QProcess& later = start({ handOver.argument });
        ASSERT_TRUE(later.waitForFinished(10000)) << handOver.argument.toStdString();
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0);
        // Empty output shows that the later probe's delegate heard neither of a launch nor of a
        // termination.
        EXPECT_EQ(later.readAllStandardOutput(), "") << "the later start launched on its own";
        EXPECT_EQ(nextLine(first), "openURL " + handOver.expectedURL);
    }

    // On Unix this sends SIGTERM, which the probe must turn into an orderly end.
    first.terminate();
    EXPECT_EQ(nextLine(first), "terminate");
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(SingleInstanceTest, TheFirstStartKeepsItsFileAsLaunchOption)
{
    QProcess& first = start({ path("x.torrent") });
    EXPECT_EQ(nextLine(first), "launched file://" + path("x.torrent"));
    first.terminate();
    EXPECT_EQ(nextLine(first), "terminate");
}

TEST_F(SingleInstanceTest, InterruptAndTerminationSignalsEndTheLoopThroughTermination)
{
    for (const int signal : { SIGINT, SIGTERM }) {
        QProcess& probe = start({});
        ASSERT_EQ(nextLine(probe), "launched");
        ::kill(pid_t(probe.processId()), signal);
        EXPECT_EQ(nextLine(probe), "terminate") << "signal " << signal;
        // The second round uses the same data folder. Had this probe not ended yet, the next one
        // would hand over to it and never print its launch line.
        ASSERT_TRUE(probe.waitForFinished(10000));
        // A process that dies from the signal itself would be reported as a crash exit.
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0);
    }
}

TEST_F(SingleInstanceTest, AnotherDocumentsFolderIsAnotherInstance)
{
    QProcess& first = start({});
    ASSERT_EQ(nextLine(first), "launched");
    // The first probe is still running here, so only the different data folder lets this one
    // launch.
    QProcess& other = start({ path("y.torrent") }, "other-data");
    EXPECT_EQ(nextLine(other), "launched file://" + path("y.torrent"));
    other.terminate();
    EXPECT_EQ(nextLine(other), "terminate");
}

TEST_F(SingleInstanceTest, ALeftOverSocketDoesNotStopTheNextStart)
{
    QProcess& crashed = start({});
    ASSERT_EQ(nextLine(crashed), "launched");
    // On Unix this is SIGKILL, which leaves the probe no chance to clean up. Waiting for its end
    // makes sure nobody answers on the old socket.
    crashed.kill();
    crashed.waitForFinished(5000);

    QProcess& next = start({ path("z.torrent") });
    // The file comes as a launch option, so this probe became the running instance and did not try
    // to hand over to the dead one.
    EXPECT_EQ(nextLine(next), "launched file://" + path("z.torrent"));
}

} // namespace
