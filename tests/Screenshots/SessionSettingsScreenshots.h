#pragma once

#include <functional>
#include <string>

namespace UIKit {
class ViewController;
}

// Presents the session settings screen over `presenter`, first waiting for the daemon's answer
// and then with a sample answer's nine rows (top and scrolled to the end), and hands each
// picture's name to `save` (which draws the window); true when every picture was saved.
bool saveSessionSettingsScreens(UIKit::ViewController& presenter,
    const std::function<void()>& settle, const std::function<bool(const std::string& name)>& save);
