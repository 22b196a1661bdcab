#pragma once

#include <functional>
#include <string>

namespace UIKit {
class NavigationController;
}

// Pushes the torrent details screen onto `navigation` for a sample downloading torrent, draws it
// at the top, scrolled to the transfer totals and down to the limits, and hands each picture's name
// to `save` (which draws the window); the screen is popped and the toolbar hidden again after. True
// when every picture was saved.
bool saveFileDetailsScreens(UIKit::NavigationController& navigation,
    const std::function<void()>& settle, const std::function<bool(const std::string& name)>& save);
