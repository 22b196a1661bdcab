#pragma once

#include "Foundation/Value.h"

#include <string_view>

namespace Foundation {

// Reads one JSON text: objects become dictionaries (a later duplicate key replaces the earlier
// value in place), arrays lists, strings texts, true/false booleans, null the null value. A number
// written without fraction or exponent that fits 64 bits becomes an integer; every other number an
// exact decimal of its written digits. Any text that is not exactly one JSON value (malformed,
// truncated, trailing content, invalid UTF-8, nested deeper than 1024 levels) gives absent.
//
// Each thread keeps its parser and buffers between calls, so repeated reads allocate only the
// values they build.
Value readJson(std::string_view text);

} // namespace Foundation
