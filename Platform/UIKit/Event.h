#pragma once

#include "UIKit/Geometry.h"

#include <vector>

namespace UIKit {

class View;

// One finger or the mouse pointer; a desktop mouse is one touch.
class Touch final {
public:
    // `windowPoint` is in the coordinates of the top-level view the touch happened in.
    Touch(const View* window, Point windowPoint)
        : m_window(window)
        , m_windowPoint(windowPoint)
    {
    }
    // The location in `view`'s coordinates (its bounds); in the window's when `view` is none.
    Point locationInView(const View* view) const;

private:
    const View* m_window;
    Point m_windowPoint;
};

class Event final {
public:
    explicit Event(std::vector<Touch> touches = {})
        : m_touches(std::move(touches))
    {
    }
    const std::vector<Touch>& allTouches() const { return m_touches; }
    // An event that no touch caused (an action sent by code) has none: then anyTouch() is a
    // touch at the origin of no window.
    bool hasTouches() const { return !m_touches.empty(); }
    const Touch& anyTouch() const;

private:
    std::vector<Touch> m_touches;
};

} // namespace UIKit
