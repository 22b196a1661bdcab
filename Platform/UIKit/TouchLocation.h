#pragma once

#include "UIKit/Event.h"
#include "UIKit/View.h"

namespace UIKit {

// Where the event's touch is in `view`; outside every view for an event without a touch.
inline Point touchLocation(const Event& event, const View* view)
{
    const auto& touches = event.allTouches();
    return touches.empty() ? Point { -1, -1 } : touches.front().locationInView(view);
}

} // namespace UIKit
