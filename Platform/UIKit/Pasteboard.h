#pragma once

#include <optional>
#include <string>

namespace UIKit {

// The desktop clipboard.
class Pasteboard final {
public:
    static Pasteboard& generalPasteboard();

    // None when the clipboard holds no text.
    std::optional<std::string> string() const;
    void setString(const std::string& text);

private:
    Pasteboard() = default;
};

} // namespace UIKit
