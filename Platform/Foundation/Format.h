#pragma once

#include "Foundation/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Foundation {

// One argument of a printf-style format; "%@" takes any value's text form.
class FormatArgument final {
public:
    FormatArgument(int value)
        : m_value(std::int64_t(value))
    {
    }
    FormatArgument(long value)
        : m_value(std::int64_t(value))
    {
    }
    FormatArgument(long long value)
        : m_value(std::int64_t(value))
    {
    }
    FormatArgument(unsigned value)
        : m_value(std::int64_t(value))
    {
    }
    FormatArgument(unsigned long value)
        : m_value(std::int64_t(value))
    {
    }
    FormatArgument(double value)
        : m_value(value)
    {
    }
    FormatArgument(float value)
        : m_value(double(value))
    {
    }
    FormatArgument(const char* value)
        : m_value(std::string(value))
    {
    }
    FormatArgument(std::string value)
        : m_value(std::move(value))
    {
    }
    FormatArgument(std::string_view value)
        : m_value(std::string(value))
    {
    }
    FormatArgument(const Value& value)
        : m_value(value)
    {
    }

    std::int64_t integer() const;
    double real() const;
    std::string text() const;

private:
    std::variant<std::int64_t, double, std::string, Value> m_value;
};

// "%.<decimals>f" of `value` exactly as the C library writes it in the C locale: rounded to the
// nearest, ties to even on the exact binary value; "inf", "-inf", "nan" and "-nan" for the others.
std::string fixedText(double value, int decimals);

// Fills a printf-style format ("%.2lf KB", "%d", "IP:%@:%@", "%%") with exactly the C library's
// digits, in the C locale. An argument is converted to what its conversion asks for; a missing
// argument reads as 0 or the empty text.
std::string formatText(std::string_view format, std::initializer_list<FormatArgument> arguments);

template <typename... Arguments>
std::string format(std::string_view pattern, const Arguments&... arguments)
{
    return formatText(pattern, { FormatArgument(arguments)... });
}

} // namespace Foundation
