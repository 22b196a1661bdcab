/*
 * Paints one bar item as a bordered button, a back arrow or a toolbar picture with a caption, and
 * turns a tap into its action. A view works either from an item or from a back title with its own
 * callback; in the second case the item is null, so shared helpers test for it. Title, image and
 * enabled state are read from the item at each drawing and not cached. The touch methods set the
 * pressed flag and ask for a redraw, and the painting code reads it.
 */
#include "UIKit/BarButtonView.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/Font.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/Image.h"
#include "UIKit/TouchLocation.h"

#include <algorithm>

namespace UIKit {

namespace {

const Font buttonFont = Font::fontWithName("Helvetica-Bold", 12);
const Font captionFont = Font::boldSystemFontOfSize(10);
constexpr double buttonHeight = 30;
constexpr double arrowWidth = 10;

// A rounded button, or a back button pointing left.
void addButtonPath(GraphicsContext& context, const Rect& shape, bool arrow)
{
    const double radius = 5;
    context.beginPath();
    if (!arrow) {
        context.addRoundedRect(shape, radius);
        return;
    }
    // Starts at the tip and runs clockwise; the right-hand corners are cut by straight diagonals,
    // not arcs. For a shape at (0.5, 7.5) of 59 by 29, the tip is (0.5, 22) and the next point
    // (10.5, 7.5).
    context.moveToPoint({ shape.x(), shape.midY() });
    context.addLineToPoint({ shape.x() + arrowWidth, shape.y() });
    context.addLineToPoint({ shape.maxX() - radius, shape.y() });
    context.addLineToPoint({ shape.maxX(), shape.y() + radius });
    context.addLineToPoint({ shape.maxX(), shape.maxY() - radius });
    context.addLineToPoint({ shape.maxX() - radius, shape.maxY() });
    context.addLineToPoint({ shape.x() + arrowWidth, shape.maxY() });
    context.closePath();
}

} // namespace

BarButtonView::BarButtonView(std::shared_ptr<BarButtonItem> item, Kind kind, BarStyle style)
    : m_item(std::move(item))
    , m_kind(kind)
    , m_style(style)
{
}

BarButtonView::BarButtonView(std::string backTitle, BarStyle style, std::function<void()> action)
    : m_kind(Kind::BackButton)
    , m_style(style)
    , m_backTitle(std::move(backTitle))
    , m_backAction(std::move(action))
{
}

bool BarButtonView::isEnabled() const
{
    // A back button without an item counts as enabled.
    return !m_item || m_item->isEnabled();
}

bool BarButtonView::isBordered() const
{
    // Must come before the style test, because a back button may have no item to ask.
    if (m_kind == Kind::BackButton)
        return true;
    // In a navigation bar even a plain item gets a border; in a toolbar a plain one does not.
    return m_item->style() != BarButtonItem::Style::Plain || m_kind == Kind::NavigationButton;
}

std::string BarButtonView::title() const
{
    return m_item ? m_item->title() : m_backTitle;
}

double BarButtonView::preferredWidth() const
{
    // A width set on the item wins over everything below and is not clamped.
    if (m_item && m_item->width() > 0)
        return m_item->width();
    if (m_item && m_item->isSystemItem() && m_item->systemItem() == BarButtonItem::SystemItem::Add)
        return 34;
    // In a toolbar the image counts even beside a title, which becomes its caption; elsewhere a
    // title takes precedence over the image.
    if (m_item && m_item->image() && (m_kind == Kind::ToolbarItem || title().empty())) {
        const double imageWidth = m_item->image()->size().width + 20;
        if (m_kind != Kind::ToolbarItem)
            return imageWidth;
        // The wider of the two decides: a 20 wide image asks for 40, a 50 wide caption for 58, so
        // the result is 58.
        return std::max(imageWidth, captionFont.widthOfText(title()) + 8);
    }
    const double textWidth = buttonFont.widthOfText(title()) + 20;
    // The clamp comes after the arrow's extra 6. Text 40 wide gives 60, or 66 for a back button;
    // text 20 wide is raised to 48, and text 140 wide is cut to 150.
    return std::clamp(textWidth + (m_kind == Kind::BackButton ? arrowWidth - 4 : 0), 48.0, 150.0);
}

void BarButtonView::drawBorderedShape(GraphicsContext& context, const Rect& shape)
{
    // The Done look overrides the bar's style. Without an item there is no style to ask, so a back
    // button takes the bar's colours.
    const bool done = m_item && m_item->style() == BarButtonItem::Style::Done;
    addButtonPath(context, shape, m_kind == Kind::BackButton);
    // The gradient and the light line are painted as plain rectangles; the clip gives them the
    // button's outline.
    context.saveState();
    context.clipToPath();
    std::vector<Color> colors;
    if (done) {
        colors = { Color::colorWithRed(0.45, 0.62, 0.95), Color::colorWithRed(0.20, 0.42, 0.85),
            Color::colorWithRed(0.13, 0.33, 0.76) };
    } else if (m_style == BarStyle::Default) {
        colors = { Color::colorWithRed(0.56, 0.64, 0.75), Color::colorWithRed(0.38, 0.48, 0.62),
            Color::colorWithRed(0.31, 0.41, 0.56) };
    } else {
        colors = { Color::colorWithWhite(0.36), Color::colorWithWhite(0.16),
            Color::colorWithWhite(0.09) };
    }
    // A pressed button keeps 70 percent of each component, so a red of 0.45 becomes 0.315.
    if (m_pressed) {
        for (Color& color : colors)
            color = Color::colorWithRed(color.red() * 0.7, color.green() * 0.7, color.blue() * 0.7);
    }
    context.drawLinearGradient(colors, { 0, 0.5, 1 }, { 0, shape.y() }, { 0, shape.maxY() });
    context.fillRectWithColor(
        Rect(shape.x(), shape.y() + 1, shape.width(), 1), Color::colorWithWhite(1, 0.18));
    context.restoreState();
    // The path is built again for the outline, which is stroked after the clip is lifted. Inside
    // the clip the outer half of the line would be lost.
    addButtonPath(context, shape, m_kind == Kind::BackButton);
    context.setStrokeColor(Color::colorWithWhite(0, 0.75));
    context.setLineWidth(1);
    context.strokePath();
}

void BarButtonView::drawToolbarItem(GraphicsContext& context)
{
    const Rect bounds = this->bounds();
    const std::string caption = title();
    const auto& image = m_item->image();
    // Painted first so that the glow lies behind the image and the caption.
    if (m_pressed) {
        context.setFillColor(Color::colorWithWhite(1, 0.25));
        context.beginPath();
        context.addEllipseInRect(Rect(bounds.midX() - 16, bounds.midY() - 16, 32, 32));
        context.fillPath();
    }
    if (image) {
        const Size size = image->size();
        // Without a caption the image is centred: 20 high in a height of 44, it starts at 12. With
        // one it moves up to 4, and the caption takes the line from 27 to 42.
        const double top = caption.empty() ? (bounds.height() - size.height) / 2 : 4;
        context.drawImage(
            *image, Rect(bounds.midX() - size.width / 2, top, size.width, size.height));
    }
    if (!caption.empty()) {
        const Rect line = image ? Rect(0, bounds.height() - 17, bounds.width(), 15) : bounds;
        context.drawText(caption, line, image ? captionFont : buttonFont, Color::lightGrayColor(),
            TextAlignment::Center);
    }
}

void BarButtonView::drawRect(GraphicsContext& context, const Rect&)
{
    if (m_item && m_item->customView())
        return;
    context.saveState();
    // Dims everything painted below, so each way out has to restore the state.
    if (!isEnabled())
        context.setAlpha(0.4);
    if (m_kind == Kind::ToolbarItem && !isBordered()) {
        drawToolbarItem(context);
        context.restoreState();
        return;
    }
    const Rect bounds = this->bounds();
    // The half-pixel offsets centre the outline on pixel middles, which keeps a one-wide line
    // sharp. In a height of 44 the shape runs from 7.5 to 36.5, and its stroke covers 7 to 37.
    const Rect shape(
        0.5, (bounds.height() - buttonHeight) / 2 + 0.5, bounds.width() - 1, buttonHeight - 1);
    drawBorderedShape(context, shape);
    if (m_item && m_item->isSystemItem()
        && m_item->systemItem() == BarButtonItem::SystemItem::Add) {
        context.fillRectWithColor(
            Rect(shape.midX() - 6, shape.midY() - 1.5, 12, 3), Color::whiteColor());
        context.fillRectWithColor(
            Rect(shape.midX() - 1.5, shape.midY() - 6, 3, 12), Color::whiteColor());
    } else if (m_item && m_item->image() && title().empty()) {
        const Size size = m_item->image()->size();
        context.drawImage(*m_item->image(),
            Rect(shape.midX() - size.width / 2, shape.midY() - size.height / 2, size.width,
                size.height));
    } else {
        Rect textRect = shape.insetBy(6, 0);
        // The text area starts behind the arrow and ends 4 before the right edge, so the title is
        // centred in the body and not across the tip.
        if (m_kind == Kind::BackButton)
            textRect = Rect(
                shape.x() + arrowWidth, shape.y(), shape.width() - arrowWidth - 4, shape.height());
        // Set only now, so the shape painted earlier casts no shadow; restoring the state removes
        // it.
        context.setShadow({ 0, -1 }, Color::colorWithWhite(0, 0.5));
        context.drawText(title(), textRect, buttonFont, Color::whiteColor(), TextAlignment::Center);
    }
    context.restoreState();
}

bool BarButtonView::touchesBegan(const Event&)
{
    // A disabled button still answers true but is not marked pressed, so touchesEnded will find
    // nothing to run.
    if (!isEnabled())
        return true;
    m_pressed = true;
    setNeedsDisplay();
    return true;
}

void BarButtonView::touchesMoved(const Event& event)
{
    const bool inside = bounds().contains(touchLocation(event, this));
    // Sliding off the button releases it and sliding back presses it again; a redraw is asked for
    // only when that changes.
    if (inside != m_pressed && isEnabled()) {
        m_pressed = inside;
        setNeedsDisplay();
    }
}

void BarButtonView::touchesEnded(const Event& event)
{
    // Remembered before the flag is cleared, because the action needs both a pressed button and a
    // touch that ends inside it.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    setNeedsDisplay();
    if (!wasPressed || !bounds().contains(touchLocation(event, this)))
        return;
    // The action may take this view off its bar: keep it alive until the call is over.
    const auto self = shared_from_this();
    // The back callback has precedence. An item checks once more in performAction whether it is
    // enabled.
    if (m_backAction)
        m_backAction();
    else if (m_item)
        m_item->performAction();
}

void BarButtonView::touchesCancelled(const Event&)
{
    // A cancelled touch lifts the button without running its action.
    m_pressed = false;
    setNeedsDisplay();
}

} // namespace UIKit
