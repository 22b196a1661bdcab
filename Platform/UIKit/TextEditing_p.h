#pragma once

// Platform use only: what the text field and the text view share.

#include "UIKit/Color.h"
#include "UIKit/Font.h"
#include "UIKit/Geometry.h"
#include "UIKit/TextAlignment.h"
#include "UIKit/TextInputTraits.h"

#include <QString>

#include <string>

class QWidget;

namespace UIKit::TextEditing {

// The edit that turns `before` into `after`: the replaced range (UTF-8 bytes of `before`) and the
// replacement text.
struct Change {
    Range range;
    std::string replacement;
};
Change changeBetween(const QString& before, const QString& after);

// Transparent, borderless, in the given font and colour, with its placeholder in light grey.
void applyLook(QWidget& editor, const Font& font, const Color& textColor);
Qt::Alignment alignmentFor(TextAlignment alignment);
Qt::InputMethodHints hintsFor(const TextInputTraits& traits);

} // namespace UIKit::TextEditing
