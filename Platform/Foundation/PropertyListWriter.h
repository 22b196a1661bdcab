#pragma once

#include "Foundation/Coding.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Foundation {

// A property list built in memory, then written in the binary form ("bplist00") that the
// platform's archivers write and libplist and Python's plistlib read. A text is written whole,
// U+0000 and all: as ASCII when every character lies in U+0001 to U+007F, otherwise as UTF-16.
// The bytes are read back before they are handed out: a list that would not read back as it was
// built (or a text that is not UTF-8) gives nothing.
class PropertyListWriter final {
public:
    // An object of the list; objects are written in the order they were added.
    using Object = std::uint32_t;

    Object addText(std::string_view utf8);
    Object addInteger(std::int64_t value);
    Object addReal(double value);
    Object addBoolean(bool value);
    Object addUid(std::uint64_t value);
    Object addArray();
    Object addDictionary();
    void append(Object array, Object element);
    // Sets `key` of `dictionary`, replacing what it held under that key.
    void set(Object dictionary, std::string_view key, Object value);

    // The bytes of the list whose top object is `top`, or why there are none.
    ArchiveResult<std::string> write(Object top) const;

private:
    struct Uid {
        std::uint64_t value;
    };
    struct Array {
        std::vector<Object> elements;
    };
    struct Dictionary {
        std::vector<std::pair<Object, Object>> entries;
    };
    using Node = std::variant<std::string, std::int64_t, double, bool, Uid, Array, Dictionary>;

    Object add(Node node);
    // Whether libplist's node `node` holds what `object` holds.
    bool readsBackAs(void* node, Object object) const;

    std::vector<Node> m_nodes;
};

} // namespace Foundation
