#pragma once

#include <string_view>

namespace Foundation {

// A text's length as the platform counts it: UTF-16 code units of its UTF-8 bytes (a character
// beyond the basic plane counts 2).
int textLength(std::string_view text);

} // namespace Foundation
