#pragma once

#include "Foundation/Value.h"

#include <optional>
#include <string>

namespace Foundation {

// Writes a value as compact JSON: dictionaries in their member order, lists, escaped texts,
// integers, booleans, null, decimals in plain notation and reals in their shortest round-trip
// form. Refuses (nothing) when the value or anything inside it has no JSON form: absent, data,
// URL, date and error values, a not-a-number decimal, a real that is not finite.
std::optional<std::string> writeJson(const Value& value);

} // namespace Foundation
