/*
 * Draws a spinner of fading spokes and turns it with a repeating timer that advances m_step and
 * asks for a redraw. The timer's existence is the animating state: startAnimating creates it,
 * stopAnimating destroys it, and visibility follows from it and m_hidesWhenStopped.
 */
#include "UIKit/ActivityIndicatorView.h"

#include "Foundation/Timer.h"
#include "UIKit/GraphicsContext.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace UIKit {

namespace {
constexpr int kSpokes = 12;
// One step per spoke makes a full turn each second.
constexpr double kStepSeconds = 1.0 / kSpokes;
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(
        style == ActivityIndicatorViewStyle::WhiteLarge ? Rect(0, 0, 37, 37) : Rect(0, 0, 20, 20))
    , m_style(style)
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

// Defined here because destroying the unique_ptr needs the complete Timer type, which the header
// only declares.
ActivityIndicatorView::~ActivityIndicatorView() = default;

void ActivityIndicatorView::startAnimating()
{
    // A second start keeps the running timer and its rhythm.
    if (m_timer)
        return;
    setHidden(false);
    m_timer = Foundation::Timer::scheduledTimer(kStepSeconds, true, [this] {
        m_step = (m_step + 1) % kSpokes;
        setNeedsDisplay();
    });
}

void ActivityIndicatorView::stopAnimating()
{
    m_timer.reset();
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Takes effect at once: passing false reveals a spinner that is stopped.
    setHidden(hides && !m_timer);
}

void ActivityIndicatorView::drawRect(GraphicsContext& context, const Rect&)
{
    const Rect area = bounds();
    const double radius = std::min(area.width(), area.height()) / 2;
    const double base = m_style == ActivityIndicatorViewStyle::Gray ? 0.4 : 1.0;
    QPainter& painter = context.painter();
    painter.save();
    painter.translate(area.midX(), area.midY());
    QPen pen;
    pen.setWidthF(radius * 0.22);
    pen.setCapStyle(Qt::RoundCap);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The newest spoke is brightest; the others fade behind it.
        const int age = (m_step - spoke + kSpokes) % kSpokes;
        // Opacity falls from 1.0 at age 0 to 0.23 at age 11. With m_step at 2, spoke 1 has age 1
        // and spoke 3 has age 11.
        pen.setColor(
            QColor::fromRgbF(float(base), float(base), float(base), float(1.0 - age * 0.07)));
        painter.setPen(pen);
        const double angle = 2 * std::numbers::pi * spoke / kSpokes;
        painter.drawLine(QPointF(std::sin(angle) * radius * 0.5, -std::cos(angle) * radius * 0.5),
            QPointF(std::sin(angle) * radius * 0.88, -std::cos(angle) * radius * 0.88));
    }
    painter.restore();
}

} // namespace UIKit
