/*
 * Reads a number from the start of a text and ignores whatever follows it. Integers are
 * accumulated by hand with an overflow check, and intPrefix narrows that result. Real numbers are
 * first cut down to a candidate string, which the C library then parses.
 */
#include "Foundation/TextScanning.h"

#include "Foundation/CLocale.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace Foundation::TextScanning {

namespace {

std::size_t skipWhiteSpace(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

// What follows the white space, as far as a sign, digits, a point and an exponent go: no "inf",
// no hex.
std::string numberCandidate(std::string_view text)
{
    const std::size_t start = skipWhiteSpace(text);
    std::size_t end = start;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    // A sign counts only right after an exponent letter, so "12-3" yields "12". A leading sign is
    // already consumed, so text[end - 1] stays in range. The candidate may be malformed: from
    // "1.2.3" strtod_l reads just 1.2.
    while (end < text.size()
        && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'
            || text[end] == 'e' || text[end] == 'E'
            || ((text[end] == '-' || text[end] == '+')
                && (text[end - 1] == 'e' || text[end - 1] == 'E'))))
        ++end;
    return std::string(text.substr(start, end - start));
}

} // namespace

std::int64_t integerPrefix(std::string_view text)
{
    std::size_t at = skipWhiteSpace(text);
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    // Accumulate negatively so that the smallest 64-bit number is reachable.
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool overflow = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        // Division truncates toward zero, so this tests whether value * 10 - digit would pass the
        // minimum. After 922337203685477580, a digit 8 still fits, while a 9 overflows.
        if (value < (smallest + digit) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (overflow)
        return negative ? smallest : std::numeric_limits<std::int64_t>::max();
    if (negative)
        return value;
    // The minimum has no positive counterpart, so an unsigned "9223372036854775808" gives the
    // maximum instead of an overflowing negation.
    return value == smallest ? std::numeric_limits<std::int64_t>::max() : -value;
}

int intPrefix(std::string_view text)
{
    const std::int64_t value = integerPrefix(text);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

double doublePrefix(std::string_view text)
{
    // An empty candidate, as from "abc", parses as 0.
    return strtod_l(numberCandidate(text).c_str(), nullptr, cLocale());
}

float floatPrefix(std::string_view text)
{
    const float value = strtof_l(numberCandidate(text).c_str(), nullptr, cLocale());
    // Too large a number parses as infinity; copysign keeps its side, so "-1e50" gives the lowest
    // finite float.
    if (std::isinf(value))
        return std::copysign(std::numeric_limits<float>::max(), value);
    return value;
}

} // namespace Foundation::TextScanning
