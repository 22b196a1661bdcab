#pragma once

#include <string_view>

namespace Foundation::SystemLog {

// Writes one plain line, without level, to standard error and, where a system log runs, to it.
void write(std::string_view line);

} // namespace Foundation::SystemLog
