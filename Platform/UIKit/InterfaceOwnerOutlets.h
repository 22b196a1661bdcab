#pragma once

#include "UIKit/BarButtonItem.h"
#include "UIKit/Control.h"
#include "UIKit/InterfaceNavigationBar.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/TargetAction.h"
#include "UIKit/ViewController.h"

#include <memory>
#include <string>

namespace UIKit {

// Owner outlets that stand for the platform's target-action wiring of bar items and controls, and
// for a screen's own navigation item, for screens whose interface file brings a bar of their own.

// The bar item named by `outlet` calls `method` on the owner screen; the item does not keep the
// screen alive.
template <class T>
void addActionOutlet(InterfaceRegistry& registry, const std::string& className,
    const std::string& outlet, void (T::*method)())
{
    registry.addOutlet<T, BarButtonItem>(
        className, outlet, [method](T& owner, std::shared_ptr<BarButtonItem> item) {
            item->setAction(targetAction(owner, method));
        });
}

// The control of class U named by `outlet` calls `method` on the owner screen with itself on
// each of `events`; the control does not keep the screen alive.
template <class T, class U>
void addControlActionOutlet(InterfaceRegistry& registry, const std::string& className,
    const std::string& outlet, ControlEvent events, void (T::*method)(U& sender))
{
    registry.addOutlet<T, U>(
        className, outlet, [events, method](T& owner, std::shared_ptr<U> control) {
            std::weak_ptr<ViewController> weakOwner = owner.weak_from_this();
            control->addTarget(
                &owner,
                [weakOwner, method](Control& sender, const Event&) {
                    if (const auto self = std::static_pointer_cast<T>(weakOwner.lock()))
                        ((*self).*method)(static_cast<U&>(sender));
                },
                events);
        });
}

// "navigationItem": the file's item becomes the owner's own (title and both buttons).
template <class T>
void addNavigationItemOutlet(InterfaceRegistry& registry, const std::string& className)
{
    registry.addOutlet<T, InterfaceNavigationItem>(
        className, "navigationItem", [](T& owner, std::shared_ptr<InterfaceNavigationItem> source) {
            owner.navigationItem().setTitle(source->item.title());
            owner.navigationItem().setLeftBarButtonItem(source->item.leftBarButtonItem());
            owner.navigationItem().setRightBarButtonItem(source->item.rightBarButtonItem());
        });
}

// A modal screen that loads its own file with a bar of its own: the owner-only class, with the
// outlets "navigationBar" and "navigationItem".
template <class T>
void registerOwnBarScreenClass(InterfaceRegistry& registry, const std::string& className)
{
    registry.registerOwnerClass<T>(className, "ViewController");
    registry.addOutlet(className, "navigationBar", &ViewController::setOwnNavigationBar);
    addNavigationItemOutlet<T>(registry, className);
}

} // namespace UIKit
