#pragma once

#include "UIKit/BarStyle.h"
#include "UIKit/Geometry.h"

namespace UIKit {

class GraphicsContext;

// The glossy background shared by the navigation bar, the toolbar and the tab bar.
void drawBarBackground(GraphicsContext& context, const Rect& bounds, BarStyle style, bool highlightOnTop);

} // namespace UIKit
