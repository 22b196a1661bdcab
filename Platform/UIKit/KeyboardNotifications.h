#pragma once

#include "UIKit/Geometry.h"

#include "Foundation/Value.h"

namespace UIKit {

// On the desktop there is no on-screen keyboard, so nothing posts these notifications: a screen
// that observes them never hears them, and no keyboard ever covers what it shows.
inline constexpr const char* KeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* KeyboardWillHideNotification = "UIKeyboardWillHideNotification";
// Keys of the notification's object (a dictionary) under which the keyboard's frames lie, each a
// dictionary of "x", "y", "width" and "height".
inline constexpr const char* KeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* KeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

// The frame under `key` of a keyboard notification's object; empty when it is missing.
Rect keyboardFrame(const Foundation::Value& userInfo, const char* key);
// The notification's object for a keyboard that covered `begin` and covers `end`.
Foundation::Value keyboardUserInfo(const Rect& begin, const Rect& end);

} // namespace UIKit
