#pragma once

#include "UIKit/NavigationItem.h"
#include "UIKit/Object.h"

namespace UIKit {

// A navigation item as an interface file describes it, for a screen that shows its own bar (a
// modal form): the screen copies it into its navigation item, which its bar shows.
class InterfaceNavigationItem final : public Object {
public:
    NavigationItem item;
};

} // namespace UIKit
