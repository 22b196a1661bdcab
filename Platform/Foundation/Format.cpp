/*
 * Turns a printf-style pattern and typed arguments into text. formatText copies the plain text,
 * cuts each conversion into its flags, width and precision and its letter, and lets the letter
 * decide whether the next argument is read as integer, real or text. It then rebuilds the
 * conversion with a length that fits the converted argument and passes it to snprintf, so the
 * length written in the pattern has no effect. A plain precision with "f" takes the shorter way
 * through fixedText.
 */
#include "Foundation/Format.h"

#include "Foundation/CLocale.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Foundation {

std::int64_t FormatArgument::integer() const
{
    if (const auto* number = std::get_if<std::int64_t>(&m_value))
        return *number;
    // The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
    if (const auto* number = std::get_if<double>(&m_value))
        return std::int64_t(*number);
    if (const auto* value = std::get_if<Value>(&m_value))
        return value->integerValue();
    // The string is the only alternative left here, so std::get cannot throw.
    return Value(std::get<std::string>(m_value)).integerValue();
}

double FormatArgument::real() const
{
    if (const auto* number = std::get_if<std::int64_t>(&m_value))
        return double(*number);
    if (const auto* number = std::get_if<double>(&m_value))
        return *number;
    if (const auto* value = std::get_if<Value>(&m_value))
        return value->doubleValue();
    return Value(std::get<std::string>(m_value)).doubleValue();
}

std::string FormatArgument::text() const
{
    if (const auto* text = std::get_if<std::string>(&m_value))
        return *text;
    if (const auto* value = std::get_if<Value>(&m_value))
        return value->text();
    if (const auto* number = std::get_if<std::int64_t>(&m_value))
        return std::to_string(*number);
    return Value::real(std::get<double>(m_value)).text();
}

namespace {

// Runs snprintf in the C locale, whatever the process's locale is.
template <typename T> std::string printOne(const std::string& conversion, T argument)
{
    // uselocale changes the calling thread only, and the previous locale is put back before
    // returning.
    const locale_t previous = uselocale(cLocale());
    // The first call only measures; the second writes into a buffer with one more byte for the
    // closing zero. A negative length means failure and gives an empty text.
    const int length = std::snprintf(nullptr, 0, conversion.c_str(), argument);
    std::vector<char> buffer(std::size_t(length > 0 ? length : 0) + 1);
    std::snprintf(buffer.data(), buffer.size(), conversion.c_str(), argument);
    uselocale(previous);
    return std::string(buffer.data(), std::size_t(length > 0 ? length : 0));
}

constexpr std::string_view flagCharacters = "-+ #0'";
constexpr std::string_view lengthCharacters = "hlLqjzt";

} // namespace

std::string fixedText(double value, int decimals)
{
    // The longest is the largest double: 309 digits before the point.
    char buffer[330 + 64];
    // Sign, 309 digits, point and 64 decimals make 375 characters, which fit the buffer. Other
    // precisions are left to snprintf, which sizes its own.
    if (decimals >= 0 && decimals <= 64) {
        const auto result = std::to_chars(
            buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        if (result.ec == std::errc())
            return std::string(buffer, result.ptr);
    }
    return printOne("%." + std::to_string(decimals) + "f", value);
}

std::string formatText(std::string_view format, std::initializer_list<FormatArgument> arguments)
{
    const FormatArgument noArgument(std::string {});
    auto next = arguments.begin();
    // Arguments are used up strictly in order, and only by conversions that call this, so "%%" and
    // unknown letters leave the next argument for the conversion after them.
    auto take
        = [&]() -> const FormatArgument& { return next == arguments.end() ? noArgument : *next++; };

    std::string result;
    std::size_t at = 0;
    while (at < format.size()) {
        const std::size_t percent = format.find('%', at);
        // Without a further "%" the count is larger than what remains, and substr cuts it to the
        // rest of the format.
        result.append(format.substr(at, percent - at));
        if (percent == std::string_view::npos)
            break;
        std::size_t end = percent + 1;
        while (end < format.size() && flagCharacters.find(format[end]) != std::string_view::npos)
            ++end;
        while (end < format.size()
            && (std::isdigit(static_cast<unsigned char>(format[end])) || format[end] == '.'))
            ++end;
        const std::size_t lengthStart = end;
        while (end < format.size() && lengthCharacters.find(format[end]) != std::string_view::npos)
            ++end;
        // The format ends inside a conversion, so "50%" stays "50%" and no argument is taken.
        if (end >= format.size()) {
            result.append(format.substr(percent));
            break;
        }
        const char conversion = format[end];
        // Flags, width and precision as written; the length is ours, to match the argument.
        const std::string written(format.substr(percent, lengthStart - percent));
        switch (conversion) {
        case '%':
            result.push_back('%');
            break;
        case '@':
            // The temporary text lives until the whole statement ends, so its pointer stays valid
            // throughout printOne.
            result += printOne(written + "s", take().text().c_str());
            break;
        case 's':
            result += printOne(written + "s", take().text().c_str());
            break;
        case 'd':
        case 'i':
            // "%hd" with 70000 prints 70000, as the "h" is dropped and the full 64 bits are
            // passed.
            result += printOne(written + "lld", static_cast<long long>(take().integer()));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            // A negative integer wraps to 64 bits: -1 with "%x" gives sixteen "f" digits.
            result += printOne(
                written + "ll" + conversion, static_cast<unsigned long long>(take().integer()));
            break;
        case 'c':
            result += printOne(written + "c", static_cast<int>(take().integer()));
            break;
        case 'f':
            // A precision alone, the common case, goes the quicker way.
            if (written.size() > 2 && written.size() <= 4 && written[1] == '.'
                && written.find_first_not_of("0123456789", 2) == std::string::npos) {
                // "%.2lf" arrives here as "%.2" and calls fixedText with 2. The size limits leave
                // one or two digits, so stoi has something to read and cannot overflow; "%.f" and
                // "%8.2f" go to snprintf below.
                result += fixedText(take().real(), std::stoi(written.substr(2)));
                break;
            }
            result += printOne(written + conversion, take().real());
            break;
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            result += printOne(written + conversion, take().real());
            break;
        default:
            // Not a conversion we know: keep the text as written.
            result.append(format.substr(percent, end + 1 - percent));
            break;
        }
        // Scanning resumes after the letter. For "%*d" the default case copies "%*", and the "d"
        // follows as plain text.
        at = end + 1;
    }
    return result;
}

} // namespace Foundation
