#pragma once

#include <string>

namespace UIKit {

// The translation of `key` from the main string table (Resources/Localizable.strings, lines of
// "key" = "value";). Without one: `defaultValue` when it is not empty, else the key itself.
std::string localizedString(const std::string& key, const std::string& defaultValue = {});

} // namespace UIKit
