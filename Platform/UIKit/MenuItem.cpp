/*
 * Stores a menu item's title and action, taking over both strings.
 */
#include "UIKit/MenuItem.h"

namespace UIKit {

MenuItem::MenuItem(std::string title, std::string action)
    : m_title(std::move(title))
    , m_action(std::move(action))
{
}

} // namespace UIKit
