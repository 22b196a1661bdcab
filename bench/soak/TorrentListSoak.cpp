// The torrent list's soak: the application's torrent list screen against a daemon of its own
// answering a changing list of 10,000 torrents, refreshed by hand again as soon as the previous
// refresh has been answered, with the toolbar's speed-limit switch, automatic refresh and a search
// opened and closed now and then. It prints the resident and the allocated memory every 500
// refreshes and fails when an answer was not handled, a failure was reported, or the memory grew by
// 2 MB or more after the first 100 refreshes. Not a test: scripts/soak builds and runs it, as it is
// or with the leak checker.
//
//   torrent_list_soak [REFRESHES] [TORRENTS]      default: 10,000 refreshes of 10,000 torrents
//   torrent_list_soak --serve TORRENTS             the daemon alone (the soak starts it itself)
#include "SoakDaemon.h"

#include "BTServerRequest.h"
#include "ServerViewController.h"
#include "TransmissionServerSettings.h"

#include "Foundation/MemoryAllocator.h"
#include "Foundation/NotificationCenter.h"
#include "Security/CredentialStore.h"
#include "Security/MemoryCredentialStore.h"
#include "UIKit/Application.h"
#include "UIKit/NavigationController.h"
#include "UIKit/ScrollView.h"
#include "UIKit/SearchBar.h"
#include "UIKit/TableView.h"
#include "UIKit/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

// The leak checker's count of what is allocated, where it runs.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

constexpr int kBaselineRefresh = 100;
constexpr int kReportEvery = 500;
constexpr double kMostGrowthMegabytes = 2.0;
constexpr qint64 kMostMinutes = 30;
constexpr int kSpeedLimitEvery = 97;
constexpr int kAutoRefreshEvery = 251;
constexpr int kSearchEvery = 313;
constexpr int kSearchLasts = 3;
constexpr int kScrollEvery = 41;

bool underLeakChecker()
{
    return __sanitizer_get_current_allocated_bytes != nullptr;
}

