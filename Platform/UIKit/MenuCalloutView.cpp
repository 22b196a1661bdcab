/*
 * Places, paints and handles touches on the edit menu's bubble. Item widths are measured once in
 * the constructor; the other geometry is worked out on demand from them, the target and the
 * bounds. pointsDown picks the side, bodyFrame places the rounded body, and the arrow and item
 * frames follow from it, so painting and touch areas agree. The base class reports touches through
 * areaTapped and touchBeganBesideAreas, which hand them to the two callbacks.
 */
#include "MenuCalloutView_p.h"

#include "UIKit/Font.h"
#include "UIKit/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace UIKit {

namespace {
const Font itemFont = Font::boldSystemFontOfSize(14);
constexpr double kBodyHeight = 38;
constexpr double kArrowHeight = 11;
constexpr double kArrowHalfWidth = 11;
constexpr double kItemPadding = 11;
constexpr double kRadius = 8;
// The callout keeps this far from the window's edges.
constexpr double kMargin = 4;
const Color kTopColor = Color::colorWithWhite(0.32, 0.96);
const Color kBottomColor = Color::colorWithWhite(0.02, 0.96);
}

MenuCalloutView::MenuCalloutView(
    const Rect& frame, std::vector<std::string> titles, const Rect& target)
    : PressableAreasView(frame)
    , m_titles(std::move(titles))
    , m_target(target)
{
    // A title 30.2 wide is rounded up to 31 and, with 11 of padding on both sides, makes an item
    // 53 wide.
    for (const std::string& title : m_titles)
        m_widths.push_back(std::ceil(itemFont.widthOfText(title)) + 2 * kItemPadding);
}

bool MenuCalloutView::pointsDown() const
{
    // Body, arrow and margin need 38 + 11 + 4 = 53 points above the target: a target at y 60 puts
    // the body at 11, one at y 50 sends the callout below.
    return m_target.y() - kBodyHeight - kArrowHeight >= kMargin;
}

Rect MenuCalloutView::bodyFrame() const
{
    const double width = std::accumulate(m_widths.begin(), m_widths.end(), 0.0);
    const Rect area = bounds();
    // Centres the body on the target, then pushes it inside the margins: in a window 320 wide, a
    // body of 100 around x 20 would start at -30 and moves to 4. std::clamp needs its upper bound
    // no smaller than its lower, hence the std::max.
    const double x = std::clamp(std::round(m_target.midX() - width / 2), area.x() + kMargin,
        std::max(area.x() + kMargin, area.maxX() - kMargin - width));
    if (pointsDown())
        return Rect(x, m_target.y() - kArrowHeight - kBodyHeight, width, kBodyHeight);
    // Below the target, but never out of the window.
    const double y = std::min(m_target.maxY() + kArrowHeight, area.maxY() - kMargin - kBodyHeight);
    // The upper limit leaves room for the arrow above the body. Near the bottom the body may cover
    // the target: with a window 480 high and a target ending at 460, it starts at 438 instead of
    // 471.
    return Rect(x, std::max(area.y() + kMargin + kArrowHeight, y), width, kBodyHeight);
}

double MenuCalloutView::arrowX() const
{
    const Rect body = bodyFrame();
    // Keeps the arrow's base off the rounded corners: 8 + 11 = 19, so on a body from 4 to 104 the
    // tip stays between 23 and 85.
    const double inset = kRadius + kArrowHalfWidth;
    return std::clamp(std::round(m_target.midX()), body.x() + inset,
        std::max(body.x() + inset, body.maxX() - inset));
}

Rect MenuCalloutView::calloutFrame() const
{
    const Rect body = bodyFrame();
    if (pointsDown())
        return Rect(body.x(), body.y(), body.width(), kBodyHeight + kArrowHeight);
    return Rect(body.x(), body.y() - kArrowHeight, body.width(), kBodyHeight + kArrowHeight);
}

Rect MenuCalloutView::itemFrame(std::size_t index) const
{
    if (index >= m_widths.size())
        return {};
    const Rect body = bodyFrame();
    // Adds the widths before this item to the body's left edge: with widths 53 and 60 and the body
    // at 4, item 1 starts at 57.
    const double x
        = std::accumulate(m_widths.begin(), m_widths.begin() + std::ptrdiff_t(index), body.x());
    return Rect(x, body.y(), m_widths[index], body.height());
}

