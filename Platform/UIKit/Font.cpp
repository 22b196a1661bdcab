/*
 * Resolves platform font names to Qt fonts and measures text with them. The family is the same for
 * every name, and the name only decides whether the face is bold. Measuring and glyph lookup both
 * go through toQFont, so they agree on face and size.
 */
#include "UIKit/Font.h"

#include "Foundation/SystemLog.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <set>

namespace UIKit {

namespace {
constexpr const char* kSystemFontName = ".SystemFont";
constexpr const char* kBoldSystemFontName = ".SystemFont-Bold";
constexpr const char* kFamily = "Liberation Sans";

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The length test must come first: the unsigned subtraction would wrap for a text shorter than
    // the suffix.
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isKnown(const std::string& name)
{
    static const std::set<std::string> known { "Helvetica", "Helvetica-Bold", "HelveticaNeue",
        "HelveticaNeue-Bold", "ArialMT", "Arial-BoldMT", kSystemFontName, kBoldSystemFontName };
    return known.contains(name);
}
}

Font Font::fontWithName(std::string name, double size)
{
    // An unknown name is logged but kept, so fontName() still returns it. fontWithSize comes
    // through here too and logs again.
    if (!isKnown(name))
        Foundation::SystemLog::write("Font " + name + " is not known; drawn with " + kFamily);
    Font font;
    font.m_name = std::move(name);
    font.m_size = size;
    return font;
}

Font Font::systemFontOfSize(double size)
{
    return fontWithName(kSystemFontName, size);
}
Font Font::boldSystemFontOfSize(double size)
{
    return fontWithName(kBoldSystemFontName, size);
}

bool Font::isBold() const
{
    return endsWith(m_name, "-Bold") || endsWith(m_name, "-BoldMT");
}

QFont Font::toQFont() const
{
    QFont font(QString::fromLatin1(kFamily));
    // Qt takes whole pixel sizes above zero: 12.4 becomes 12, 12.5 becomes 13 and 0 becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(m_size))));
    font.setBold(isBold());
    font.setStyleHint(QFont::SansSerif);
    return font;
}

double Font::lineHeight() const
{
    return QFontMetricsF(toQFont()).height();
}

double Font::widthOfText(const std::string& text) const
{
    return QFontMetricsF(toQFont()).horizontalAdvance(QString::fromUtf8(text));
}

std::vector<Glyph> Font::glyphsForCharacters(const std::string& text) const
{
    const QString units = QString::fromUtf8(text);
    const QRawFont face = QRawFont::fromFont(toQFont());
    // One slot for each UTF-16 unit, filled in advance so that the second unit of a pair keeps
    // kInvalidGlyph.
    std::vector<Glyph> glyphs(std::size_t(units.size()), kInvalidGlyph);
    for (qsizetype i = 0; i < units.size(); ++i) {
        // Both units of a pair are looked up together, as neither is a character alone. A letter
        // followed by an emoji has three units: two lookups, then an untouched third slot.
        const bool pair
            = units[i].isHighSurrogate() && i + 1 < units.size() && units[i + 1].isLowSurrogate();
        const QList<quint32> found = face.glyphIndexesForString(units.mid(i, pair ? 2 : 1));
        if (!found.isEmpty())
            glyphs[std::size_t(i)] = Glyph(found.first());
        if (pair)
            ++i;
    }
    return glyphs;
}

Font Font::fontFittingText(const std::string& text, double width, double minimumSize) const
{
    // The floor of 1 makes the loop end even for a minimum of 0.
    const double smallest = std::max(1.0, minimumSize);
    Font font = *this;
    // From 17 with a minimum of 15.5 the sizes tried are 17, 16 and 15.5. The last is returned
    // even if the text is still too wide.
    while (font.pointSize() > smallest && font.widthOfText(text) > width)
        font = font.fontWithSize(std::max(smallest, font.pointSize() - 1));
    return font;
}

} // namespace UIKit