// What the allocator has handed out and not been given back: it grows when objects pile up.
double allocatedMegabytes()
{
    if (underLeakChecker())
        return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The memory that must stay flat: the resident memory, or under the leak checker, whose allocator
// keeps for itself every page it has once used, what is allocated.
double judgedMegabytes()
{
    return underLeakChecker() ? allocatedMegabytes() : residentMegabytes();
}

class Soak final {
public:
    Soak(quint16 port, int refreshes)
        : m_refreshes(refreshes)
    {
        auto record = std::make_shared<TransmissionServerSettings>();
        record->clearSettings();
        record->setDefaults();
        record->setName("Soak daemon");
        record->setIp("127.0.0.1");
        record->setPort(std::to_string(port));
        m_window = std::make_shared<UIKit::Window>(UIKit::Rect(0, 0, 320, 480));
        m_root = std::make_shared<UIKit::ViewController>();
        m_root->setTitle("Servers");
        m_navigation = std::make_shared<UIKit::NavigationController>(m_root);
        m_window->addSubview(m_navigation->view());
        m_window->makeKeyAndVisible();
        m_screen = ServerViewController::create("ServerView", record);
        m_screen->setTitle("Soak daemon");

        auto& center = Foundation::NotificationCenter::defaultCenter();
        center.addObserver(this, std::to_string(kTagTorrentList),
            [this](const Foundation::Notification&) { answered(m_listAnswers); });
        center.addObserver(this, std::to_string(kTagSessionStats),
            [this](const Foundation::Notification&) { answered(m_statsAnswers); });
        center.addObserver(this, std::to_string(kTagRequestFailed),
            [this](const Foundation::Notification&) { ++m_failures; });
        m_clock.start();
        // The view load sends the first refresh.
        m_navigation->pushViewController(m_screen, false);
        m_started = 1;
    }

    ~Soak()
    {
        Foundation::NotificationCenter::defaultCenter().removeObserver(this);
        m_navigation->popViewControllerAnimated(false);
        m_screen.reset();
    }

    // Runs until the last refresh has been answered; false when the soak failed.
    bool run()
    {
        QEventLoop loop;
        m_done = [&loop] { loop.quit(); };
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, [this, &loop] {
            std::printf("soak: not done within %lld minutes\n", kMostMinutes);
            m_timedOut = true;
            loop.quit();
        });
        deadline.start(std::chrono::minutes(kMostMinutes));
        loop.exec();
        return report();
    }

private:
    void answered(int& count)
    {
        ++count;
        // Once this notification has been handled everywhere: the next refresh starts from the
        // event loop, as a tap would.
        QTimer::singleShot(0, &m_context, [this] { nextWhenAnswered(); });
    }

    bool refreshAnswered() const
    {
        return m_screen->btrequest()->activeRequests().empty() && m_listAnswers >= m_started
            && m_statsAnswers >= m_started;
    }

    void nextWhenAnswered()
    {
        if (!refreshAnswered() || m_finished)
            return;
        const int done = m_started;
        if (done == kBaselineRefresh)
            m_baseline = judgedMegabytes();
        if (done % kReportEvery == 0)
            std::printf("soak: %6d refreshes  %7.2f MB resident  %7.2f MB allocated  %6.1f s\n",
                done, residentMegabytes(), allocatedMegabytes(),
                double(m_clock.elapsed()) / 1000.0);
        std::fflush(stdout);
        if (done >= m_refreshes) {
            m_finished = true;
            m_done();
            return;
        }
        useTheScreen(done);
        ++m_started;
        m_screen->normalRefreshData();
    }

    // The user's other doings while the list refreshes: each now and then.
    void useTheScreen(int refresh)
    {
        if (refresh % kSpeedLimitEvery == 0)
            m_screen->turtleModeSwitch();
        if (refresh % kAutoRefreshEvery == 0)
            m_screen->enableAutoRefresh(true);
        if (refresh % kAutoRefreshEvery == 1)
            m_screen->enableAutoRefresh(false);
        if (refresh % kSearchEvery == 0)
            openSearch();
        if (refresh % kSearchEvery == kSearchLasts)
            m_screen->doneSearching_Clicked();
        if (refresh % kScrollEvery == 0) {
            UIKit::TableView& table = *m_screen->serverView();
            const double bottom = table.contentSize().height - table.bounds().height();
            table.setContentOffset({ 0, refresh % 2 ? bottom * 0.5 : 0 });
            table.layoutIfNeeded();
        }
    }

    void openSearch()
    {
        UIKit::ScrollView& strip = *m_screen->scrollView();
        strip.setContentOffset({ strip.frame().width(), 0 });
        m_screen->scrollViewDidScroll(strip);
        m_screen->scrollViewDidEndDecelerating(strip);
        UIKit::SearchBar& bar = *m_screen->searchBar();
        m_screen->searchBarTextDidBeginEditing(bar);
        bar.setText("linux");
        m_screen->textDidChange(bar, "linux");
    }

    bool report() const
    {
        const double final = judgedMegabytes();
        const double growth = final - m_baseline;
        std::printf("soak: %d refreshes in %.1f s; %d list and %d statistics answers handled, %d "
                    "failures; %s %.2f MB after %d refreshes, %.2f MB at the end (growth "
                    "%.2f MB)\n",
            m_started, double(m_clock.elapsed()) / 1000.0, m_listAnswers, m_statsAnswers,
            m_failures, underLeakChecker() ? "allocated" : "resident", m_baseline, kBaselineRefresh,
            final, growth);
        const bool everyAnswer = m_listAnswers >= m_refreshes && m_statsAnswers >= m_refreshes;
        return !m_timedOut && m_finished && everyAnswer && m_failures == 0
            && growth < kMostGrowthMegabytes;
    }

    int m_refreshes;
    int m_started = 0;
    int m_listAnswers = 0;
    int m_statsAnswers = 0;
    int m_failures = 0;
    bool m_finished = false;
    bool m_timedOut = false;
    double m_baseline = 0;
    QElapsedTimer m_clock;
    QObject m_context;
    std::function<void()> m_done;
    std::shared_ptr<UIKit::Window> m_window;
    std::shared_ptr<UIKit::ViewController> m_root;
    std::shared_ptr<UIKit::NavigationController> m_navigation;
    std::shared_ptr<ServerViewController> m_screen;
};

// The daemon in a process of its own; its port once it listens.
quint16 startDaemon(QProcess& daemon, int torrents)
{
    daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--serve"), QString::number(torrents) });
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000))
        return 0;
    return daemon.readLine().trimmed().mid(5).toUShort();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 3 && std::string(argv[1]) == "--serve") {
        QCoreApplication application(argc, argv);
        SoakDaemon daemon(std::atoi(argv[2]));
        std::printf("port=%u\n", unsigned(daemon.serverPort()));
        std::fflush(stdout);
        // Ends with the soak, even one that was killed.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [] {
            if (getppid() == 1)
                QCoreApplication::quit();
        });
        watch.start(500);
        return application.exec();
    }
    const int refreshes = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int torrents = argc > 2 ? std::atoi(argv[2]) : 10000;
    // As the application starts.
    Foundation::MemoryAllocator::keepLargeBlocksApart();
    QApplication application(argc, argv);
    Security::CredentialStore::setCurrent(std::make_unique<Security::MemoryCredentialStore>());
    QProcess daemon;
    const quint16 port = startDaemon(daemon, torrents);
    if (port == 0) {
        std::printf("soak: the daemon did not start\n");
        return 2;
    }
    std::printf("soak: %d refreshes of %d torrents against 127.0.0.1:%u\n", refreshes, torrents,
        unsigned(port));
    bool passed = false;
    {
        Soak soak(port, refreshes);
        passed = soak.run();
    }
    UIKit::Application::sharedApplication().reset();
    daemon.terminate();
    daemon.waitForFinished();
    std::printf("soak: %s\n", passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
