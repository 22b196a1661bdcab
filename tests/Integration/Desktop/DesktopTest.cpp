#include "XDesktop.h"
#include "support/SlowCredentialStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

void spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool eventually(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        spin(20);
    }
    return true;
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("SWARMLYTE_X_SESSION"), nullptr)
            << "run through scripts/testbed/x-session";
    }
};

// Counts the clicks it gets, and how many came while the store was being waited for.
class ClickCounter final : public QWidget {
public:
    explicit ClickCounter(const Security::CredentialStore& store)
        : m_store(store)
    {
        setWindowTitle(QStringLiteral("Click counter"));
        resize(200, 200);
    }

    int clicks = 0;
    int clicksWhileWaiting = 0;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        ++clicks;
        if (m_store.hasPendingJobs())
            ++clicksWhileWaiting;
    }

private:
    const Security::CredentialStore& m_store;
};

// A save waits for the keychain in the middle of its work: a click that comes meanwhile is
// handled afterwards, so it cannot change the list under the save.
TEST_F(DesktopTest, UserInputWaitsUntilTheStoreHasAnswered)
{
    SlowCredentialStore store(SlowCredentialStore::untilReleased);
    ClickCounter window(store);
    window.show();
    const auto id = XDesktop::windowOfProcess(QCoreApplication::applicationPid());
    ASSERT_TRUE(id);
    ASSERT_TRUE(eventually([&] { return window.isActiveWindow(); }));

    store.store("record/pwd", "secret");
    XDesktop::clickInWindow(*id, 100, 100);
    QTimer::singleShot(500, [&] { store.release(); });
    store.waitForPendingJobs();
    EXPECT_EQ(window.clicksWhileWaiting, 0);
    EXPECT_TRUE(eventually([&] { return window.clicks == 1; }))
        << "the click is handled after the wait";
    EXPECT_EQ(window.clicksWhileWaiting, 0);
}

// A user's profile of the application: its own data and runtime folders, so its instance is found
// by its own socket.
class Profile final {
public:
    Profile()
    {
        QDir(m_folder.path()).mkpath(QStringLiteral("data"));
        QDir(m_folder.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(path("runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Starts the application on this profile with `arguments`, as a desktop launcher would.
    std::unique_ptr<QProcess> start(const QStringList& arguments = {}) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(SWARMLYTE_APPLICATION), arguments);
        return process;
    }

private:
    QTemporaryDir m_folder;
};

// A running application and its window; it is ended with the test.
class RunningApplication final {
public:
    explicit RunningApplication(const Profile& profile)
        : m_process(profile.start())
    {
        if (m_process->waitForStarted())
            m_window = XDesktop::windowOfProcess(m_process->processId());
    }
    ~RunningApplication()
    {
        m_process->terminate();
        if (!m_process->waitForFinished(10000))
            m_process->kill();
    }

    const std::optional<unsigned long>& window() const { return m_window; }

private:
    std::unique_ptr<QProcess> m_process;
    std::optional<unsigned long> m_window;
};

struct ForwardCase {
    const char* what;
    bool minimised; // otherwise behind another window
    bool withFile;
};

class ComeForwardTest : public DesktopTest, public ::testing::WithParamInterface<ForwardCase> { };

// A later start, with a file or without, hands over and ends: the running window is restored,
// raised above the others and activated, where the file's add screen waits.
TEST_P(ComeForwardTest, TheRunningWindowComesForward)
{
    const Profile profile;
    const RunningApplication running(profile);
    ASSERT_TRUE(running.window());
    const unsigned long window = *running.window();

    const Profile otherProfile;
    std::unique_ptr<RunningApplication> other;
    if (GetParam().minimised) {
        XDesktop::minimise(window);
        ASSERT_TRUE(eventually([&] { return XDesktop::windowState(window) == "Iconic"; }));
    } else {
        // Both windows open centred on the screen: the later one covers the first.
        other = std::make_unique<RunningApplication>(otherProfile);
        ASSERT_TRUE(other->window());
        ASSERT_TRUE(eventually([&] { return XDesktop::activeWindow() == *other->window(); }));
        ASSERT_EQ(XDesktop::stackingOrder().back(), *other->window());
    }

    QStringList arguments;
    if (GetParam().withFile) {
        QFile file(profile.path("handed over.torrent"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("d4:infod4:name1:xee");
        arguments << file.fileName();
    }
    const auto later = profile.start(arguments);
    ASSERT_TRUE(later->waitForFinished(20000));
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 0) << "the later start hands over and ends";

    EXPECT_TRUE(eventually([&] { return XDesktop::windowState(window) == "Normal"; }));
    EXPECT_TRUE(eventually([&] { return XDesktop::stackingOrder().back() == window; }));
    EXPECT_TRUE(eventually([&] { return XDesktop::activeWindow() == window; }));
}

INSTANTIATE_TEST_SUITE_P(Windows, ComeForwardTest,
    ::testing::Values(ForwardCase { "MinimisedGivenAFile", true, true },
        ForwardCase { "MinimisedGivenNothing", true, false },
        ForwardCase { "BehindAnotherGivenAFile", false, true },
        ForwardCase { "BehindAnotherGivenNothing", false, false }),
    [](const ::testing::TestParamInfo<ForwardCase>& info) { return info.param.what; });

} // namespace
