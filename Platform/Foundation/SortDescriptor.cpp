#include "Foundation/SortDescriptor.h"

#include "Foundation/CaseFolding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// The first eight bytes of a text, most significant first, zeros after its end: texts in byte
// order have prefixes in the same order or equal ones.
std::uint64_t bytePrefix(std::string_view text)
{
    unsigned char bytes[8] = {};
    std::memcpy(bytes, text.data(), std::min<std::size_t>(text.size(), 8));
    std::uint64_t prefix = 0;
    for (const unsigned char byte : bytes)
        prefix = (prefix << 8) | byte;
    return prefix;
}

// A double's order as an unsigned integer: not-a-number first (as the values' own comparison
// has it), both zeros alike.
std::uint64_t numberPrefix(double number)
{
    if (std::isnan(number))
        return 0;
    const auto bits = std::bit_cast<std::uint64_t>(number == 0 ? 0.0 : number);
    return bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
}

// One descriptor's keys for every object, made once before sorting. Each object gets a 64-bit
// prefix in the descriptor's direction (equal prefixes decide nothing, different ones decide
// alone); the full keys settle equal prefixes. Texts compared case-insensitively are folded once
// into one buffer, ASCII by a table and the rest by the Unicode folding; a column of numbers
// takes its prefixes from their double values, which keep the order of the exact values.
class PreparedColumn {
public:
    PreparedColumn(const SortDescriptor& descriptor, std::span<const Value> values)
        : m_values(values)
        , m_ascending(descriptor.ascending())
        , m_folded(descriptor.comparison() == SortDescriptor::Comparison::CaseInsensitiveCompare)
    {
        m_prefixes.reserve(values.size());
        if (m_folded) {
            foldAll();
            return;
        }
        const bool numbers = std::all_of(values.begin(), values.end(),
            [](const Value& value) { return value.isNumber() || readsAsZero(value); });
        for (const Value& value : values)
            m_prefixes.push_back(directed(numbers ? numberPrefix(value.doubleValue()) : 0));
    }

    std::uint64_t prefix(std::size_t index) const { return m_prefixes[index]; }

    // The full order of two objects, in the descriptor's direction.
    int compare(std::size_t a, std::size_t b) const
    {
        int order = 0;
        if (m_folded) {
            const std::string_view left = foldedText(a);
            const std::string_view right = foldedText(b);
            order = threeWay(left.compare(right));
        } else {
            order = compareByValue(m_values[a], m_values[b]);
        }
        return m_ascending ? order : -order;
    }

private:
    std::uint64_t directed(std::uint64_t prefix) const { return m_ascending ? prefix : ~prefix; }

    std::string_view foldedText(std::size_t index) const
    {
        return std::string_view(m_buffer).substr(
            m_starts[index], m_starts[index + 1] - m_starts[index]);
    }

    void foldAll()
    {
        m_starts.reserve(m_values.size() + 1);
        m_starts.push_back(0);
        std::size_t bytes = 0;
        for (const Value& value : m_values)
            bytes += value.textView().size();
        m_buffer.reserve(bytes);
        for (const Value& value : m_values) {
            const std::size_t start = m_buffer.size();
            appendFoldedCase(value.isText() ? value.textView() : textOf(value), m_buffer);
            m_starts.push_back(m_buffer.size());
            m_prefixes.push_back(directed(bytePrefix(std::string_view(m_buffer).substr(start))));
        }
    }

    std::span<const Value> m_values;
    bool m_ascending;
    bool m_folded;
    std::vector<std::uint64_t> m_prefixes;
    std::string m_buffer;
    std::vector<std::size_t> m_starts;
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
    for (std::size_t d = 0; d < descriptors.size() && d < columns.size(); ++d)
        prepared.emplace_back(descriptors[d], columns[d]);

    // The first descriptor's prefixes beside the objects' places, in one array; the place
    // settles whatever every descriptor finds equal, which makes the order stable.
    struct Entry {
        std::uint64_t prefix;
        std::size_t index;
    };
    std::vector<Entry> entries(count);
    for (std::size_t index = 0; index < count; ++index)
        entries[index] = { prepared.empty() ? 0 : prepared.front().prefix(index), index };
    const auto before = [&prepared](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        for (const PreparedColumn& column : prepared) {
            if (const int order = column.compare(a.index, b.index))
                return order < 0;
        }
        return a.index < b.index;
    };
    // A list sorted before and not changed since costs one pass.
    if (!std::is_sorted(entries.begin(), entries.end(), before))
        std::sort(entries.begin(), entries.end(), before);
    std::vector<std::size_t> order(count);
    for (std::size_t at = 0; at < count; ++at)
        order[at] = entries[at].index;
    return order;
}

} // namespace Foundation
