/*
 * Sizes and paints an action sheet's panel and passes on taps on its buttons. The constructor
 * takes the width and derives the height from the title and the button list. Button positions come
 * from buttonFrame alone: the height, the painting and, through areaFrame, the base class's touch
 * areas are built on it, so they stay in step. Painting lays down the background, then the title,
 * then the buttons, each coloured by its kind, the sheet's style and whether it is the pressed
 * area. A tap handed to areaTapped leaves through buttonTapped with the button's index.
 */
#include "ActionSheetView_p.h"

#include "UIKit/Font.h"
#include "UIKit/GraphicsContext.h"

#include <QFontMetricsF>
#include <QString>

#include <cmath>

namespace UIKit {

namespace {
const Font titleFont = Font::fontWithName("Helvetica", 13);
const Font buttonFont = Font::fontWithName("Helvetica-Bold", 19);
constexpr double kSideInset = 20;
constexpr double kTopWithTitle = 12;
constexpr double kTopWithoutTitle = 16;
constexpr double kTitleGap = 10;
constexpr double kButtonHeight = 44;
// With the button height this makes a step of 52 from one button's top to the next.
constexpr double kButtonGap = 8;
// The cancel button stands this much further apart from the others.
constexpr double kCancelGap = 8;
constexpr double kBottom = 18;
constexpr double kRadius = 9;
constexpr double kMinimumButtonFontSize = 12;

// Top and bottom of the upper half, then of the lower half: the platform's glossy buttons.
struct Gloss {
    Color top, middle, lower, bottom;
};

// The order of the tests matters: the pressed look wins over every kind and style, and the style
// changes only the cancel button. What falls through to the end is an unpressed button of the
// Other kind.
Gloss glossFor(ActionSheetView::ButtonKind kind, ActionSheetStyle style, bool pressed)
{
    using Kind = ActionSheetView::ButtonKind;
    if (pressed) {
        return { Color::colorWithRed(0.48, 0.66, 0.99), Color::colorWithRed(0.24, 0.47, 0.94),
            Color::colorWithRed(0.10, 0.34, 0.88), Color::colorWithRed(0.06, 0.27, 0.80) };
    }
    if (kind == Kind::Destructive) {
        return { Color::colorWithRed(0.96, 0.52, 0.52), Color::colorWithRed(0.86, 0.22, 0.22),
            Color::colorWithRed(0.78, 0.06, 0.06), Color::colorWithRed(0.70, 0.02, 0.02) };
    }
    if (kind == Kind::Cancel && style == ActionSheetStyle::BlackOpaque)
        return { Color::colorWithWhite(0.46), Color::colorWithWhite(0.26),
            Color::colorWithWhite(0.16), Color::colorWithWhite(0.12) };
    if (kind == Kind::Cancel && style == ActionSheetStyle::BlackTranslucent) {
        return { Color::colorWithWhite(0.46, 0.9), Color::colorWithWhite(0.26, 0.9),
            Color::colorWithWhite(0.16, 0.9), Color::colorWithWhite(0.12, 0.9) };
    }
    if (kind == Kind::Cancel) {
        return { Color::colorWithRed(0.62, 0.67, 0.75), Color::colorWithRed(0.42, 0.48, 0.58),
            Color::colorWithRed(0.32, 0.38, 0.49), Color::colorWithRed(0.28, 0.34, 0.45) };
    }
    return { Color::colorWithWhite(1.0), Color::colorWithWhite(0.95), Color::colorWithWhite(0.88),
        Color::colorWithWhite(0.84) };
}

bool isBlack(ActionSheetStyle style)
{
    return style == ActionSheetStyle::BlackOpaque || style == ActionSheetStyle::BlackTranslucent;
}
}

ActionSheetView::ActionSheetView(
    double width, std::string title, std::vector<Button> buttons, ActionSheetStyle style)
    : m_title(std::move(title))
    , m_buttons(std::move(buttons))
    , m_style(style)
{
    // The title wraps at the width, which the height then follows.
    setFrame(Rect(0, 0, width, 0));
    setFrame(Rect(0, 0, width, contentHeight()));
}

double ActionSheetView::titleHeight() const
{
    if (m_title.empty())
        return 0;
    const QFontMetricsF metrics(titleFont.toQFont());
    // The height of 10000 stands for no limit, so only the width decides where lines break.
    const QRectF area(0, 0, frame().width() - 2 * kSideInset, 10000);
    // Rounding up keeps the buttons below on whole coordinates: a text 31.2 high counts as 32, and
    // the first button then starts at 12 + 32 + 10 = 54.
    return std::ceil(
        metrics.boundingRect(area, Qt::TextWordWrap, QString::fromStdString(m_title)).height());
}

double ActionSheetView::contentHeight() const
{
    // Without buttons there is no last frame to measure from, and an index of -1 would give an
    // empty one.
    if (m_buttons.empty())
        return kTopWithoutTitle + titleHeight() + kBottom;
    // The last button's lower edge sets the height. Untitled, with a destructive, one other and a
    // cancel button, it is 16 + 2 * 52 + 8 + 44 + 18 = 190.
    return buttonFrame(int(m_buttons.size()) - 1).maxY() + kBottom;
}

Rect ActionSheetView::buttonFrame(int buttonIndex) const
{
    if (buttonIndex < 0 || buttonIndex >= int(m_buttons.size()))
        return {};
    double y = m_title.empty() ? kTopWithoutTitle : kTopWithTitle + titleHeight() + kTitleGap;
    y += buttonIndex * (kButtonHeight + kButtonGap);
    // A cancel button that stands alone at index 0 gets no extra gap. The shift applies to this
    // one frame and not to later ones, so the cancel button has to come last: a button after it
    // would touch it.
    if (buttonIndex > 0 && m_buttons[std::size_t(buttonIndex)].kind == ButtonKind::Cancel)
        y += kCancelGap;
    return Rect(kSideInset, y, frame().width() - 2 * kSideInset, kButtonHeight);
}

void ActionSheetView::drawRect(GraphicsContext& context, const Rect&)
{
    const Rect area = bounds();
    // Only the translucent black style lets the window show through this much; the alpha goes into
    // the gradient and the highlight line alike.
    const double alpha = m_style == ActionSheetStyle::BlackTranslucent ? 0.8 : 1;
    if (isBlack(m_style)) {
        context.drawLinearGradient(
            { Color::colorWithWhite(0.20, alpha), Color::colorWithWhite(0.05, alpha),
                Color::colorWithWhite(0, alpha) },
            { 0, 0.08, 1 }, { 0, area.y() }, { 0, area.maxY() });
        context.fillRectWithColor(
            Rect(area.x(), area.y(), area.width(), 1), Color::colorWithWhite(0.45, alpha));
    } else {
        context.drawLinearGradient({ Color::colorWithRed(0.55, 0.61, 0.70, 0.96),
                                       Color::colorWithRed(0.36, 0.42, 0.52, 0.96),
                                       Color::colorWithRed(0.30, 0.36, 0.46, 0.96) },
            { 0, 0.12, 1 }, { 0, area.y() }, { 0, area.maxY() });
        context.fillRectWithColor(
            Rect(area.x(), area.y(), area.width(), 1), Color::colorWithRed(0.78, 0.82, 0.88));
    }
    if (!m_title.empty()) {
        // The saved state confines the shadow to the title; otherwise the buttons drawn next would
        // inherit it.
        context.saveState();
        context.setShadow({ 0, -1 }, Color::colorWithWhite(0, 0.6));
        context.drawText(m_title,
            Rect(kSideInset, kTopWithTitle, area.width() - 2 * kSideInset, titleHeight()),
            titleFont, Color::colorWithWhite(isBlack(m_style) ? 0.82 : 0.96), TextAlignment::Center,
            0);
        context.restoreState();
    }
    for (int index = 0; index < int(m_buttons.size()); ++index)
        drawButton(context, index);
}

void ActionSheetView::drawButton(GraphicsContext& context, int index) const
{
    const Rect frame = buttonFrame(index);
    const ButtonKind kind = m_buttons[std::size_t(index)].kind;
    const bool pressed = index == pressedArea();
    const Gloss gloss = glossFor(kind, m_style, pressed);
    // The clip must be undone before the outline is stroked, or the rounded shape would cut into
    // the line.
    context.saveState();
    context.beginPath();
    context.addRoundedRect(frame, kRadius);
    context.clipToPath();
    // The stop at 0.5 appears twice, so the colour jumps from middle to lower there instead of
    // blending. On a button 44 high the edge lies 22 below its top.
    context.drawLinearGradient({ gloss.top, gloss.middle, gloss.lower, gloss.bottom },
        { 0, 0.5, 0.5, 1 }, { 0, frame.y() }, { 0, frame.maxY() });
    context.restoreState();
    context.setStrokeColor(kind == ButtonKind::Destructive && !pressed
            ? Color::colorWithRed(0.32, 0, 0)
            : Color::colorWithWhite(0.05, 0.9));
    context.beginPath();
    // Half a unit inwards, a line one unit wide stays inside the button's frame.
    context.addRoundedRect(frame.insetBy(0.5, 0.5), kRadius);
    context.strokePath();

    // Only the unpressed Other buttons are light enough for dark text. They get a light shadow,
    // and the white text on the rest gets a dark one offset the other way.
    const bool darkText = kind == ButtonKind::Other && !pressed;
    context.saveState();
    context.setShadow(darkText ? Size { 0, 1 } : Size { 0, -1 },
        darkText ? Color::colorWithWhite(1, 0.8) : Color::colorWithWhite(0, 0.6));
    const std::string& title = m_buttons[std::size_t(index)].title;
    // The text keeps 8 clear on both sides, and the font is fitted to that narrower width, not to
    // the whole button.
    const Rect textArea = frame.insetBy(8, 0);
    context.drawText(title, textArea,
        buttonFont.fontFittingText(title, textArea.width(), kMinimumButtonFontSize),
        darkText ? Color::colorWithWhite(0.1) : Color::whiteColor(), TextAlignment::Center);
    context.restoreState();
}

void ActionSheetView::areaTapped(std::size_t index)
{
    // Calling an empty std::function throws, so a panel nobody listens to ignores the tap.
    if (buttonTapped)
        buttonTapped(int(index));
}

} // namespace UIKit
