/*
 * Turns a tree of values into JSON text by recursion, appending to one string that writeJson owns.
 * append chooses the form by the value's kind; lists and dictionaries go through appendMembers,
 * which calls back into append for each member. A value without a JSON form makes append return
 * false, and each enclosing level passes that on, so writeJson drops the partly written text and
 * returns nothing.
 */
#include "Foundation/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace Foundation {

namespace {

void appendEscaped(std::string& out, std::string_view text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    out.push_back('"');
    // Start of the run not yet copied; characters that need no escape are appended a run at a
    // time. For a"b the loop copies a, writes the escaped quote and sets this to 2, and the append
    // after the loop copies b.
    std::size_t plain = 0;
    for (std::size_t at = 0; at != text.size(); ++at) {
        // Where char is signed, a byte above 127 would be negative and pass for a control
        // character; as unsigned, the bytes of UTF-8 sequences are copied unchanged.
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.substr(plain, at - plain));
        plain = at + 1;
        out.push_back('\\');
        switch (c) {
        case '"':
        case '\\':
            out.push_back(char(c));
            break;
        case '\n':
            out.push_back('n');
            break;
        case '\r':
            out.push_back('r');
            break;
        case '\t':
            out.push_back('t');
            break;
        case '\b':
            out.push_back('b');
            break;
        case '\f':
            out.push_back('f');
            break;
        default:
            out.append("u00");
            out.push_back(hexDigits[c >> 4]);
            out.push_back(hexDigits[c & 0xf]);
        }
    }
    out.append(text.substr(plain));
    out.push_back('"');
}

template <typename Number> void appendNumber(std::string& out, Number number)
{
    // A 64-bit integer takes at most 20 characters and a shortest double 24, so the conversion
    // cannot run out of room. No terminator is written; result.ptr marks the end.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

template <typename Members, typename AppendMember>
bool appendMembers(
    std::string& out, char open, char close, const Members& members, AppendMember appendMember)
{
    out.push_back(open);
    for (const auto& member : members) {
        // The first member is known by its address, so begin() must give references to stored
        // members, not temporaries.
        if (&member != &*members.begin())
            out.push_back(',');
        if (!appendMember(member))
            return false;
    }
    out.push_back(close);
    return true;
}

bool append(std::string& out, const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        out.append("null");
        return true;
    case Value::Kind::Boolean:
        out.append(value.boolValue() ? "true" : "false");
        return true;
    case Value::Kind::Integer:
        appendNumber(out, value.integerValue());
        return true;
    case Value::Kind::Real:
        // to_chars would spell these as inf or nan, which JSON does not have.
        if (!std::isfinite(value.doubleValue()))
            return false;
        appendNumber(out, value.doubleValue());
        return true;
    case Value::Kind::Decimal: {
        const Decimal decimal = value.decimalValue();
        if (decimal.isNotANumber())
            return false;
        out.append(decimal.text());
        return true;
    }
    case Value::Kind::Text:
        appendEscaped(out, value.textView());
        return true;
    case Value::Kind::List:
        return appendMembers(out, '[', ']', value.elements(),
            [&out](const Value& element) { return append(out, element); });
    case Value::Kind::Dictionary:
        return appendMembers(out, '{', '}', value.entries(), [&out](const DictionaryEntry& entry) {
            appendEscaped(out, entry.key.textView());
            out.push_back(':');
            return append(out, entry.value);
        });
    case Value::Kind::Absent:
    case Value::Kind::Data:
    case Value::Kind::Url:
    case Value::Kind::Date:
    case Value::Kind::Error:
        break;
    }
    return false;
}

} // namespace

std::optional<std::string> writeJson(const Value& value)
{
    std::string out;
    if (!append(out, value))
        return std::nullopt;
    return out;
}

} // namespace Foundation
