/*
 * Parses JSON by recursive descent and compares two values strictly. The whole text is checked as
 * UTF-8 first, so the parser can copy string bytes without validating them again. One cursor moves
 * forward through the text, and each successful parse leaves it just past what was read. An absent
 * Value signals failure, and every container passes it upward, so a single fault makes the whole
 * document absent.
 */
#include "support/PlainJsonReader.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

using Foundation::Value;

namespace {

bool continuation(unsigned char c)
{
    // Continuation bytes have the form 10xxxxxx.
    return (c & 0xC0) == 0x80;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool validUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        // These bounds apply to the second byte alone; some lead bytes narrow them below.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c < 0x80) {
            ++at;
            continue;
        }
        // C0 and C1 are left out because they could only spell values below 0x80 in two bytes, an
        // overlong form.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // After E0, a second byte below A0 would spell a value under 0x800, which fits in two
            // bytes. After ED, one above 9F would spell a surrogate, U+D800 or higher.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            // F0 needs at least 90 to reach U+10000, and F4 at most 8F to stay within U+10FFFF.
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // Keeps the reads below inside the text when a sequence is cut off at its end.
        if (text.size() - at < length)
            return false;
        const auto second = static_cast<unsigned char>(text[at + 1]);
        if (second < low || second > high)
            return false;
        for (std::size_t next = 2; next < length; ++next) {
            if (!continuation(static_cast<unsigned char>(text[at + next])))
                return false;
        }
        at += length;
    }
    return true;
}

// Spreads the bits over one to four bytes, six to each continuation byte. U+20AC takes the third
// branch: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

class Parser {
public:
    explicit Parser(std::string_view text)
        : m_text(text)
    {
    }

    Value document()
    {
        // The outermost value is level 1, so 1024 nested containers pass and the next one inside
        // them is refused.
        Value value = parseValue(1);
        skipSpace();
        // Anything but white space after the value makes the whole text invalid.
        return m_at == m_text.size() ? value : Value();
    }

private:
    static constexpr int maximumDepth = 1024;

    bool atEnd() const { return m_at >= m_text.size(); }
    // The zero returned at the end matches no token, which spares callers a separate check. A real
    // zero byte in the text looks the same, and no rule accepts that either.
    char peek() const { return atEnd() ? '\0' : m_text[m_at]; }

