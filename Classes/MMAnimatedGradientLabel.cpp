/*
 * Draws a text label with a bright band sweeping across its glyphs from left to right. A repeating
 * timer calls tick(), which moves m_currentPositionX or waits for the next sweep, and asks for a
 * repaint of the area the band touched. drawRect() lays the text out once, fills it, then paints
 * the gradient clipped to the glyphs. The glyph bounds it stores are what lets later ticks repaint
 * less than the whole label.
 */
#include "MMAnimatedGradientLabel.h"

#include "Foundation/Timer.h"
#include "UIKit/GraphicsContext.h"

#include <algorithm>
#include <cmath>

using UIKit::Color;
using UIKit::GraphicsContext;
using UIKit::Point;
using UIKit::Rect;

namespace {

// Five points every 0.06 seconds moves the band at about 83 points a second.
constexpr double kTickSeconds = 0.06;
constexpr std::int32_t kStep = 5;

// Measures with the font size the constructor sets, 25; the two must stay equal. The extra 20
// leaves 10 points on each side of centred text.
Rect frameForText(const std::string& text)
{
    if (text.empty())
        return Rect(0, 0, 20, 0);
    const UIKit::Font font = UIKit::Font::systemFontOfSize(25);
    return Rect(0, 0, std::ceil(font.widthOfText(text)) + 20, std::ceil(font.lineHeight()));
}

} // namespace

// The text is copied, not moved: it is also measured in the same argument list, whose order of
// evaluation is not fixed.
MMAnimatedGradientLabel::MMAnimatedGradientLabel(std::string text)
    : MMAnimatedGradientLabel(frameForText(text), text, 0)
{
}

// A repeat count of -1 acts like 0: tick() counts down only from 1 upwards, so the sweeps go on
// until toggled off.
MMAnimatedGradientLabel::MMAnimatedGradientLabel()
    : MMAnimatedGradientLabel(frameForText("default"), "default", -1)
{
}

MMAnimatedGradientLabel::MMAnimatedGradientLabel(const Rect& frame)
    : MMAnimatedGradientLabel(frame, std::string(), 0)
{
}

MMAnimatedGradientLabel::MMAnimatedGradientLabel(
    const Rect& frame, std::string text, std::int32_t repeatCount)
    : UIKit::Label(frame)
    , m_textToDisplay(std::move(text))
    , m_gradient { { Color::colorWithWhite(1, 0), Color::colorWithWhite(1, 0.95),
                       Color::colorWithWhite(1, 0) },
        { 0, 0.5, 1 } }
    , m_animationRepeatCount(repeatCount)
{
    setTextAlignment(UIKit::TextAlignment::Center);
    setBackgroundColor(Color::clearColor());
    setFont(UIKit::Font::systemFontOfSize(25));
    setText(m_textToDisplay);
    setTextColor(Color::darkGrayColor().colorWithAlphaComponent(0.75));
    m_currentPositionX = restingPosition();
}

MMAnimatedGradientLabel::~MMAnimatedGradientLabel() = default;

Rect MMAnimatedGradientLabel::calculateFrame() const
{
    return frameForText(m_textToDisplay);
}

// A label 200 wide gives -100. The band is two thirds of the width, about 133, so it then ends
// near x 33.
std::int32_t MMAnimatedGradientLabel::restingPosition() const
{
    return std::int32_t(-0.5 * frame().width());
}

// The interval runs from the start of one sweep to the start of the next. At width 200 a sweep
// takes 60 steps, about 3.6 seconds, so an interval of 10 leaves a pause of some 6.4; a shorter
// one than the sweep leaves almost none.
void MMAnimatedGradientLabel::startAnimationWithInterval(double seconds)
{
    m_showStarted = Foundation::Date::now();
    m_repeatInterval = seconds;
    startAnimation();
}

void MMAnimatedGradientLabel::startAnimationWithRepeatCount(std::int32_t count)
{
    m_animationRepeatCount = count;
    startAnimation();
}

void MMAnimatedGradientLabel::startAnimation()
{
    m_animationVisible = true;
    // A timer already running is replaced.
    m_timer
        = Foundation::Timer::scheduledTimer(kTickSeconds, true, [this] { tick(m_timer.get()); });
}

void MMAnimatedGradientLabel::toggle()
{
    if (!isAnimating()) {
        startAnimation();
        return;
    }
    m_animationVisible = false;
    m_timer->invalidate();
    m_timer.reset();
    // The band goes back to its start and the whole label is redrawn, which leaves the plain text,
    // as drawRect() paints no band when not animating.
    m_currentPositionX = restingPosition();
    setNeedsDisplay();
}

