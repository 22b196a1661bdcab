/*
 * Registers the navigation bar and the navigation item, so that interface files can name and fill
 * them. NavigationBar is registered below View, which has to be in the registry first. The setters
 * for the item write to the NavigationItem inside InterfaceNavigationItem, from which an owner's
 * "navigationItem" outlet later copies the title and both buttons.
 */
#include "UIKit/InterfaceNavigationBar.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/NavigationBar.h"

namespace UIKit {

void registerNavigationBarInterfaceClasses(InterfaceRegistry& registry)
{
    registry.registerClass<NavigationBar>("NavigationBar", "View");
    registry.addProperty<NavigationBar>(
        "NavigationBar", "barStyle", [](NavigationBar& bar, const Foundation::Value& value) {
            // Takes two names only; "blackTranslucent", which a NavigationController accepts,
            // makes the load fail here.
            const std::string name = value.text();
            if (name != "default" && name != "black")
                return false;
            bar.setBarStyle(name == "black" ? BarStyle::Black : BarStyle::Default);
            return true;
        });
    // A root class of its own: it inherits no View properties, so a "frame" on it is refused.
    registry.registerClass<InterfaceNavigationItem>("NavigationItem", "");
    registry.addProperty<InterfaceNavigationItem>("NavigationItem", "title",
        [](InterfaceNavigationItem& target, const Foundation::Value& value) {
            if (!value.isText())
                return false;
            target.item.setTitle(value.text());
            return true;
        });
    registry.addOutlet<InterfaceNavigationItem, BarButtonItem>("NavigationItem",
        "leftBarButtonItem",
        [](InterfaceNavigationItem& target, std::shared_ptr<BarButtonItem> button) {
            target.item.setLeftBarButtonItem(std::move(button));
        });
    registry.addOutlet<InterfaceNavigationItem, BarButtonItem>("NavigationItem",
        "rightBarButtonItem",
        [](InterfaceNavigationItem& target, std::shared_ptr<BarButtonItem> button) {
            target.item.setRightBarButtonItem(std::move(button));
        });
}

} // namespace UIKit