    void skipSpace()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_at;
    }

    bool take(char expected)
    {
        skipSpace();
        if (peek() != expected)
            return false;
        ++m_at;
        return true;
    }

    bool takeWord(std::string_view word)
    {
        // substr() clips at the end of the text, so a word cut short compares unequal. What
        // follows the word isn't checked here: "truex" yields true, then fails because no caller
        // accepts the x.
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    Value parseValue(int depth)
    {
        skipSpace();
        switch (peek()) {
        case '{':
            // Checked before descending, which bounds the recursion however deep the text nests.
            return depth > maximumDepth ? Value() : parseObject(depth);
        case '[':
            return depth > maximumDepth ? Value() : parseArray(depth);
        case '"': {
            const std::optional<std::string> text = parseString();
            return text ? Value(*text) : Value();
        }
        case 't':
            return takeWord("true") ? Value::boolean(true) : Value();
        case 'f':
            return takeWord("false") ? Value::boolean(false) : Value();
        case 'n':
            return takeWord("null") ? Value::null() : Value();
        default:
            return parseNumber();
        }
    }

    Value parseObject(int depth)
    {
        ++m_at;
        Value object = Value::dictionary();
        if (take('}'))
            return object;
        // A comma leads back to the demand for a key, so a trailing comma as in {"a":1,} is
        // refused.
        do {
            skipSpace();
            if (peek() != '"')
                return {};
            const std::optional<std::string> key = parseString();
            if (!key || !take(':'))
                return {};
            Value member = parseValue(depth + 1);
            if (member.isAbsent())
                return {};
            object.set(*key, std::move(member));
        } while (take(','));
        return take('}') ? object : Value();
    }

    Value parseArray(int depth)
    {
        ++m_at;
        Value array = Value::list();
        if (take(']'))
            return array;
        // After a comma an element must follow: in [1,] the bracket reaches parseNumber(), which
        // finds no digits.
        do {
            Value element = parseValue(depth + 1);
            if (element.isAbsent())
                return {};
            array.append(std::move(element));
        } while (take(','));
        return take(']') ? array : Value();
    }

    std::optional<std::uint32_t> hexQuad()
    {
        // The cursor never passes the end of the text, so this subtraction can't wrap around.
        if (m_text.size() - m_at < 4)
            return std::nullopt;
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            // Each digit pushes the earlier ones up by four bits: 20AC grows as 0x2, 0x20, 0x20A,
            // 0x20AC.
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= std::uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= std::uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= std::uint32_t(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return code;
    }

    std::optional<std::string> parseString()
    {
        ++m_at;
        std::string text;
        for (;;) {
            if (atEnd())
                return std::nullopt;
            const char c = m_text[m_at++];
            if (c == '"')
                return text;
            // Control characters must be written as escapes. The cast keeps bytes from 0x80 up
            // from counting as negative where char is signed.
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const char escaped = m_text[m_at++];
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                text += escaped;
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'u': {
                std::optional<std::uint32_t> code = hexQuad();
                // A low surrogate can't come first, since it has meaning only after a high one.
                if (!code || (*code >= 0xDC00 && *code <= 0xDFFF))
                    return std::nullopt;
                if (*code >= 0xD800 && *code <= 0xDBFF) {
                    // The other half must follow at once as a second escape.
                    if (!takeWord("\\u"))
                        return std::nullopt;
                    const std::optional<std::uint32_t> low = hexQuad();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF)
                        return std::nullopt;
                    // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200, which is 0x1F600.
                    code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                }
                appendUtf8(text, *code);
                break;
            }
            default:
                return std::nullopt;
            }
        }
    }

    // Also reached for any character that starts no other value and at the end of the text; both
    // fail for want of digits.
    Value parseNumber()
    {
        const std::size_t start = m_at;
        const auto digits = [this] {
            const std::size_t first = m_at;
            while (!atEnd() && peek() >= '0' && peek() <= '9')
                ++m_at;
            return m_at - first;
        };
        if (peek() == '-')
            ++m_at;
        const std::size_t whole = m_at;
        const std::size_t wholeDigits = digits();
        // Counted from behind the sign, so -01 is refused like 01, while a lone 0 passes.
        if (wholeDigits == 0 || (wholeDigits > 1 && m_text[whole] == '0'))
            return {};
        // The spelling decides the kind, not the value: 1.0 and 1e2 become decimals although they
        // are whole.
        bool integral = true;
        if (peek() == '.') {
            ++m_at;
            integral = false;
            if (digits() == 0)
                return {};
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_at;
            integral = false;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (digits() == 0)
                return {};
        }
        const std::string written(m_text.substr(start, m_at - start));
        // 9223372036854775807 stays an integer; one more makes std::stoll throw, and the number is
        // then read as a decimal.
        if (integral) {
            // Within 64 bits: std::stoll throws out_of_range beyond them.
            try {
                return Value::integer(std::stoll(written));
            } catch (const std::out_of_range&) {
            }
        }
        const std::optional<Foundation::Decimal> decimal = Foundation::Decimal::fromText(written);
        return decimal ? Value::decimal(*decimal) : Value();
    }

    // A view, so the caller's text must outlive the parser.
    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

Value plainReadJson(std::string_view text)
{
    if (!validUtf8(text))
        return {};
    return Parser(text).document();
}

bool identicalValues(const Value& left, const Value& right)
{
    // Tested first, because the accessors below are chosen by the left kind and used on both
    // sides.
    if (left.kind() != right.kind())
        return false;
    switch (left.kind()) {
    case Value::Kind::Text:
        return left.textView() == right.textView();
    case Value::Kind::Integer:
    case Value::Kind::Boolean:
        return left.integerValue() == right.integerValue();
    case Value::Kind::Decimal:
        return left.decimalValue() == right.decimalValue();
    case Value::Kind::List: {
        const auto a = left.elements();
        const auto b = right.elements();
        // Equal sizes keep the index valid for both lists.
        if (a.size() != b.size())
            return false;
        for (std::size_t at = 0; at < a.size(); ++at) {
            if (!identicalValues(a[at], b[at]))
                return false;
        }
        return true;
    }
    case Value::Kind::Dictionary: {
        const auto a = left.entries();
        const auto b = right.entries();
        if (a.size() != b.size())
            return false;
        // Entries are paired by position, so the same members in another order count as different.
        for (std::size_t at = 0; at < a.size(); ++at) {
            if (a[at].key.textView() != b[at].key.textView()
                || !identicalValues(a[at].value, b[at].value))
                return false;
        }
        return true;
    }
    default:
        return left == right;
    }
}