void MMAnimatedGradientLabel::tick(Foundation::Timer*)
{
    const std::int32_t shownAt = m_currentPositionX;
    if (m_animationVisible) {
        if (float(m_currentPositionX) < frame().width()) {
            m_currentPositionX += kStep;
        } else {
            m_animationVisible = false;
            m_currentPositionX = restingPosition();
            // With a count of 2, the first sweep's end leaves 1 and the second's leaves 0, which
            // stops the timer through toggle().
            if (m_animationRepeatCount >= 1 && --m_animationRepeatCount == 0)
                toggle();
        }
    } else {
        // Never started by an interval: the next sweep is due at once.
        const bool due
            = !m_showStarted || -m_showStarted->timeIntervalSinceNow() > m_repeatInterval;
        if (due) {
            m_showStarted = Foundation::Date::now();
            m_animationVisible = true;
        }
    }
    // Stopped by the last repeat, the label was drawn again whole already.
    if (m_currentPositionX == shownAt || !isAnimating())
        return;
    // Until the first drawing the glyph bounds are unknown, so the whole label is repainted.
    if (!m_glyphBounds) {
        setNeedsDisplay();
        return;
    }
    const Rect change = bandChange(shownAt);
    if (!change.isEmpty())
        setNeedsDisplayInRect(change);
}

// Covers the band's old and new place together, so the old one is erased. With width 200 and
// glyphs from 10 to 190, a move from 50 to 55 gives 49 to about 189; the jump back from 200 to
// -100 gives the full 9 to 191.
Rect MMAnimatedGradientLabel::bandChange(std::int32_t from) const
{
    // The band paints only inside the glyphs; a pixel more on each side for antialiased edges.
    const Rect& glyphs = *m_glyphBounds;
    const double bandWidth = bounds().width() * 2 / 3;
    const double left
        = std::max(bounds().x() + std::min(from, m_currentPositionX) - 1, glyphs.x() - 1);
    const double right
        = std::min(std::max(from, m_currentPositionX) + bandWidth + 1, glyphs.maxX() + 1);
    return Rect(left, glyphs.y() - 1, right - left, glyphs.height() + 2);
}

void MMAnimatedGradientLabel::layOutRun(GraphicsContext& context)
{
    m_glyphs = font().glyphsForCharacters(text());
    m_textLength = std::int32_t(m_glyphs.size());
    // Drawn invisibly from x 0, the run leaves the text position at its total advance, which is
    // the width. The font must be selected beforehand.
    context.setTextDrawingMode(GraphicsContext::TextDrawingMode::Invisible);
    context.showGlyphsAtPoint({ 0, 0 }, m_glyphs);
    const double width = context.textPosition().x;
    const Rect area = bounds();
    switch (textAlignment()) {
    case UIKit::TextAlignment::Center:
        m_alignment.x = area.width() / 2 - width / 2;
        break;
    case UIKit::TextAlignment::Left:
        m_alignment.x = 0;
        break;
    case UIKit::TextAlignment::Right:
        m_alignment.x = area.width() - width;
        break;
    }
    // Puts the baseline a little below the middle: height 30 and size 25 give 15 + 6.25 + 1 =
    // 22.25.
    m_alignment.y = area.height() / 2 + font().pointSize() / 4 + 1;
}

void MMAnimatedGradientLabel::drawRect(GraphicsContext& context, const Rect&)
{
    context.selectFont(font().fontName(), font().pointSize());
    // -1 means not laid out yet; an empty text gives 0 and so is not laid out again either.
    if (m_textLength == -1)
        layOutRun(context);
    // Glyphs are drawn with y pointing up while the view's y points down, so they are flipped.
    context.setTextMatrix(UIKit::AffineTransform::makeScale(1, -1));
    context.saveState();
    context.setTextDrawingMode(GraphicsContext::TextDrawingMode::Fill);
    context.setFillColor(textColor());
    context.setShadow(shadowOffset(), shadowColor());
    context.showGlyphsAtPoint(m_alignment, m_glyphs);
    // Drops the fill colour and shadow before the band is painted. The clip has to be set after
    // this, or restoring would remove it as well.
    context.restoreState();
    context.setTextDrawingMode(GraphicsContext::TextDrawingMode::Clip);
    context.showGlyphsAtPoint(m_alignment, m_glyphs);
    m_glyphBounds = context.boundingRectOfGlyphsAtPoint(m_alignment, m_glyphs);
    context.setTextMatrix(UIKit::AffineTransform::identity());
    if (!isAnimating())
        return;
    // The whole label, not only the part being repainted: the band's place must not depend on it.
    const Rect area = bounds();
    context.drawLinearGradient(m_gradient.colors, m_gradient.locations,
        Point { area.x() + m_currentPositionX, area.y() },
        Point { m_currentPositionX + area.width() * 2 / 3, area.y() }, 0);
}
