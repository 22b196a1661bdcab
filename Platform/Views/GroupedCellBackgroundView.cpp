/*
 * Draws a row's background as a vertical gradient inside a thin outline, with the corners rounded
 * by the row's position. A caller gets that position from positionForRow and hands it to
 * setPosition; the setters store their values and ask for a redraw, and drawRect works everything
 * out from them.
 */
#include "Views/GroupedCellBackgroundView.h"

#include "UIKit/GraphicsContext.h"

namespace Views {

using namespace UIKit;

namespace {
constexpr double kCornerRadius = 9;

unsigned cornersFor(int position)
{
    switch (position) {
    case GroupedCellBackgroundView::Single:
        return GraphicsContext::AllCorners;
    case GroupedCellBackgroundView::Top:
        return GraphicsContext::TopLeft | GraphicsContext::TopRight;
    case GroupedCellBackgroundView::Bottom:
        return GraphicsContext::BottomLeft | GraphicsContext::BottomRight;
    default:
        return 0;
    }
}
}

GroupedCellBackgroundView::GroupedCellBackgroundView(const Rect& frame)
    : View(frame)
{
    // Leaves the area outside the rounded corners unpainted, so what lies behind shows there.
    setBackgroundColor(Color::clearColor());
    setUserInteractionEnabled(false);
}

int GroupedCellBackgroundView::positionForRow(int row, int count)
{
    // Tested first, since row 0 of a single-row group would otherwise count as Top. Rows are
    // counted from 0: a count of 3 gives Top, Middle, Bottom.
    if (count == 1)
        return Single;
    if (row == 0)
        return Top;
    return row == count - 1 ? Bottom : Middle;
}

void GroupedCellBackgroundView::setPosition(int position)
{
    m_position = position;
    setNeedsDisplay();
}

void GroupedCellBackgroundView::setBorderColor(const Color& color)
{
    m_borderColor = color;
    setNeedsDisplay();
}

void GroupedCellBackgroundView::setFillColors(const Color& top, const Color& bottom)
{
    m_topColor = top;
    m_bottomColor = bottom;
    setNeedsDisplay();
}

void GroupedCellBackgroundView::drawRect(GraphicsContext& context, const Rect&)
{
    const unsigned corners = cornersFor(m_position);
    // Rows of a group share their dividing line: only the last row (and a single one) closes the
    // group with a bottom edge of its own.
    const bool closesGroup = m_position == Single || m_position == Bottom;
    const Rect area = bounds();
    // The half-point inset puts a line of width 1 on whole points. In a row 44 high, a closing
    // outline ends at 43.5 and its line fills 43 to 44; otherwise it ends at 44.5, so that line
    // falls below the row.
    const Rect outline(
        area.x() + 0.5, area.y() + 0.5, area.width() - 1, area.height() - (closesGroup ? 1 : 0));
    context.saveState();
    context.beginPath();
    context.addRoundedRect(outline, kCornerRadius, corners);
    context.clipToPath();
    context.drawLinearGradient(
        { m_topColor, m_bottomColor }, { 0, 1 }, Point { 0, area.y() }, Point { 0, area.maxY() });
    // Ends the clip before stroking, as it would cut off the outer half of the line.
    context.restoreState();
    context.setStrokeColor(m_borderColor);
    context.setLineWidth(1);
    context.beginPath();
    context.addRoundedRect(outline, kCornerRadius, corners);
    context.strokePath();
}

} // namespace Views
