#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Foundation::Base64 {

// The standard encoding (RFC 4648 alphabet, "=" padding) as one line of text.
std::string encode(std::string_view bytes);
// Gives nothing for text that is not standard Base64.
std::optional<std::string> decode(std::string_view text);

} // namespace Foundation::Base64
