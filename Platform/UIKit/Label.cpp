/*
 * Keeps a text with its look and paints both through the graphics context. The setters store their
 * value and ask for a redraw even when nothing changed, and they never resize the label. Measuring
 * and drawing therefore work from the current fields, with sizeThatFits using the full font and
 * drawRect the possibly smaller one from fontForDrawing.
 */
#include "UIKit/Label.h"

#include "UIKit/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace UIKit {

Label::Label()
    : Label(Rect())
{
}

Label::Label(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text)
{
    m_text = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(const Color& color)
{
    m_highlightedTextColor = color;
    m_hasHighlightedTextColor = true;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Label::setShadowColor(const Color& color)
{
    m_shadowColor = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(Size offset)
{
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    // A negative count becomes 0, which lifts the limit on lines.
    m_lines = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    setNeedsDisplay();
}

void Label::setMinimumFontSize(double size)
{
    m_minimumFontSize = size;
    setNeedsDisplay();
}

Font Label::fontForDrawing() const
{
    // Shrinking needs a limit of exactly one line; with 0 or 2 the flag has no effect.
    if (!m_adjustsFontSize || m_lines != 1)
        return m_font;
    return m_font.fontFittingText(m_text, bounds().width(), m_minimumFontSize);
}

// Counts the text's own line breaks and ignores the offered size, so wrapping adds no height.
// "a\nb\nc" is three line heights tall with a limit of 0 but one with a limit of 1; an empty text
// still gets one.
Size Label::sizeThatFits(Size) const
{
    double width = 0;
    int count = 0;
    std::istringstream lines(m_text);
    for (std::string line; std::getline(lines, line); ++count)
        width = std::max(width, m_font.widthOfText(line));
    if (m_lines == 1)
        count = 1;
    return { std::ceil(width), std::ceil(std::max(1, count) * m_font.lineHeight()) };
}

void Label::drawRect(GraphicsContext& context, const Rect&)
{
    if (m_text.empty())
        return;
    const bool highlighted = m_highlighted && m_hasHighlightedTextColor;
    // Text in the highlighted colour is drawn without the shadow.
    if (!highlighted && !m_shadowColor.isClear())
        context.setShadow(m_shadowOffset, m_shadowColor);
    context.drawText(m_text, bounds(), fontForDrawing(),
        highlighted ? m_highlightedTextColor : m_textColor, m_alignment, m_lines);
    // Clears the shadow so that later drawing in this context does not inherit it.
    context.setShadow({}, Color::clearColor());
}

} // namespace UIKit
