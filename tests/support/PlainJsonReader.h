#pragma once

#include "Foundation/Value.h"

#include <string_view>

// A JSON reader written as plainly as the grammar reads, byte by byte and by recursion, with
// readJson's rules (the same kinds, duplicate keys replacing in place, at most 1024 levels, absent
// for anything that is not exactly one JSON text in valid UTF-8). The yardstick readJson's fast
// paths are compared with.
Foundation::Value plainReadJson(std::string_view text);

// The same kinds with the same contents: texts byte for byte, numbers of the same kind and
// fields, containers member by member in order with the same keys. Value's own equality compares
// numbers by value and dictionaries in any order, which would let a changed result through.
bool identicalValues(const Foundation::Value& left, const Foundation::Value& right);
