#include "XDesktop.h"

#include <QProcess>

namespace XDesktop {

std::optional<QByteArray> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

std::optional<unsigned long> windowOfProcess(qint64 pid)
{
    const auto found = run(QStringLiteral("timeout"),
        { "10", "xdotool", "search", "--sync", "--onlyvisible", "--pid", QString::number(pid) });
    if (!found || found->trimmed().isEmpty())
        return std::nullopt;
    return found->trimmed().split('\n').front().toULong();
}

void clickInWindow(unsigned long window, int x, int y)
{
    run(QStringLiteral("xdotool"),
        { "mousemove", "--window", QString::number(window), QString::number(x), QString::number(y),
            "click", "1" });
}

} // namespace XDesktop
