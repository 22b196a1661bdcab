/*
 * Each function runs one command-line tool through run() and parses its text, and nothing is kept
 * between calls. A tool that fails becomes an empty line, so windowState() gives an empty string,
 * activeWindow() 0 and stackingOrder() an empty list. minimise() and clickInWindow() ignore
 * failure, so callers have to watch for the effect themselves.
 */
#include "XDesktop.h"

#include <QProcess>
#include <QRegularExpression>

namespace XDesktop {

namespace {

// Every window id a property line lists ("... window id # 0x600006, 0x400006").
std::vector<unsigned long> windowIds(const QByteArray& line)
{
    std::vector<unsigned long> ids;
    const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    // Base 16 accepts the 0x prefix: "0x600006" becomes 6291462.
    for (auto match = id.globalMatch(QString::fromLatin1(line)); match.hasNext();)
        ids.push_back(match.next().captured().toULong(nullptr, 16));
    return ids;
}

QString hex(unsigned long window)
{
    return QStringLiteral("0x%1").arg(window, 0, 16);
}

} // namespace

std::optional<QByteArray> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() is also false when the program could not be started.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

std::optional<unsigned long> windowOfProcess(qint64 pid)
{
    // With --sync xdotool waits until a window matches, so timeout has to end it; the non-zero
    // exit then gives nullopt.
    const auto found = run(QStringLiteral("timeout"),
        { "10", "xdotool", "search", "--sync", "--onlyvisible", "--pid", QString::number(pid) });
    if (!found || found->trimmed().isEmpty())
        return std::nullopt;
    // xdotool prints one decimal id per line; the first is taken when several windows match.
    return found->trimmed().split('\n').front().toULong();
}

QString windowState(unsigned long window)
{
    const QByteArray line
        = run(QStringLiteral("xprop"), { "-id", hex(window), "WM_STATE" }).value_or("");
    const QRegularExpression state(QStringLiteral("window state: (\\w+)"));
    return state.match(QString::fromLatin1(line)).captured(1);
}

unsigned long activeWindow()
{
    const auto ids
        = windowIds(run(QStringLiteral("xprop"), { "-root", "_NET_ACTIVE_WINDOW" }).value_or(""));
    return ids.empty() ? 0 : ids.front();
}

std::vector<unsigned long> stackingOrder()
{
    return windowIds(
        run(QStringLiteral("xprop"), { "-root", "_NET_CLIENT_LIST_STACKING" }).value_or(""));
}

void minimise(unsigned long window)
{
    run(QStringLiteral("xdotool"), { "windowminimize", QString::number(window) });
}

void clickInWindow(unsigned long window, int x, int y)
{
    // One xdotool run moves the pointer and then clicks, with x and y counted from the window's
    // corner.
    run(QStringLiteral("xdotool"),
        { "mousemove", "--window", QString::number(window), QString::number(x), QString::number(y),
            "click", "1" });
}

} // namespace XDesktop
