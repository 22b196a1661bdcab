#pragma once

#include <cstddef>
#include <string_view>

namespace Foundation {

// A text's length as the platform counts it: in UTF-16 units of its UTF-8 form (a character
// beyond the basic plane counts two).
std::size_t utf16Length(std::string_view text);

} // namespace Foundation
