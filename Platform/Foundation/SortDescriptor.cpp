#include "Foundation/SortDescriptor.h"

#include "Foundation/CaseFolding.h"

#include <algorithm>
#include <numeric>

namespace Foundation {

namespace {

bool readsAsZero(const Value& value)
{
    return value.isAbsent() || value.isNull();
}

int compareByValue(const Value& a, const Value& b)
{
    static const Value zero = Value::integer(0);
    return (readsAsZero(a) ? zero : a).compare(readsAsZero(b) ? zero : b);
}

std::string textOf(const Value& value)
{
    return value.isText() ? std::string(value.textView()) : value.text();
}

int threeWay(int order)
{
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// A descriptor's column prepared once, so that a sort of many objects folds each text only once
// rather than at every comparison.
struct PreparedColumn {
    const SortDescriptor* descriptor;
    std::span<const Value> values;
    std::vector<std::string> folded;

    int compare(std::size_t a, std::size_t b) const
    {
        const int order
            = descriptor->comparison() == SortDescriptor::Comparison::CaseInsensitiveCompare
            ? threeWay(folded[a].compare(folded[b]))
            : compareByValue(values[a], values[b]);
        return descriptor->ascending() ? order : -order;
    }
};

} // namespace

SortDescriptor::SortDescriptor(std::string key, bool ascending, Comparison comparison)
    : m_key(std::move(key))
    , m_ascending(ascending)
    , m_comparison(comparison)
{
}

int SortDescriptor::compareValues(const Value& a, const Value& b) const
{
    const int order = m_comparison == Comparison::CaseInsensitiveCompare
        ? caseInsensitiveCompare(textOf(a), textOf(b))
        : compareByValue(a, b);
    return m_ascending ? order : -order;
}

std::vector<std::size_t> SortDescriptor::stableOrder(
    std::span<const SortDescriptor> descriptors, std::span<const std::vector<Value>> columns)
{
    const std::size_t count = columns.empty() ? 0 : columns.front().size();
    std::vector<PreparedColumn> prepared;
    prepared.reserve(descriptors.size());
    for (std::size_t d = 0; d < descriptors.size() && d < columns.size(); ++d) {
        PreparedColumn column { &descriptors[d], columns[d], {} };
        if (descriptors[d].comparison() == Comparison::CaseInsensitiveCompare) {
            column.folded.reserve(count);
            for (const Value& value : columns[d])
                column.folded.push_back(foldedCase(textOf(value)));
        }
        prepared.push_back(std::move(column));
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (const PreparedColumn& column : prepared) {
            if (const int result = column.compare(a, b))
                return result < 0;
        }
        return false;
    });
    return order;
}

} // namespace Foundation
