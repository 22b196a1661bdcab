#pragma once

#include <functional>
#include <string>

namespace UIKit {
class ViewController;
}

// Presents the server form over `presenter`, new and editing a sample record, and hands each
// picture's name to `save` (which draws the window); true when every picture was saved.
bool saveServerFormScreens(UIKit::ViewController& presenter, const std::function<void()>& settle,
    const std::function<bool(const std::string& name)>& save);
