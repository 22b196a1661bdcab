#pragma once

#include "UIKit/Color.h"
#include "UIKit/Geometry.h"

#include <memory>
#include <string>

namespace UIKit {
class Label;
class TextField;
class View;
}

// The look the form screens share: their section texts and their rows' label and field.

// The green in which a row shows its value.
const UIKit::Color& formValueColor();

// A header or footer: a clear view at (30, 10, table width - 30, 10) holding a grey Helvetica-Bold
// 14 label at `labelFrame`; several lines are centred.
std::shared_ptr<UIKit::View> formSectionView(
    double tableWidth, const std::string& text, const UIKit::Rect& labelFrame, int lines);

// A row's label at (20, 9, 101, 21): Helvetica 14, white, clear background.
std::shared_ptr<UIKit::Label> formInputLabel();

// A row's field at (125, 11, 156, 21): Helvetica 14 in the value colour on a clear background,
// no autocorrection, the alert keyboard, empty.
std::shared_ptr<UIKit::TextField> formInputField();
