#pragma once

#include <functional>
#include <string>

namespace UIKit {
class ViewController;
}

// Presents the add-torrent screen over `presenter`, in file mode with three sample servers and in
// link mode with a torrent link on the pasteboard, and hands each picture's name to `save` (which
// draws the window); true when every picture was saved.
bool saveAddFileScreens(UIKit::ViewController& presenter, const std::function<void()>& settle,
    const std::function<bool(const std::string& name)>& save);
