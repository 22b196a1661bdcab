#pragma once

#include <cstdint>
#include <string_view>

namespace Foundation::TextScanning {

// The integer a text begins with: leading white space, an optional sign, then digits; clamped to
// the 64-bit range; 0 when the text does not begin that way.
std::int64_t integerPrefix(std::string_view text);
// The same, clamped to the 32-bit range.
int intPrefix(std::string_view text);
// The real number a text begins with (white space, sign, digits, fraction, exponent), read in the
// C locale whatever the user's locale; 0 when the text does not begin with one.
double doublePrefix(std::string_view text);
// The same read as a single-precision number, clamped to the finite single-precision range.
float floatPrefix(std::string_view text);

} // namespace Foundation::TextScanning
