#pragma once

#include "UIKit/Geometry.h"

#include <string>

namespace UIKit {

class TextField;

// Everything is optional: the defaults allow every edit.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    virtual void textFieldDidEndEditing(TextField&) { }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    // An edit replaces `range` of the text (bytes of its UTF-8 form) with `replacement`;
    // answering false refuses it.
    virtual bool shouldChangeCharactersInRange(
        TextField&, Range, const std::string& /*replacement*/)
    {
        return true;
    }
};

} // namespace UIKit
