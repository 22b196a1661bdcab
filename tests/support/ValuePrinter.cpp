/*
 * Renders a Value as text for test messages, in the form GoogleTest finds through
 * argument-dependent lookup, so PrintTo has to stay in the namespace of Value. It switches on the
 * kind and calls itself for whatever a list, dictionary or error contains, while strings and raw
 * bytes go through printText. Most kinds without distinctive punctuation get a word in front, so a
 * URL and a text with the same characters print differently.
 */
#include "Foundation/Error.h"
#include "Foundation/Value.h"

#include <cstdio>
#include <ostream>
#include <string_view>

namespace Foundation {

namespace {

// Quoted, with quotes, backslashes and every byte outside printable ASCII escaped, so that a
// stray byte or a wrong encoding shows.
void printText(std::string_view text, std::ostream& out)
{
    out << '"';
    for (const char character : text) {
        // Where char is signed, byte 0xE9 would otherwise widen to a negative int, and the escape
        // below would be cut to \xff instead of \xe9.
        const auto byte = static_cast<unsigned char>(character);
        if (byte == '"' || byte == '\\') {
            out << '\\' << character;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Four characters and the terminating null: a newline becomes \x0a.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out << escaped;
        } else {
            out << character;
        }
    }
    out << '"';
}

} // namespace

void PrintTo(const Value& value, std::ostream* out)
{
    switch (value.kind()) {
    case Value::Kind::Absent:
        *out << "absent";
        return;
    case Value::Kind::Null:
        *out << "null";
        return;
    case Value::Kind::Text:
        printText(value.textView(), *out);
        return;
    case Value::Kind::Integer:
        *out << value.integerValue();
        return;
    case Value::Kind::Real:
        *out << "real " << value.text();
        return;
    case Value::Kind::Decimal:
        *out << "decimal " << value.text();
        return;
    case Value::Kind::Boolean:
        *out << (value.boolValue() ? "true" : "false");
        return;
    case Value::Kind::List: {
        *out << '[';
        // Empty until one element is printed, so an empty list gives [] and two integers give [1,
        // 2].
        const char* separator = "";
        for (const Value& element : value.elements()) {
            *out << separator;
            PrintTo(element, out);
            separator = ", ";
        }
        *out << ']';
        return;
    }
    case Value::Kind::Dictionary: {
        *out << '{';
        const char* separator = "";
        // Entries appear in the order entries() yields them; nothing is sorted here.
        for (const DictionaryEntry& entry : value.entries()) {
            *out << separator;
            PrintTo(entry.key, out);
            *out << ": ";
            PrintTo(entry.value, out);
            separator = ", ";
        }
        *out << '}';
        return;
    }
    case Value::Kind::Data:
        *out << "data ";
        printText(value.dataBytes(), *out);
        return;
    case Value::Kind::Url:
        *out << "url ";
        printText(value.textView(), *out);
        return;
    case Value::Kind::Date:
        *out << "date " << value.text();
        return;
    case Value::Kind::Error: {
        const Error& error = value.errorValue();
        *out << "error " << error.domain() << ' ' << error.code() << ' ';
        PrintTo(error.userInfo(), out);
        return;
    }
    }
}

} // namespace Foundation
