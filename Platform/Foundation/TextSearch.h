#pragma once

#include <string_view>

namespace Foundation::TextSearch {

// Whether `text` contains `searched`, both UTF-8, compared without regard to case (Unicode case
// folding of each character, no locale rules). An empty `searched` is found nowhere.
bool containsIgnoringCase(std::string_view text, std::string_view searched);

} // namespace Foundation::TextSearch
