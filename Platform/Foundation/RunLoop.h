#pragma once

#include <functional>

namespace Foundation {

// The modes of the main run loop that a timer can run in. Default timers wait while the loop
// tracks (a scroll view follows the user's drag or settles after it); Common ones always fire.
enum class RunLoopMode { Default, Common };

// The main run loop's tracking mode, switched by the UI layer. While it tracks, work of the
// default mode that comes due waits; it runs once, late, at the loop's next turn after tracking.
class RunLoop final {
public:
    static bool isTracking();
    // Nested: the loop tracks until every beginTracking has been ended.
    static void beginTracking();
    static void endTracking();

    // Platform use, by timers: runs `work` at the first turn of the loop that is not tracking.
    // One waiting work per key: a second one under the same key takes the first one's place.
    static void whenNotTracking(const void* key, std::function<void()> work);
    static void cancelWhenNotTracking(const void* key);
};

} // namespace Foundation
