#pragma once

#include "UIKit/Font.h"
#include "UIKit/TextAlignment.h"
#include "UIKit/View.h"

#include <string>

namespace UIKit {

// Read-only text: one line cut with an ellipsis, or several lines wrapped at words. Its
// background starts white, as on the platform.
class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    // The colour while the label's cell is highlighted or selected; none keeps the text colour.
    void setHighlightedTextColor(const Color& color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    const Color& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& color);
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as fit.
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    // One-line labels shrink their font down to the minimum size so that the text fits.
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);

    // The font that the text is drawn with, after shrinking.
    Font fontForDrawing() const;
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    std::string m_text;
    Font m_font = Font::systemFontOfSize(17);
    Color m_textColor = Color::blackColor();
    Color m_highlightedTextColor;
    bool m_hasHighlightedTextColor = false;
    bool m_highlighted = false;
    Color m_shadowColor;
    Size m_shadowOffset { 0, -1 };
    TextAlignment m_alignment = TextAlignment::Left;
    int m_lines = 1;
    bool m_adjustsFontSize = false;
    double m_minimumFontSize = 0;
};

} // namespace UIKit
