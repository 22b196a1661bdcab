#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QFont;

namespace UIKit {

// A glyph number of a face.
using Glyph = std::uint16_t;
// No glyph: draws nothing and takes no room.
inline constexpr Glyph kInvalidGlyph = 0xFFFF;

// A font by its platform name and size in points. "Helvetica", "HelveticaNeue", "ArialMT" and the
// system font are drawn with Liberation Sans, their "-Bold"/"-BoldMT" faces and the bold system
// font with Liberation Sans Bold: the same metrics. A point is one pixel. Characters Liberation
// Sans has no glyph for (it has Latin, Greek and Cyrillic) are drawn by the next face fontconfig
// ranks for the text's script and language that has them: Noto for other scripts and emoji.
class Font final {
public:
    Font() = default;
    static Font fontWithName(std::string name, double size);
    static Font systemFontOfSize(double size);
    static Font boldSystemFontOfSize(double size);

    const std::string& fontName() const { return m_name; }
    double pointSize() const { return m_size; }
    bool isBold() const;
    Font fontWithSize(double size) const { return fontWithName(m_name, size); }
    // Line height of the face at this size.
    double lineHeight() const;
    // Width and height of one line of text.
    double widthOfText(const std::string& text) const;
    // The face's glyph for each UTF-16 code unit of `text`, from its character map: the second
    // unit of a surrogate pair gets kInvalidGlyph, a character the face lacks glyph 0 (a box).
    std::vector<Glyph> glyphsForCharacters(const std::string& text) const;
    // This font made smaller a point at a time, down to `minimumSize` at the least, until `text`
    // fits `width` on one line.
    Font fontFittingText(const std::string& text, double width, double minimumSize) const;

    bool operator==(const Font&) const = default;

    // Platform use.
    QFont toQFont() const;

private:
    std::string m_name = "Helvetica";
    double m_size = 17;
};

} // namespace UIKit
