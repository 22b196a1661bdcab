/*
 * Helpers for the Qt widgets behind text editing: one reduces an edit to a single replaced range,
 * the others translate fonts, colours, alignment and keyboard traits into Qt's terms. They keep no
 * state.
 */
#include "TextEditing_p.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace UIKit::TextEditing {

// Strips the common prefix and suffix and reports what is left. Comparison runs over UTF-16 units,
// but the range is in UTF-8 bytes of `before`: "é1" to "é2" gives location 2, length 1 and the
// text "2".
Change changeBetween(const QString& before, const QString& after)
{
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    // Never split a surrogate pair.
    if (prefix > 0 && before[prefix - 1].isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    // The suffix may not reach into the prefix. For "aaa" to "aa" the prefix is 2, so no suffix is
    // counted and one byte at 2 is removed.
    while (suffix < shorter - prefix
        && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // A suffix starting with a low surrogate would leave its high half in the changed part, so
    // that unit goes back to the change.
    if (suffix > 0 && before[before.size() - suffix].isLowSurrogate())
        --suffix;
    const std::size_t location = std::size_t(before.left(prefix).toUtf8().size());
    const std::size_t length
        = std::size_t(before.mid(prefix, before.size() - prefix - suffix).toUtf8().size());
    return { { location, length },
        after.mid(prefix, after.size() - prefix - suffix).toStdString() };
}

void applyLook(QWidget& editor, const Font& font, const Color& textColor)
{
    editor.setFont(font.toQFont());
    QPalette palette = editor.palette();
    // Transparent base and window let whatever lies behind the editor show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, textColor.toQColor());
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(0.7f, 0.7f, 0.7f));
    editor.setPalette(palette);
    editor.setAutoFillBackground(false);
}

Qt::Alignment alignmentFor(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    // Left shares the final return, which also covers a value outside the enum.
    case TextAlignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

Qt::InputMethodHints hintsFor(const TextInputTraits& traits)
{
    Qt::InputMethodHints hints;
    switch (traits.keyboardType) {
    case KeyboardType::Url:
        hints |= Qt::ImhUrlCharactersOnly;
        break;
    case KeyboardType::NumberPad:
        hints |= Qt::ImhDigitsOnly;
        break;
    case KeyboardType::NumbersAndPunctuation:
        hints |= Qt::ImhPreferNumbers;
        break;
    case KeyboardType::EmailAddress:
        hints |= Qt::ImhEmailCharactersOnly;
        break;
    case KeyboardType::Default:
        break;
    }
    // Only an explicit No or None adds a hint; other values leave Qt's default.
    if (traits.autocorrectionType == TextAutocorrectionType::No)
        hints |= Qt::ImhNoPredictiveText;
    if (traits.autocapitalizationType == TextAutocapitalizationType::None)
        hints |= Qt::ImhNoAutoUppercase;
    return hints;
}

} // namespace UIKit::TextEditing
