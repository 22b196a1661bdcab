#pragma once

#include "UIKit/ViewController.h"

#include <memory>

namespace UIKit {

// The platform's target and action for a screen: calls `method` on `target` while the screen
// lives. Controls and bar items may outlive their screen, so the action does not keep it alive.
template <class T, class... Arguments> auto targetAction(T& target, void (T::*method)(Arguments...))
{
    std::weak_ptr<ViewController> weakTarget = target.weak_from_this();
    return [weakTarget, method](Arguments... arguments) {
        if (const auto self = std::static_pointer_cast<T>(weakTarget.lock()))
            ((*self).*method)(arguments...);
    };
}

} // namespace UIKit
