#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace UIKit {
class ViewController;
}

// The passwords of the sample record: no picture may hold them in any form.
inline constexpr std::string_view kScreenshotPassword = "Screenshot-Pw-7Kq2Rz";
inline constexpr std::string_view kScreenshotSslPassword = "Screenshot-Tls-4Mv9Wd";

// Presents the server form over `presenter`, new and editing a sample record, and hands each
// picture's name to `save` (which draws the window); true when every picture was saved.
bool saveServerFormScreens(UIKit::ViewController& presenter, const std::function<void()>& settle,
    const std::function<bool(const std::string& name)>& save);
