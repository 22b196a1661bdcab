/*
 * Packs two rectangles into the dictionary that a keyboard notification carries and reads them
 * back by key, so writer and reader must agree on the four side names.
 */
#include "UIKit/KeyboardNotifications.h"

namespace UIKit {

namespace {
// Stores the sides as reals, since keyboardFrame takes them out again with doubleValue.
Foundation::Value frameValue(const Rect& rect)
{
    return Foundation::Value::dictionary(
        { { "x", Foundation::Value::real(rect.x()) }, { "y", Foundation::Value::real(rect.y()) },
            { "width", Foundation::Value::real(rect.width()) },
            { "height", Foundation::Value::real(rect.height()) } });
}
}

Rect keyboardFrame(const Foundation::Value& userInfo, const char* key)
{
    const Foundation::Value& frame = userInfo[key];
    return Rect(frame["x"].doubleValue(), frame["y"].doubleValue(), frame["width"].doubleValue(),
        frame["height"].doubleValue());
}

Foundation::Value keyboardUserInfo(const Rect& begin, const Rect& end)
{
    return Foundation::Value::dictionary({ { KeyboardFrameBeginUserInfoKey, frameValue(begin) },
        { KeyboardFrameEndUserInfoKey, frameValue(end) } });
}

} // namespace UIKit
