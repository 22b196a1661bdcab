#pragma once

#include <simdjson.h>

#include <cstddef>

namespace Bench {

// simdjson's On-Demand parse of `padded` and a walk over every value as a reader must touch it:
// each key's and string's unescaped text, each number's token, each boolean and null. Returns the
// number of bytes touched, or -1 when simdjson refuses the text. The yardstick of every reader
// benchmark.
long long simdjsonWalk(simdjson::ondemand::parser& parser, const simdjson::padded_string& padded);

} // namespace Bench
