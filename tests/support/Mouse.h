#pragma once

#include "UIKit/Geometry.h"

namespace UIKit {
class View;
}

// The left mouse button as the user works it, on whatever widget of `view`'s window lies under
// the point (in `view`'s coordinates).
void pressMouse(UIKit::View& view, UIKit::Point point);
void moveMouse(UIKit::View& view, UIKit::Point point);
void releaseMouse(UIKit::View& view, UIKit::Point point);
void clickMouse(UIKit::View& view, UIKit::Point point);
