#include "XDesktop.h"
#include "support/SlowCredentialStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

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

} // namespace