void MenuCalloutView::drawRect(GraphicsContext& context, const Rect&)
{
    const Rect body = bodyFrame();
    const bool down = pointsDown();
    const double tipX = arrowX();

    context.saveState();
    context.setShadow({ 0, 2 }, Color::colorWithWhite(0, 0.45));
    // The arrow takes the gradient's colour at the edge it grows from, so that it seems one piece
    // with the body.
    context.setFillColor(down ? kBottomColor : kTopColor);
    context.beginPath();
    if (down) {
        // The base reaches one point into the body so that no gap shows between them.
        context.moveToPoint({ tipX - kArrowHalfWidth, body.maxY() - 1 });
        context.addLineToPoint({ tipX, body.maxY() + kArrowHeight });
        context.addLineToPoint({ tipX + kArrowHalfWidth, body.maxY() - 1 });
    } else {
        context.moveToPoint({ tipX - kArrowHalfWidth, body.y() + 1 });
        context.addLineToPoint({ tipX, body.y() - kArrowHeight });
        context.addLineToPoint({ tipX + kArrowHalfWidth, body.y() + 1 });
    }
    context.closePath();
    context.fillPath();
    context.beginPath();
    context.addRoundedRect(body, kRadius);
    context.fillPath();
    context.restoreState();

    context.saveState();
    context.beginPath();
    context.addRoundedRect(body, kRadius);
    context.clipToPath();
    // The last two stops almost meet, at 19 and 19.76 of the 38 points, which gives a sharp gloss
    // edge across the middle.
    context.drawLinearGradient({ kTopColor, Color::colorWithWhite(0.14, 0.96), kBottomColor },
        { 0, 0.5, 0.52 }, { 0, body.y() }, { 0, body.maxY() });
    // A negative pressedArea means that no item is held down.
    if (pressedArea() >= 0) {
        const Rect item = itemFrame(std::size_t(pressedArea()));
        // Added to the rounded clip above, so a pressed end item keeps its round corners.
        context.clipToRect(item);
        context.drawLinearGradient(
            { Color::colorWithRed(0.36, 0.58, 0.98), Color::colorWithRed(0.09, 0.34, 0.86) },
            { 0, 1 }, { 0, item.y() }, { 0, item.maxY() });
    }
    context.restoreState();

    // Each gap between two items is a dark line with a faint light one beside it.
    for (std::size_t index = 1; index < m_titles.size(); ++index) {
        // Starting from index 1 leaves the outer edges without a divider. For an item at 57 the
        // dark line fills 56 to 57 and the light one 57 to 58.
        const double x = itemFrame(index).x();
        context.fillRectWithColor(
            Rect(x - 1, body.y() + 1, 1, body.height() - 2), Color::colorWithWhite(0, 0.9));
        context.fillRectWithColor(
            Rect(x, body.y() + 1, 1, body.height() - 2), Color::colorWithWhite(1, 0.22));
    }
    context.setStrokeColor(Color::colorWithWhite(0, 0.9));
    context.beginPath();
    // A stroke straddles its path, so half a point inwards keeps a one-point line within the body.
    context.addRoundedRect(body.insetBy(0.5, 0.5), kRadius);
    context.strokePath();

    context.saveState();
    context.setShadow({ 0, -1 }, Color::colorWithWhite(0, 0.8));
    for (std::size_t index = 0; index < m_titles.size(); ++index)
        context.drawText(m_titles[index], itemFrame(index), itemFont, Color::whiteColor(),
            TextAlignment::Center);
    context.restoreState();
}

void MenuCalloutView::areaTapped(std::size_t index)
{
    if (itemTapped)
        itemTapped(index);
}

void MenuCalloutView::touchBeganBesideAreas(Point point)
{
    // The arrow belongs to the callout but to no item, so touching it leaves the menu open.
    if (!calloutFrame().contains(point) && tappedElsewhere)
        tappedElsewhere();
}

} // namespace UIKit
