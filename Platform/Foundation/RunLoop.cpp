/*
 * Holds back keyed work while a nesting count is above zero and runs it, oldest first, from a
 * zero-delay timer once the count returns to zero. The count and the queue are shared
 * process-wide, without a lock.
 */
#include "Foundation/RunLoop.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace Foundation {

namespace {

int trackingDepth = 0;
// In the order the work came due.
std::vector<std::pair<const void*, std::function<void()>>> waiting;

void runWaiting()
{
    // Checked before each piece, since work may itself begin tracking; the rest then stays queued
    // until endTracking schedules it.
    while (trackingDepth == 0 && !waiting.empty()) {
        // Taken out before it runs: the work may cancel or add other work.
        auto work = std::move(waiting.front().second);
        waiting.erase(waiting.begin());
        work();
    }
}

void scheduleWaiting()
{
    if (!waiting.empty())
        QTimer::singleShot(0, QCoreApplication::instance(), runWaiting);
}

} // namespace

bool RunLoop::isTracking()
{
    return trackingDepth > 0;
}

void RunLoop::beginTracking()
{
    ++trackingDepth;
}

void RunLoop::endTracking()
{
    if (trackingDepth == 0)
        return;
    if (--trackingDepth == 0)
        scheduleWaiting();
}

void RunLoop::whenNotTracking(const void* key, std::function<void()> work)
{
    // Work that replaces an earlier one goes to the back of the queue, not into the old place.
    cancelWhenNotTracking(key);
    waiting.emplace_back(key, std::move(work));
    if (trackingDepth == 0)
        scheduleWaiting();
}

void RunLoop::cancelWhenNotTracking(const void* key)
{
    std::erase_if(waiting, [key](const auto& entry) { return entry.first == key; });
}

} // namespace Foundation
