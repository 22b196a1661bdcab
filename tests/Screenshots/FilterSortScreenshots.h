#pragma once

#include <functional>
#include <string>

namespace UIKit {
class ViewController;
}

// Presents the filter and sort sheet over `presenter` with every filter offered, on its filter
// segment and, after "Size" and "Descending" were picked, on its sort segment, and hands each
// picture's name to `save`; true when every picture was saved.
bool saveFilterSortScreens(UIKit::ViewController& presenter, const std::function<void()>& settle,
    const std::function<bool(const std::string& name)>& save);
