/*
 * Paints bar backgrounds as a three-stop vertical gradient with two one-pixel lines, a highlight
 * and a dark edge. Both public functions only choose colours, one from a bar style and the other
 * from a tint, and hand them to the same painter. The painter places the lines according to which
 * side meets the content.
 */
#include "UIKit/BarDrawing.h"

#include "UIKit/Color.h"
#include "UIKit/GraphicsContext.h"

namespace UIKit {

namespace {

struct BarColors {
    // Must hold three colours, one for each of the stops 0, 0.5 and 1 in drawBar.
    std::vector<Color> gradient;
    Color highlight;
    Color edge;
};

void drawBar(
    GraphicsContext& context, const Rect& bounds, const BarColors& colors, bool highlightOnTop)
{
    // The clip confines the gradient to the bar and is lifted before the edge lines are drawn over
    // it.
    context.saveState();
    context.clipToRect(bounds);
    context.drawLinearGradient(
        colors.gradient, { 0, 0.5, 1 }, { 0, bounds.y() }, { 0, bounds.maxY() });
    context.restoreState();
    if (highlightOnTop) {
        // A bar at the top: lit along its top, a dark edge against the content below.
        context.fillRectWithColor(
            Rect(bounds.x(), bounds.y(), bounds.width(), 1), colors.highlight);
        context.fillRectWithColor(
            Rect(bounds.x(), bounds.maxY() - 1, bounds.width(), 1), colors.edge);
    } else {
        // A bar at the bottom: a dark edge against the content above, lit just under it.
        context.fillRectWithColor(Rect(bounds.x(), bounds.y(), bounds.width(), 1), colors.edge);
        context.fillRectWithColor(
            Rect(bounds.x(), bounds.y() + 1, bounds.width(), 1), colors.highlight);
    }
}

// `color` moved `amount` of the way to white.
Color lightened(const Color& color, double amount)
{
    // Covers a share of the distance left to 1: 0.2 with an amount of 0.25 gives 0.2 + 0.8 * 0.25
    // = 0.4, and 1 stays 1.
    auto toWhite = [amount](double component) { return component + (1 - component) * amount; };
    return Color::colorWithRed(toWhite(color.red()), toWhite(color.green()), toWhite(color.blue()));
}

} // namespace

void drawBarBackground(
    GraphicsContext& context, const Rect& bounds, BarStyle style, bool highlightOnTop)
{
    // Gradient and lines share this alpha, so the content shows through the whole translucent bar
    // evenly.
    const double alpha = style == BarStyle::BlackTranslucent ? 0.8 : 1;
    BarColors colors;
    if (style == BarStyle::Default) {
        colors.gradient = { Color::colorWithRed(0.69, 0.74, 0.80),
            Color::colorWithRed(0.53, 0.60, 0.69), Color::colorWithRed(0.43, 0.52, 0.64) };
        colors.highlight = Color::colorWithRed(0.80, 0.84, 0.89);
    } else {
        colors.gradient = { Color::colorWithWhite(0.25, alpha), Color::colorWithWhite(0.11, alpha),
            Color::colorWithWhite(0.02, alpha) };
        colors.highlight = Color::colorWithWhite(0.38, alpha);
    }
    colors.edge = Color::colorWithWhite(0, alpha);
    drawBar(context, bounds, colors, highlightOnTop);
}

void drawBarBackground(
    GraphicsContext& context, const Rect& bounds, const Color& tint, bool highlightOnTop)
{
    // The amounts equal the white levels of the black style above. A component of 0 lightened by
    // 0.25 is 0.25, which is why a black tint matches that style; its halved edge stays black.
    const BarColors colors { { lightened(tint, 0.25), lightened(tint, 0.11),
                                 lightened(tint, 0.02) },
        lightened(tint, 0.38),
        Color::colorWithRed(tint.red() / 2, tint.green() / 2, tint.blue() / 2) };
    drawBar(context, bounds, colors, highlightOnTop);
}

} // namespace UIKit
