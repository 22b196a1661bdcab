#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the X server and its window manager say about windows, through xprop and xdotool.
// Window ids are X ids.
namespace XDesktop {

// Standard output of `program`, when it exits with 0 within 10 s.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments);
// The visible window of a process, once it has one (waits up to 10 s).
std::optional<unsigned long> windowOfProcess(qint64 pid);
// "Normal", "Iconic" or "Withdrawn", as the window manager records it.
QString windowState(unsigned long window);
unsigned long activeWindow();
// The managed windows from bottom to top.
std::vector<unsigned long> stackingOrder();
void minimise(unsigned long window);
void clickInWindow(unsigned long window, int x, int y);

} // namespace XDesktop
