#pragma once

#include "UIKit/BarStyle.h"
#include "UIKit/Geometry.h"

namespace UIKit {

class Color;
class GraphicsContext;

// The glossy background shared by the navigation bar, the toolbar and the tab bar.
// `highlightOnTop`: a bar at the top of the screen (the navigation bar); else one at the bottom.
void drawBarBackground(
    GraphicsContext& context, const Rect& bounds, BarStyle style, bool highlightOnTop);
// The same background lit from `tint` (opaque); black gives the black style's look.
void drawBarBackground(
    GraphicsContext& context, const Rect& bounds, const Color& tint, bool highlightOnTop);

} // namespace UIKit
