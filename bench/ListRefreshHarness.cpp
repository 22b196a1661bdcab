// The torrent list screen running as the application runs it, for measurement: an offscreen
// window with a navigation controller, the screen pushed onto it for a server record that points
// at a daemon on loopback, as the server list does when its row is tapped. The screen loads its
// view, asks for the session, the list and the statistics, and then refreshes by itself.
//
// Usage: ListRefreshHarness PORT MODE SECONDS
//   cpu:    automatic refresh on (every 3 s); whole-process CPU time per list answer from
//           /proc/self/stat over SECONDS, counted from 10 s after the first answer (and, for
//           comparison, from the first answer on), and resident memory after 20 answers.
//   memory: the automatic refresh's own action run again as soon as each list answer has been
//           handled; resident memory at answers 20, 100 and 1,000 (SECONDS bounds the run).
//   idle:   as cpu, with automatic refresh left off: what the screen costs between refreshes.
//   stall:  automatic refresh on; a repeating 5 ms timer on the main loop, and how late each of
//           its firings comes (worst, 99th percentile) over SECONDS.
// Prints key=value lines.

#include "InterfaceClasses.h"
#include "ServerViewController.h"
#include "TransmissionServerSettings.h"

#include "Foundation/MemoryAllocator.h"
#include "Foundation/NotificationCenter.h"
#include "UIKit/NavigationController.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// User and system time of this whole process, in milliseconds.
double processCpuMilliseconds()
{
    std::ifstream stat("/proc/self/stat");
    const std::string line(
        (std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::vector<std::string> values(
        (std::istream_iterator<std::string>(fields)), std::istream_iterator<std::string>());
    const double ticks = double(std::stoll(values.at(11)) + std::stoll(values.at(12)));
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return double(std::stoll(line.substr(6))) / 1024.0;
    }
    return 0;
}

// Where the resident memory is: the heap's figures from the allocator, and the process's mappings
// split into anonymous and file-backed pages. Printed after 20 answers, for a breakdown.
std::string memoryBreakdown()
{
    const struct mallinfo2 heap = mallinfo2();
    std::ostringstream out;
    const auto megabytes = [](std::size_t bytes) { return double(bytes) / (1024.0 * 1024.0); };
    out.precision(1);
    out << std::fixed << "heap-in-use-mb=" << megabytes(heap.uordblks)
        << "\nheap-free-mb=" << megabytes(heap.fordblks)
        << "\nheap-arena-mb=" << megabytes(heap.arena)
        << "\nheap-mmapped-mb=" << megabytes(heap.hblkhd) << "\nheap-mmapped-blocks=" << heap.hblks
        << "\n";
    std::ifstream rollup("/proc/self/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        for (const char* field : { "Rss:", "Anonymous:", "Shared_Clean:", "Private_Clean:" }) {
            if (line.rfind(field, 0) == 0)
                out << "rollup-" << std::string(field, std::strlen(field) - 1)
                    << "-mb=" << double(std::stoll(line.substr(std::strlen(field)))) / 1024.0
                    << "\n";
        }
    }
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // As the application starts.
    Foundation::MemoryAllocator::keepLargeBlocksApart();
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PORT cpu|memory|stall SECONDS\n", argv[0]);
        return 2;
    }
    const std::string port = argv[1];
    const std::string mode = argv[2];
    const int seconds = std::atoi(argv[3]);
    registerInterfaceClasses();

    auto record = std::make_shared<TransmissionServerSettings>();
    record->clearSettings();
    record->setDefaults();
    record->setName("Fake daemon");
    record->setIp("127.0.0.1");
    record->setPort(port);
    record->setAutoRefreshInterval("3");

    auto window = std::make_shared<UIKit::Window>(UIKit::Rect(0, 0, 320, 480));
    auto root = std::make_shared<UIKit::ViewController>();
    auto navigation = std::make_shared<UIKit::NavigationController>(root);
    window->addSubview(navigation->view());
    window->makeKeyAndVisible();
    auto screen = ServerViewController::create("ServerView", record);
    screen->setTitle(record->name().text());
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, false);

    int answers = 0;
    double cpuAtFirst = 0;
    QElapsedTimer sinceFirst;
    double residentAt20 = 0;
    double residentAt100 = 0;
    double residentAt1000 = 0;
    std::string breakdownAt20;
    std::vector<double> lateness;
    QElapsedTimer ticking;
    constexpr double tickMilliseconds = 5;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double elapsed = double(ticking.nsecsElapsed()) / 1e6;
        ticking.restart();
        lateness.push_back(std::max(0.0, elapsed - tickMilliseconds));
    });

    int observer = 0;
    // Observed after the screen, so the screen has handled each answer when this runs.
    Foundation::NotificationCenter::defaultCenter().addObserver(
        &observer, "101", [&](const Foundation::Notification&) {
            ++answers;
            if (answers == 1) {
                cpuAtFirst = processCpuMilliseconds();
                sinceFirst.start();
                if (mode == "cpu" || mode == "stall")
                    screen->enableAutoRefresh(true);
                if (mode == "stall") {
                    ticking.start();
                    tick.start(int(tickMilliseconds));
                }
            }
            if (answers == 20) {
                residentAt20 = residentMegabytes();
                breakdownAt20 = memoryBreakdown();
            }
            if (answers == 100)
                residentAt100 = residentMegabytes();
            if (answers == 1000) {
                residentAt1000 = residentMegabytes();
                QCoreApplication::quit();
            }
            if (mode == "memory")
                QTimer::singleShot(0, [&] { screen->autoRefreshData(); });
        });
    // CPU is counted once the screen has settled: by then the strip has faded in (every frame of
    // that fade repaints the whole header), the first rows are painted and the font caches warm.
    // The figure from the first answer on is printed too.
    constexpr qint64 warmUpMilliseconds = 10'000;
    double cpuAtSettled = 0;
    int answersAtSettled = 0;
    QElapsedTimer sinceSettled;
    QTimer::singleShot(
        warmUpMilliseconds + seconds * 1000 + 30'000, &application, &QCoreApplication::quit);
    QTimer measured;
    QObject::connect(&measured, &QTimer::timeout, [&] {
        if (answers == 0)
            return;
        if (!sinceSettled.isValid() && sinceFirst.elapsed() >= warmUpMilliseconds) {
            cpuAtSettled = processCpuMilliseconds();
            answersAtSettled = answers;
            sinceSettled.start();
        }
        if (sinceSettled.isValid() && sinceSettled.elapsed() >= qint64(seconds) * 1000)
            QCoreApplication::quit();
    });
    measured.start(100);
    application.exec();

    const double cpuEnd = processCpuMilliseconds();
    const double cpu = sinceSettled.isValid() ? cpuEnd - cpuAtSettled : 0;
    const double wall = sinceSettled.isValid() ? double(sinceSettled.elapsed()) : 0;
    const int answersSettled = answers - answersAtSettled;
    std::printf(
        "mode=%s\nlist-answers=%d\nfailed=%d\n", mode.c_str(), answers, int(screen->gotError()));
    std::printf(
        "seconds=%.1f\ncpu-ms=%.0f\nlist-answers-counted=%d\n", wall / 1000, cpu, answersSettled);
    if (answersSettled > 0)
        std::printf("cpu-ms-per-answer=%.1f\n", cpu / answersSettled);
    if (wall > 0)
        std::printf("cpu-ms-per-3s=%.1f\n", cpu / wall * 3000);
    // The first answer came before counting started.
    if (answers > 1)
        std::printf("cpu-ms-per-answer-from-first=%.1f\n", (cpuEnd - cpuAtFirst) / (answers - 1));
    std::printf("rss-mb-at-20=%.1f\nrss-mb-at-100=%.1f\nrss-mb-at-1000=%.1f\nrss-mb-end=%.1f\n",
        residentAt20, residentAt100, residentAt1000, residentMegabytes());
    std::printf("%s", breakdownAt20.c_str());
    if (!lateness.empty()) {
        std::sort(lateness.begin(), lateness.end());
        std::printf("ticks=%zu\nlate-ms-worst=%.1f\nlate-ms-p99=%.1f\nlate-ms-median=%.2f\n",
            lateness.size(), lateness.back(), lateness[lateness.size() * 99 / 100],
            lateness[lateness.size() / 2]);
    }
    Foundation::NotificationCenter::defaultCenter().removeObserver(&observer);
    return 0;
}
