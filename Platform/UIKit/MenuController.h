#pragma once

#include "UIKit/Geometry.h"
#include "UIKit/MenuItem.h"
#include "UIKit/Object.h"

#include <memory>
#include <vector>

namespace UIKit {

class MenuCalloutView;
class View;

// The shared edit menu: a black callout pointing at a rectangle of a view, offering those of its
// items whose action a screen of the responder chain can perform (ViewController::
// canPerformAction, asked with this menu as sender). A tap on an item hides the menu and sends
// the item's action to the first screen of the chain that can perform it, at that moment; a
// touch anywhere else only hides the menu and reaches nothing under it. The items stay set until
// they are replaced.
class MenuController final : public Object {
public:
    static MenuController& sharedMenuController();

    const std::vector<std::shared_ptr<MenuItem>>& menuItems() const { return m_items; }
    void setMenuItems(std::vector<std::shared_ptr<MenuItem>> items) { m_items = std::move(items); }

    // The rectangle, in `view`'s coordinates, that the menu points at when it is next shown;
    // the view is not kept alive.
    void setTargetRect(const Rect& rect, View* inView);

    bool isMenuVisible() const;
    // Showing asks the chain which items to offer; with none offered, or no target view, the
    // menu stays hidden. Showing it again while shown places it anew.
    void setMenuVisible(bool visible, bool animated);

    // The callout with its arrow in the coordinates of the target view's window; empty while
    // hidden.
    Rect menuFrame() const;
    // Platform and test use: the items offered now, in order, and where each one is, in the
    // window's coordinates (empty for an index out of range or while hidden).
    const std::vector<std::shared_ptr<MenuItem>>& shownItems() const { return m_shown; }
    Rect frameOfShownItem(std::size_t index) const;

private:
    MenuController() = default;
    std::shared_ptr<MenuCalloutView> visibleCallout() const;
    void show(bool animated);
    void hide(bool animated);
    void itemTapped(std::size_t index);

    std::vector<std::shared_ptr<MenuItem>> m_items;
    std::vector<std::shared_ptr<MenuItem>> m_shown;
    Rect m_targetRect;
    std::weak_ptr<View> m_targetView;
    // The window holds the callout; it dies with the window.
    std::weak_ptr<MenuCalloutView> m_callout;
    bool m_visible = false;
};

} // namespace UIKit
