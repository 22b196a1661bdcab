#pragma once

#include "UIKit/Color.h"
#include "UIKit/Geometry.h"

#include <memory>
#include <string>

namespace UIKit {
class View;
}

// The look that the form-like screens share: their section headers and footers and the colour
// of the values they show.
namespace FormLook {

// The colour of a value beside its white label.
UIKit::Color valueColor();

// A section header or footer of a table `tableWidth` points wide: `text` in grey bold Helvetica
// 14 within `labelFrame`, on `lines` lines (centred when more than one).
std::shared_ptr<UIKit::View> sectionLabelView(
    double tableWidth, const std::string& text, const UIKit::Rect& labelFrame, int lines);

} // namespace FormLook
