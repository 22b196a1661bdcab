/*
 * Draws a progress bar in layers: a full-width grey track, a blue fill over its left part and an
 * outline on top. A change of progress only stores the clamped value and asks for a redraw.
 */
#include "UIKit/ProgressView.h"

#include "UIKit/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {
constexpr double kTrackHeight = 9;

void fillRoundedBar(
    GraphicsContext& context, const Rect& bar, const Color& top, const Color& bottom)
{
    // Saving the state confines the clip to this bar; without the restore it would cut off later
    // drawing.
    context.saveState();
    context.beginPath();
    context.addRoundedRect(bar, bar.height() / 2);
    context.clipToPath();
    context.drawLinearGradient(
        { top, bottom }, { 0, 1 }, Point { 0, bar.y() }, Point { 0, bar.maxY() });
    context.restoreState();
}
}

ProgressView::ProgressView(ProgressViewStyle style)
    : View(Rect(0, 0, 150, kTrackHeight))
    , m_style(style)
{
    setUserInteractionEnabled(false);
}

void ProgressView::setProgress(float progress)
{
    // NaN reads as no progress.
    const float clamped = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    if (clamped == m_progress)
        return;
    m_progress = clamped;
    setNeedsDisplay();
}

void ProgressView::drawRect(GraphicsContext& context, const Rect&)
{
    const Rect area = bounds();
    // A view lower than 9 points gets a thinner bar.
    const double height = std::min(kTrackHeight, area.height());
    const Rect track(area.x(), area.midY() - height / 2, area.width(), height);
    fillRoundedBar(context, track, Color::colorWithWhite(0.78), Color::colorWithWhite(0.93));
    // Whole points only: a 150-point track at 0.25 fills 38, and at 0.003 rounds to 0 and draws no
    // fill.
    const double filled = std::round(track.width() * m_progress);
    if (filled > 0) {
        fillRoundedBar(context, Rect(track.x(), track.y(), filled, track.height()),
            Color::colorWithRed(0.45, 0.67, 0.98), Color::colorWithRed(0.09, 0.36, 0.85));
    }
    context.setStrokeColor(Color::colorWithWhite(0.5));
    context.beginPath();
    // The half-point inset keeps a one-point line inside the track; the radius shrinks with it, to
    // 4 for a 9-point track.
    context.addRoundedRect(track.insetBy(0.5, 0.5), (track.height() - 1) / 2);
    context.strokePath();
}

} // namespace UIKit
