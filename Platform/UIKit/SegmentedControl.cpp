/*
 * Draws a row of titled segments and turns a press and release on the same one into a selection.
 * segmentFrame() is the single source of geometry: drawing, dividers and hit testing all use it,
 * so what is seen is what is hit. A touch sets m_pressed when it begins, and the end or
 * cancellation of the touch clears it; only an end on that same segment moves m_selected. Both
 * indices use -1 for none, which no segment's index equals. The base Control tracks the highlight,
 * which decides whether the pressed segment is drawn darker.
 */
#include "UIKit/SegmentedControl.h"

#include "Foundation/SystemLog.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/TouchLocation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace UIKit {

namespace {
constexpr double kPlainHeight = 44;
constexpr double kBarHeight = 30;
constexpr double kPlainRadius = 8;
constexpr double kBarRadius = 5;
constexpr double kTitlePadding = 12;
constexpr double kMinimumFontSize = 9;
// The platform's bar tint when none is set.
const Color kDefaultBarTint = Color::colorWithRed(0.43, 0.52, 0.64);
const Color kSelectedTop = Color::colorWithRed(0.42, 0.64, 0.97);
const Color kSelectedBottom = Color::colorWithRed(0.12, 0.37, 0.86);

// Used for measuring as well as drawing, so that sizeThatFits() reserves room for the font that is
// drawn.
Font titleFont(SegmentedControlStyle style)
{
    return Font::boldSystemFontOfSize(style == SegmentedControlStyle::Bar ? 12 : 13);
}

// `color` moved towards white (positive amount) or black (negative amount).
Color shade(const Color& color, double amount)
{
    // An amount of 0.35 takes 0.43 to 0.43 + 0.57 * 0.35 = 0.63, and -0.25 takes it to 0.43 * 0.75
    // = 0.32. Amounts between -1 and 1 keep a component within 0 to 1.
    const auto mix = [amount](double component) {
        return amount >= 0 ? component + (1 - component) * amount : component * (1 + amount);
    };
    // The result is opaque whatever the alpha of `color`.
    return Color::colorWithRed(mix(color.red()), mix(color.green()), mix(color.blue()), 1);
}
}

SegmentedControl::SegmentedControl()
    : Control(Rect(0, 0, 0, kPlainHeight))
{
}

SegmentedControl::SegmentedControl(const std::vector<std::string>& items)
    : SegmentedControl()
{
    m_titles = items;
    // Has to follow the titles, from which sizeThatFits() works out the width.
    sizeToFit();
}

std::string SegmentedControl::titleForSegmentAtIndex(std::size_t segment) const
{
    return segment < m_titles.size() ? m_titles[segment] : std::string();
}

