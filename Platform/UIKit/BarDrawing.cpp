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
    const double lineY = highlightOnTop ? bounds.y() : bounds.maxY() - 1;
    const Color line = style == BarStyle::Default ? Color::colorWithRed(0.80, 0.84, 0.89)
                                                  : Color::colorWithWhite(0.38, alpha);
    context.fillRectWithColor(Rect(bounds.x(), highlightOnTop ? lineY : bounds.y(), bounds.width(), 1), line);
    if (!highlightOnTop)
        context.fillRectWithColor(Rect(bounds.x(), lineY, bounds.width(), 1), Color::colorWithWhite(0, alpha));
}

} // namespace UIKit
