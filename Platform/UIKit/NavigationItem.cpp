/*
 * Holds what a screen puts in the navigation bar; each setter stores its value before it calls the
 * change handler, so the handler reads the new state.
 */
#include "UIKit/NavigationItem.h"

#include "UIKit/BarButtonItem.h"

namespace UIKit {

void NavigationItem::setTitle(std::string title)
{
    m_title = std::move(title);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool)
{
    m_left = std::move(item);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool)
{
    m_right = std::move(item);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    m_back = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    changed();
}

void NavigationItem::changed()
{
    // Without a handler the change is simply kept.
    if (m_changeHandler)
        m_changeHandler();
}

} // namespace UIKit
