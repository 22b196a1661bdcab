#pragma once

#include "UIKit/Geometry.h"

#include <QPointer>
#include <QWidget>

namespace UIKit {
class View;
}

// Drives the mouse over a root view the way the window system does: each event goes to the
// deepest widget under the pointer at the press, then propagates up.
class MouseDriver final {
public:
    explicit MouseDriver(UIKit::View& root);

    void press(UIKit::Point point);
    void moveTo(UIKit::Point point);
    void release(UIKit::Point point);
    void click(UIKit::Point point);
    // Press, move in small steps, release.
    void drag(UIKit::Point from, UIKit::Point to, int steps = 10);
    void wheel(UIKit::Point point, int angleDeltaY);

private:
    UIKit::View& m_root;
    // The widget that took the press; once it has been deleted or has left the root, nothing
    // gets the rest of the gesture.
    bool targetIsThere() const;

    QPointer<QWidget> m_target;
};

// Runs the event loop for `seconds`.
void waitSeconds(double seconds);
