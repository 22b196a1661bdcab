#include "UIKit/BarDrawing.h"

#include "UIKit/GraphicsContext.h"

namespace UIKit {

void drawBarBackground(GraphicsContext& context, const Rect& bounds, BarStyle style, bool highlightOnTop)
{
    const double alpha = style == BarStyle::BlackTranslucent ? 0.8 : 1;
    std::vector<Color> colors;
    if (style == BarStyle::Default) {
        colors = { Color::colorWithRed(0.69, 0.74, 0.80), Color::colorWithRed(0.53, 0.60, 0.69),
            Color::colorWithRed(0.43, 0.52, 0.64) };
    } else {
        colors = { Color::colorWithWhite(0.25, alpha), Color::colorWithWhite(0.11, alpha),
            Color::colorWithWhite(0.02, alpha) };
    }
    context.saveState();
    context.clipToRect(bounds);
    context.drawLinearGradient(colors, { 0, 0.5, 1 }, { 0, bounds.y() }, { 0, bounds.maxY() });
    context.restoreState();
    const Color highlight = style == BarStyle::Default ? Color::colorWithRed(0.80, 0.84, 0.89) : Color::colorWithWhite(0.38, alpha);
    const Color edge = Color::colorWithWhite(0, alpha);
    if (highlightOnTop) {
        // A bar at the top: lit along its top, a dark edge against the content below.
        context.fillRectWithColor(Rect(bounds.x(), bounds.y(), bounds.width(), 1), highlight);
        context.fillRectWithColor(Rect(bounds.x(), bounds.maxY() - 1, bounds.width(), 1), edge);
    } else {
        // A bar at the bottom: a dark edge against the content above, lit just under it.
        context.fillRectWithColor(Rect(bounds.x(), bounds.y(), bounds.width(), 1), edge);
        context.fillRectWithColor(Rect(bounds.x(), bounds.y() + 1, bounds.width(), 1), highlight);
    }
}

} // namespace UIKit
