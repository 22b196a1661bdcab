#pragma once

#include <string>
#include <string_view>

namespace Foundation {

// Unicode simple case folding of UTF-8 text, character by character and with no locale rules
// ("Émile" and "émile" fold alike, "ß" stays one character). Bytes that are not UTF-8 are kept.
std::string foldedCase(std::string text);
// The same folding of `text`, appended to `out`.
void appendFoldedCase(std::string_view text, std::string& out);

// The platform's case-insensitive comparison of two texts: -1, 0 or 1 by the code points of their
// folded forms.
int caseInsensitiveCompare(std::string_view a, std::string_view b);

} // namespace Foundation
