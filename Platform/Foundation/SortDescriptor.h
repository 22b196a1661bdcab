#pragma once

#include "Foundation/Value.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Foundation {

// One key of an ordering: objects are ordered by their values of `key`, ascending or descending,
// with the values' own comparison (numbers by value, texts by their bytes) or case-insensitively
// (caseInsensitiveCompare). An absent or null value reads as 0, or as the empty text when
// compared case-insensitively.
class SortDescriptor final {
public:
    enum class Comparison { Compare, CaseInsensitiveCompare };

    SortDescriptor(std::string key, bool ascending, Comparison comparison = Comparison::Compare);

    const std::string& key() const { return m_key; }
    bool ascending() const { return m_ascending; }
    Comparison comparison() const { return m_comparison; }

    // -1, 0 or 1: the order of two values of the key, in this descriptor's direction.
    int compareValues(const Value& a, const Value& b) const;

    // The order (indices into the columns) of objects whose values of each descriptor's key are
    // given by `columns`, one column per descriptor, each with one value per object; objects that
    // every descriptor finds equal keep their relative order.
    static std::vector<std::size_t> stableOrder(
        std::span<const SortDescriptor> descriptors, std::span<const std::vector<Value>> columns);

private:
    std::string m_key;
    bool m_ascending;
    Comparison m_comparison;
};

// Sorts `objects` in place by `descriptors`, the first one deciding first; each object gives the
// value of a key by `valueForKey(key)`. Objects that every descriptor finds equal keep their
// relative order. An empty pointer has no values.
template <class Object>
void sortUsingDescriptors(
    std::vector<std::shared_ptr<Object>>& objects, std::span<const SortDescriptor> descriptors)
{
    std::vector<std::vector<Value>> columns(descriptors.size());
    for (std::size_t d = 0; d < descriptors.size(); ++d) {
        columns[d].reserve(objects.size());
        for (const auto& object : objects)
            columns[d].push_back(object ? object->valueForKey(descriptors[d].key()) : Value());
    }
    const std::vector<std::size_t> order = SortDescriptor::stableOrder(descriptors, columns);
    if (std::is_sorted(order.begin(), order.end()))
        return;
    std::vector<std::shared_ptr<Object>> sorted;
    sorted.reserve(objects.size());
    for (const std::size_t index : order)
        sorted.push_back(std::move(objects[index]));
    objects.swap(sorted);
}

} // namespace Foundation
