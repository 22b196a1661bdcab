#pragma once

#include "Foundation/Decimal.h"
#include "Foundation/ValueStorage.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Foundation {

class Error;

// One value of the kinds the daemon's answers and our own records carry: absent (no value at all),
// null, text, numbers (integer, real, exact decimal, boolean), list, dictionary, data, URL, date
// and error. A value is 16 bytes: scalars are held inline, everything else is shared, immutable
// storage (copying a value shares it; changing one copies first). Reading a missing key or index
// gives absent; absent reads as 0 and as the empty text.
//
// Values belong to one thread: the reference counts are not atomic.
class Value final {
public:
    enum class Kind : std::uint8_t {
        Absent,
        Null,
        Text,
        Integer,
        Real,
        Decimal,
        Boolean,
        List,
        Dictionary,
        Data,
        Url,
        Date,
        Error
    };

    constexpr Value() noexcept { }
    Value(const char* text);
    Value(std::string_view text);
    Value(const std::string& text);
    // Copies, moves and destruction are inline: building and dropping large answers is mostly
    // these.
    Value(const Value& other) noexcept
    {
        copyFields(other);
        if (m_counted)
            ++m_storage->references;
    }
    Value(Value&& other) noexcept
    {
        copyFields(other);
        other.m_kind = Kind::Absent;
        other.m_counted = false;
    }
    Value& operator=(const Value& other) noexcept
    {
        if (this != &other) {
            if (other.m_counted)
                ++other.m_storage->references;
            dropStorage();
            copyFields(other);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if (this != &other) {
            dropStorage();
            copyFields(other);
            other.m_kind = Kind::Absent;
            other.m_counted = false;
        }
        return *this;
    }
    ~Value() { dropStorage(); }

    static Value null();
    static Value integer(std::int64_t value);
    static Value real(double value);
    static Value decimal(const Decimal& value);
    static Value boolean(bool value);
    static Value list(std::vector<Value> elements = {});
    static Value dictionary(std::initializer_list<std::pair<std::string_view, Value>> entries = {});
    static Value dictionary(std::vector<DictionaryEntry> entries);
    // Containers that adopt the given members as they lie: their bytes move in, and the memory
    // they leave holds no value any more (to be neither read nor destroyed). With an arena, a
    // small container's memory comes from it.
    static Value dictionaryAdopting(
        std::span<DictionaryEntry> entries, ValueArena* arena = nullptr);
    static Value listAdopting(std::span<Value> elements, ValueArena* arena = nullptr);
    static Value data(std::string bytes);
    static Value url(std::string_view text);
    // Seconds since 1 January 1970.
    static Value date(double seconds);
    static Value error(Error error);

    Kind kind() const { return m_kind; }
    bool isAbsent() const { return m_kind == Kind::Absent; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isNumber() const;
    bool isInteger() const { return m_kind == Kind::Integer; }
    bool isReal() const { return m_kind == Kind::Real; }
    bool isDecimal() const { return m_kind == Kind::Decimal; }
    bool isBoolean() const { return m_kind == Kind::Boolean; }
    bool isList() const { return m_kind == Kind::List; }
    bool isDictionary() const { return m_kind == Kind::Dictionary; }
    bool isData() const { return m_kind == Kind::Data; }
    bool isUrl() const { return m_kind == Kind::Url; }
    bool isDate() const { return m_kind == Kind::Date; }
    bool isError() const { return m_kind == Kind::Error; }
    explicit operator bool() const { return !isAbsent(); }

    // Numbers give their value (a decimal or real truncated toward zero), texts the number they
    // begin with, everything else 0.
    std::int64_t integerValue() const;
    // The 32-bit reading: clamped to the 32-bit range.
    int intValue() const;
    double doubleValue() const;
    float floatValue() const { return float(doubleValue()); }
    bool boolValue() const { return integerValue() != 0 || doubleValue() != 0; }
    Decimal decimalValue() const;

    // The text form: a text itself; a number's plain digits ("1"/"0" for booleans); a URL's text;
    // the empty text for absent and null; a short description for the other kinds.
    std::string text() const;
    // The characters of a text or URL without copying; empty for every other kind.
    std::string_view textView() const;

    // Dictionaries: the value under `key`, absent when missing or when this is no dictionary.
    const Value& operator[](std::string_view key) const;
    // Sets or, with an absent value, removes a member; makes this a dictionary when it is absent.
    void set(std::string_view key, Value value);
    void remove(std::string_view key) { set(key, Value()); }
    std::span<const DictionaryEntry> entries() const;

    // Lists: the element at `index`, absent when out of range or when this is no list.
    const Value& at(std::size_t index) const;
    // Appends to a list; makes this a list when it is absent.
    void append(Value element);
    std::span<const Value> elements() const;

    // Elements of a list, members of a dictionary, bytes of data or text; 0 otherwise.
    std::size_t count() const;

    std::string_view dataBytes() const;
    double dateValue() const;
    const Error& errorValue() const;

    // Value equality: numbers compare by value whatever their kind, containers element by element.
    bool operator==(const Value& other) const;
    // Orders numbers by value and texts by their bytes; -1, 0 or 1.
    int compare(const Value& other) const;

    // The same storage (for identity tests of shared values).
    bool isSameObject(const Value& other) const;

private:
    explicit Value(Kind kind) noexcept
        : m_kind(kind)
    {
    }
    void copyFields(const Value& other) noexcept
    {
        m_kind = other.m_kind;
        m_storedDecimal = other.m_storedDecimal;
        m_negative = other.m_negative;
        m_counted = other.m_counted;
        m_exponent = other.m_exponent;
        m_integer = other.m_integer;
    }
    void dropStorage() noexcept
    {
        if (m_counted && --m_storage->references == 0)
            destroyStorage();
        m_counted = false;
    }
    void adoptStorage(ValueDetail::Storage* storage) noexcept
    {
        m_storage = storage;
        m_counted = true;
    }
    void destroyStorage() noexcept;
    // Makes the list or dictionary this value holds its own, with room for `extra` more members.
    void makeListWritable(std::size_t extra);
    void makeDictionaryWritable(std::size_t extra);
    static Value textOfKind(Kind kind, std::string_view text);

    Kind m_kind = Kind::Absent;
    bool m_storedDecimal = false;
    bool m_negative = false;
    // m_storage is a counted reference.
    bool m_counted = false;
    std::int16_t m_exponent = 0;
    union {
        std::int64_t m_integer = 0;
        double m_real;
        std::uint64_t m_mantissa;
        ValueDetail::Storage* m_storage;
    };
};

struct DictionaryEntry {
    Value key; // always a text
    Value value;
};

namespace ValueDetail {
inline constinit const Value absent;
} // namespace ValueDetail

inline Value Value::null()
{
    return Value(Kind::Null);
}

inline Value Value::integer(std::int64_t number)
{
    Value value(Kind::Integer);
    value.m_integer = number;
    return value;
}

inline Value Value::boolean(bool flag)
{
    Value value(Kind::Boolean);
    value.m_integer = flag ? 1 : 0;
    return value;
}

inline std::string_view Value::textView() const
{
    if ((m_kind != Kind::Text && m_kind != Kind::Url) || m_storage == nullptr)
        return {};
    const auto* storage = static_cast<const ValueDetail::TextStorage*>(m_storage);
    return std::string_view(storage->characters(), storage->size);
}

inline std::span<const DictionaryEntry> Value::entries() const
{
    if (m_kind != Kind::Dictionary)
        return {};
    return static_cast<const ValueDetail::ArrayStorage<DictionaryEntry>*>(m_storage)->span();
}

inline const Value& Value::operator[](std::string_view key) const
{
    for (const DictionaryEntry& entry : entries()) {
        if (entry.key.textView() == key)
            return entry.value;
    }
    return ValueDetail::absent;
}

inline std::span<const Value> Value::elements() const
{
    if (m_kind != Kind::List)
        return {};
    return static_cast<const ValueDetail::ArrayStorage<Value>*>(m_storage)->span();
}

inline const Value& Value::at(std::size_t index) const
{
    const auto list = elements();
    return index < list.size() ? list[index] : ValueDetail::absent;
}

// How a failing test shows a value (GoogleTest finds it by argument-dependent lookup): its kind
// and contents, texts quoted, e.g. {"id": 1, "ratio": decimal 0.5, "name": "a\xe9"}. Defined
// with the tests' support code, which every test links.
void PrintTo(const Value& value, std::ostream* out);

} // namespace Foundation