void SegmentedControl::setTitle(std::string title, std::size_t forSegmentAtIndex)
{
    if (forSegmentAtIndex >= m_titles.size()) {
        Foundation::SystemLog::write(
            "No segment " + std::to_string(forSegmentAtIndex) + " to title " + title);
        return;
    }
    m_titles[forSegmentAtIndex] = std::move(title);
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitle(std::string title, std::size_t atIndex, bool)
{
    const std::size_t index = std::min(atIndex, m_titles.size());
    m_titles.insert(m_titles.begin() + std::ptrdiff_t(index), std::move(title));
    // Keeps the same title selected: with B of A, B, C selected (1), inserting at 1 moves B to 2
    // and the selection with it. No selection (-1) stays as it is, because `index` is at least 0.
    if (m_selected >= int(index))
        ++m_selected;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments()
{
    m_titles.clear();
    m_selected = SegmentedControlNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // The check is against the present titles, so segments have to be added before one of them is
    // selected.
    m_selected = index >= 0 && index < int(m_titles.size()) ? index : SegmentedControlNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTintColor(const Color& color)
{
    m_tintColor = color;
    setNeedsDisplay();
}

void SegmentedControl::setSegmentedControlStyle(SegmentedControlStyle style)
{
    // The frame stays as it was, although sizeThatFits() now answers with another height and font.
    m_style = style;
    setNeedsDisplay();
}

Rect SegmentedControl::segmentFrame(std::size_t segment) const
{
    // Also keeps the division below from meeting zero titles.
    if (segment >= m_titles.size())
        return {};
    const double width = bounds().width() / double(m_titles.size());
    // Rounds the edges, not the widths, so that neighbours meet without gap or overlap. Three
    // segments in a width of 100 have edges at 0, 33, 67 and 100, hence widths of 33, 34 and 33.
    return Rect(bounds().x() + std::round(width * double(segment)), bounds().y(),
        std::round(width * double(segment + 1)) - std::round(width * double(segment)),
        bounds().height());
}

Size SegmentedControl::sizeThatFits(Size) const
{
    const Font font = titleFont(m_style);
    double widest = 0;
    for (const std::string& title : m_titles)
        widest = std::max(widest, std::ceil(font.widthOfText(title)));
    // Every segment gets the widest title's room: titles of 30 and 40.2 in the plain style give
    // (41 + 24) * 2 = 130 by 44. Without titles the width is 0.
    return { (widest + 2 * kTitlePadding) * double(m_titles.size()),
        m_style == SegmentedControlStyle::Bar ? kBarHeight : kPlainHeight };
}

void SegmentedControl::drawRect(GraphicsContext& context, const Rect&)
{
    const bool bar = m_style == SegmentedControlStyle::Bar;
    const Rect area = bounds().insetBy(0.5, 0.5);
    const double radius = bar ? kBarRadius : kPlainRadius;
    const Color tint = m_tintColor.isClear() ? kDefaultBarTint : m_tintColor;
    context.saveState();
    context.beginPath();
    context.addRoundedRect(area, radius);
    // Cuts the square corners of the first and last segment to the rounded shape.
    context.clipToPath();
    for (std::size_t segment = 0; segment < m_titles.size(); ++segment)
        drawSegment(context, segment);
    // Dividers come after all segments, whose gradients would otherwise cover them, and start at
    // segment 1 because the left edge needs none.
    const Color divider = bar ? shade(tint, -0.55) : Color::colorWithWhite(0.55);
    for (std::size_t segment = 1; segment < m_titles.size(); ++segment)
        context.fillRectWithColor(
            Rect(segmentFrame(segment).x(), area.y(), 1, area.height()), divider);
    // The clip is lifted before the outline is stroked: it follows the same path, and the clip
    // would cut off the outer half of the line.
    context.restoreState();
    context.setStrokeColor(bar ? shade(tint, -0.6) : Color::colorWithWhite(0.5));
    context.beginPath();
    context.addRoundedRect(area, radius);
    context.strokePath();
}

void SegmentedControl::drawSegment(GraphicsContext& context, std::size_t segment) const
{
    const bool bar = m_style == SegmentedControlStyle::Bar;
    const bool selected = int(segment) == m_selected;
    // Sliding off the control can end the highlight while m_pressed stays set, so both are needed.
    const bool pressed = int(segment) == m_pressed && isHighlighted();
    const Rect frame = segmentFrame(segment);
    const Color tint = m_tintColor.isClear() ? kDefaultBarTint : m_tintColor;
    Color top, bottom;
    if (bar) {
        top = selected ? shade(tint, -0.25) : shade(tint, 0.35);
        bottom = selected ? shade(tint, -0.45) : tint;
    } else {
        top = selected ? kSelectedTop : Color::colorWithWhite(1.0);
        bottom = selected ? kSelectedBottom : Color::colorWithWhite(0.84);
    }
    // A press on the selected segment shows no change, as releasing it there changes nothing
    // either.
    if (pressed && !selected) {
        top = shade(top, -0.15);
        bottom = shade(bottom, -0.15);
    }
    context.saveState();
    context.clipToRect(frame);
    // The upper half hardly darkens and the lower half does most of the change: an unselected
    // plain segment goes from 1.0 to 0.96 at the middle and 0.84 at the bottom.
    context.drawLinearGradient(
        { top, shade(top, -0.04), bottom }, { 0, 0.5, 1 }, { 0, frame.y() }, { 0, frame.maxY() });
    context.restoreState();

    const bool lightText = bar || selected;
    const std::string& title = m_titles[segment];
    const Rect textArea = frame.insetBy(4, 0);
    context.saveState();
    // White text gets a dark shadow above it, dark text a light one below it.
    context.setShadow(lightText ? Size { 0, -1 } : Size { 0, 1 },
        lightText ? Color::colorWithWhite(0, 0.5) : Color::colorWithWhite(1, 0.8));
    context.drawText(title, textArea,
        titleFont(m_style).fontFittingText(title, textArea.width(), kMinimumFontSize),
        lightText ? Color::whiteColor() : Color::colorWithWhite(0.33), TextAlignment::Center);
    context.restoreState();
}

int SegmentedControl::segmentAt(const Event& event) const
{
    const Point point = touchLocation(event, this);
    for (std::size_t segment = 0; segment < m_titles.size(); ++segment) {
        if (segmentFrame(segment).contains(point))
            return int(segment);
    }
    return -1;
}

bool SegmentedControl::touchesBegan(const Event& event)
{
    if (!Control::touchesBegan(event))
        return false;
    m_pressed = segmentAt(event);
    setNeedsDisplay();
    return true;
}

// The pressed segment stays the one where the touch began; the redraw is for a highlight that
// Control may have changed.
void SegmentedControl::touchesMoved(const Event& event)
{
    Control::touchesMoved(event);
    setNeedsDisplay();
}

void SegmentedControl::touchesEnded(const Event& event)
{
    // The press is cleared and judged before Control ends the touch, so the decision below does
    // not depend on what Control does.
    const int pressed = std::exchange(m_pressed, -1);
    const bool onPressed = pressed >= 0 && segmentAt(event) == pressed;
    Control::touchesEnded(event);
    if (onPressed && pressed != m_selected) {
        // Stored before the event goes out, so that a handler reading selectedSegmentIndex() gets
        // the new value.
        m_selected = pressed;
        setNeedsDisplay();
        sendActionsForControlEvents(ControlEvent::ValueChanged, event);
    }
}

void SegmentedControl::touchesCancelled(const Event& event)
{
    m_pressed = -1;
    Control::touchesCancelled(event);
}

} // namespace UIKit
