#pragma once

#include "Foundation/Value.h"

#include <optional>
#include <string>

namespace Foundation {

// The whole file that a URL names: a file: URL (percent escapes decoded) or a plain path.
// Nothing for a file that cannot be read and, with one line in the system log, for any other
// scheme: handed-over files are always local.
std::optional<std::string> dataWithContentsOfURL(const Value& url);

} // namespace Foundation
