#pragma once

#include "UIKit/Control.h"

#include <memory>

namespace UIKit {
class BarButtonItem;
class Image;
}

// The toolbar-item extension: items whose custom view is an image button over a small caption.
namespace UIBarButtonItemCustomItem {

// A new item whose custom view (60 x 33 points, not clipping) holds a button showing `image` at
// its top, which glows while touched and calls `action` with itself and the touch event on a tap
// that ends inside it, and the caption "Refresh" over the button's lower part. `target` names the
// button's registration of the action. Without an image the button is 10 points high and shows
// nothing.
std::shared_ptr<UIKit::BarButtonItem> barItemWithImage(std::shared_ptr<const UIKit::Image> image,
    const void* target, UIKit::Control::EventAction action);

} // namespace UIBarButtonItemCustomItem
