#include "Foundation/Value.h"

#include "Foundation/Error.h"
#include "Foundation/TextScanning.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace Foundation {

struct Value::Storage {
    std::uint32_t references = 1;
};

// Characters follow the header in the same allocation.
struct Value::TextStorage : Storage {
    std::uint32_t size = 0;
    const char* characters() const { return reinterpret_cast<const char*>(this + 1); }
    char* characters() { return reinterpret_cast<char*>(this + 1); }
};

struct Value::ListStorage : Storage {
    std::vector<Value> elements;
};

struct Value::DictionaryStorage : Storage {
    std::vector<DictionaryEntry> entries;
};

struct Value::BytesStorage : Storage {
    std::string bytes;
};

struct Value::DecimalStorage : Storage {
    Decimal decimal;
};

struct Value::ErrorStorage : Storage {
    explicit ErrorStorage(Error value) : error(std::move(value)) { }
    Error error;
};

namespace {

const Value& absentValue()
{
    static const Value absent;
    return absent;
}

bool mantissaFitsInline(const Decimal& decimal)
{
    return decimal.mantissa() <= std::numeric_limits<std::uint64_t>::max();
}

template <typename T> int threeWay(const T& left, const T& right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

// Not-a-number sorts before every number and equals only itself, as exact decimals do.
int compareReals(double left, double right)
{
    if (std::isnan(left) || std::isnan(right))
        return int(std::isnan(right)) - int(std::isnan(left));
    return threeWay(left, right);
}

} // namespace

Value::Value(const char* text) : Value(std::string_view(text)) { }

Value::Value(const std::string& text) : Value(std::string_view(text)) { }

Value::Value(std::string_view text) : Value(textOfKind(Kind::Text, text)) { }

Value Value::textOfKind(Kind kind, std::string_view text)
{
    Value value(kind);
    value.m_storage = nullptr;
    if (text.empty())
        return value;
    void* memory = ::operator new(sizeof(TextStorage) + text.size());
    auto* storage = new (memory) TextStorage;
    storage->size = std::uint32_t(text.size());
    std::memcpy(storage->characters(), text.data(), text.size());
    value.m_storage = storage;
    return value;
}

Value::Value(const Value& other) noexcept
    : m_kind(other.m_kind)
    , m_storedDecimal(other.m_storedDecimal)
    , m_negative(other.m_negative)
    , m_exponent(other.m_exponent)
    , m_integer(other.m_integer)
{
    retain();
}

Value::Value(Value&& other) noexcept
    : m_kind(other.m_kind)
    , m_storedDecimal(other.m_storedDecimal)
    , m_negative(other.m_negative)
    , m_exponent(other.m_exponent)
    , m_integer(other.m_integer)
{
    other.m_kind = Kind::Absent;
    other.m_storedDecimal = false;
}

Value& Value::operator=(const Value& other) noexcept
{
    if (this != &other) {
        other.retain();
        release();
        m_kind = other.m_kind;
        m_storedDecimal = other.m_storedDecimal;
        m_negative = other.m_negative;
        m_exponent = other.m_exponent;
        m_integer = other.m_integer;
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other) {
        release();
        m_kind = other.m_kind;
        m_storedDecimal = other.m_storedDecimal;
        m_negative = other.m_negative;
        m_exponent = other.m_exponent;
        m_integer = other.m_integer;
        other.m_kind = Kind::Absent;
        other.m_storedDecimal = false;
    }
    return *this;
}

Value::~Value() { release(); }

bool Value::holdsStorage() const
{
    switch (m_kind) {
    case Kind::Text:
    case Kind::Url:
    case Kind::List:
    case Kind::Dictionary:
    case Kind::Data:
    case Kind::Error:
        return m_storage != nullptr;
    case Kind::Decimal:
        return m_storedDecimal;
    default:
        return false;
    }
}

void Value::retain() const noexcept
{
    if (holdsStorage())
        ++m_storage->references;
}

void Value::release() noexcept
{
    if (!holdsStorage() || --m_storage->references != 0)
        return;
    switch (m_kind) {
    case Kind::Text:
    case Kind::Url: {
        auto* storage = static_cast<TextStorage*>(m_storage);
        storage->~TextStorage();
        ::operator delete(storage);
        break;
    }
    case Kind::List:
        delete static_cast<ListStorage*>(m_storage);
        break;
    case Kind::Dictionary:
        delete static_cast<DictionaryStorage*>(m_storage);
        break;
    case Kind::Data:
        delete static_cast<BytesStorage*>(m_storage);
        break;
    case Kind::Error:
        delete static_cast<ErrorStorage*>(m_storage);
        break;
    case Kind::Decimal:
        delete static_cast<DecimalStorage*>(m_storage);
        break;
    default:
        break;
    }
    m_kind = Kind::Absent;
}

Value Value::null() { return Value(Kind::Null); }

Value Value::integer(std::int64_t number)
{
    Value value(Kind::Integer);
    value.m_integer = number;
    return value;
}

Value Value::real(double number)
{
    Value value(Kind::Real);
    value.m_real = number;
    return value;
}

Value Value::decimal(const Decimal& number)
{
    Value value(Kind::Decimal);
    if (mantissaFitsInline(number) && !number.isNotANumber()) {
        value.m_mantissa = std::uint64_t(number.mantissa());
        value.m_exponent = std::int16_t(number.exponent());
        value.m_negative = number.isNegative();
    } else {
        auto* storage = new DecimalStorage;
        storage->decimal = number;
        value.m_storage = storage;
        value.m_storedDecimal = true;
    }
    return value;
}

Value Value::boolean(bool flag)
{
    Value value(Kind::Boolean);
    value.m_integer = flag ? 1 : 0;
    return value;
}

Value Value::list(std::vector<Value> elements)
{
    Value value(Kind::List);
    auto* storage = new ListStorage;
    storage->elements = std::move(elements);
    value.m_storage = storage;
    return value;
}

Value Value::dictionary(std::initializer_list<std::pair<std::string_view, Value>> entries)
{
    Value value = dictionary(std::vector<DictionaryEntry>());
    for (const auto& [key, member] : entries)
        value.set(key, member);
    return value;
}

Value Value::dictionary(std::vector<DictionaryEntry> entries)
{
    Value value(Kind::Dictionary);
    auto* storage = new DictionaryStorage;
    storage->entries = std::move(entries);
    value.m_storage = storage;
    return value;
}

Value Value::data(std::string bytes)
{
    Value value(Kind::Data);
    auto* storage = new BytesStorage;
    storage->bytes = std::move(bytes);
    value.m_storage = storage;
    return value;
}

Value Value::url(std::string_view text) { return textOfKind(Kind::Url, text); }

Value Value::date(double seconds)
{
    Value value(Kind::Date);
    value.m_real = seconds;
    return value;
}

Value Value::error(Error error)
{
    Value value(Kind::Error);
    value.m_storage = new ErrorStorage(std::move(error));
    return value;
}

bool Value::isNumber() const
{
    return m_kind == Kind::Integer || m_kind == Kind::Real || m_kind == Kind::Decimal
        || m_kind == Kind::Boolean;
}

Decimal Value::decimalValue() const
{
    switch (m_kind) {
    case Kind::Decimal:
        if (m_storedDecimal)
            return static_cast<const DecimalStorage*>(m_storage)->decimal;
        return Decimal::fromParts(m_mantissa, m_exponent, m_negative);
    case Kind::Integer:
    case Kind::Boolean:
        return Decimal::fromInteger(m_integer);
    case Kind::Real: {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, m_real);
        return Decimal::fromText(std::string_view(buffer, std::size_t(result.ptr - buffer)))
            .value_or(Decimal::notANumber());
    }
    case Kind::Text:
        return Decimal::fromText(textView()).value_or(Decimal());
    default:
        return Decimal();
    }
}

std::int64_t Value::integerValue() const
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Boolean:
        return m_integer;
    case Kind::Real:
        if (std::isnan(m_real))
            return 0;
        if (m_real >= 9.2233720368547758e18)
            return std::numeric_limits<std::int64_t>::max();
        if (m_real <= -9.2233720368547758e18)
            return std::numeric_limits<std::int64_t>::min();
        return std::int64_t(m_real);
    case Kind::Decimal:
        return decimalValue().integerValue();
    case Kind::Text:
        return TextScanning::integerPrefix(textView());
    default:
        return 0;
    }
}

int Value::intValue() const
{
    const std::int64_t value = integerValue();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

double Value::doubleValue() const
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Boolean:
        return double(m_integer);
    case Kind::Real:
    case Kind::Date:
        return m_real;
    case Kind::Decimal:
        return decimalValue().doubleValue();
    case Kind::Text:
        return TextScanning::doublePrefix(textView());
    default:
        return 0;
    }
}

std::string_view Value::textView() const
{
    if ((m_kind != Kind::Text && m_kind != Kind::Url) || m_storage == nullptr)
        return {};
    const auto* storage = static_cast<const TextStorage*>(m_storage);
    return std::string_view(storage->characters(), storage->size);
}

std::string Value::text() const
{
    switch (m_kind) {
    case Kind::Text:
    case Kind::Url:
        return std::string(textView());
    case Kind::Integer:
    case Kind::Boolean:
        return std::to_string(m_integer);
    case Kind::Real: {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, m_real);
        return std::string(buffer, result.ptr);
    }
    case Kind::Decimal:
        return decimalValue().text();
    case Kind::Date:
        return std::to_string(m_real);
    case Kind::Data:
        return "<" + std::to_string(dataBytes().size()) + " bytes>";
    case Kind::Error:
        return errorValue().domain() + " " + std::to_string(errorValue().code()) + ": "
            + errorValue().localizedDescription();
    case Kind::List: {
        std::string result = "(";
        for (const Value& element : elements())
            result += (result.size() > 1 ? ", " : "") + element.text();
        return result + ")";
    }
    case Kind::Dictionary: {
        std::string result = "{";
        for (const DictionaryEntry& entry : entries())
            result += (result.size() > 1 ? "; " : "") + entry.key.text() + " = " + entry.value.text();
        return result + "}";
    }
    case Kind::Absent:
    case Kind::Null:
        break;
    }
    return {};
}

const Value& Value::operator[](std::string_view key) const
{
    for (const DictionaryEntry& entry : entries()) {
        if (entry.key.textView() == key)
            return entry.value;
    }
    return absentValue();
}

Value::DictionaryStorage& Value::mutableDictionary()
{
    if (m_kind != Kind::Dictionary)
        *this = dictionary(std::vector<DictionaryEntry>());
    if (m_storage->references > 1) {
        auto* copy = new DictionaryStorage;
        copy->entries = static_cast<DictionaryStorage*>(m_storage)->entries;
        release();
        m_kind = Kind::Dictionary;
        m_storage = copy;
    }
    return *static_cast<DictionaryStorage*>(m_storage);
}

void Value::set(std::string_view key, Value value)
{
    auto& members = mutableDictionary().entries;
    for (auto entry = members.begin(); entry != members.end(); ++entry) {
        if (entry->key.textView() == key) {
            if (value.isAbsent())
                members.erase(entry);
            else
                entry->value = std::move(value);
            return;
        }
    }
    if (!value.isAbsent())
        members.push_back({ Value(key), std::move(value) });
}

std::span<const DictionaryEntry> Value::entries() const
{
    if (m_kind != Kind::Dictionary)
        return {};
    return static_cast<const DictionaryStorage*>(m_storage)->entries;
}

const Value& Value::at(std::size_t index) const
{
    const auto list = elements();
    return index < list.size() ? list[index] : absentValue();
}

Value::ListStorage& Value::mutableList()
{
    if (m_kind != Kind::List)
        *this = list();
    if (m_storage->references > 1) {
        auto* copy = new ListStorage;
        copy->elements = static_cast<ListStorage*>(m_storage)->elements;
        release();
        m_kind = Kind::List;
        m_storage = copy;
    }
    return *static_cast<ListStorage*>(m_storage);
}

void Value::append(Value element) { mutableList().elements.push_back(std::move(element)); }

std::span<const Value> Value::elements() const
{
    if (m_kind != Kind::List)
        return {};
    return static_cast<const ListStorage*>(m_storage)->elements;
}

std::size_t Value::count() const
{
    switch (m_kind) {
    case Kind::List:
        return elements().size();
    case Kind::Dictionary:
        return entries().size();
    case Kind::Data:
        return dataBytes().size();
    case Kind::Text:
    case Kind::Url:
        return textView().size();
    default:
        return 0;
    }
}

std::string_view Value::dataBytes() const
{
    if (m_kind != Kind::Data)
        return {};
    return static_cast<const BytesStorage*>(m_storage)->bytes;
}

double Value::dateValue() const { return m_kind == Kind::Date ? m_real : 0; }

const Error& Value::errorValue() const
{
    static const Error noError("", 0);
    if (m_kind != Kind::Error)
        return noError;
    return static_cast<const ErrorStorage*>(m_storage)->error;
}

int Value::compare(const Value& other) const
{
    if (isNumber() && other.isNumber()) {
        const bool whole = m_kind == Kind::Integer || m_kind == Kind::Boolean;
        const bool otherWhole = other.m_kind == Kind::Integer || other.m_kind == Kind::Boolean;
        if (whole && otherWhole)
            return threeWay(m_integer, other.m_integer);
        if (m_kind != Kind::Real && other.m_kind != Kind::Real)
            return decimalValue().compare(other.decimalValue());
        return compareReals(doubleValue(), other.doubleValue());
    }
    if ((isText() || isUrl()) && (other.isText() || other.isUrl())) {
        const int order = textView().compare(other.textView());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    return threeWay(int(m_kind), int(other.m_kind));
}

bool Value::operator==(const Value& other) const
{
    if (isNumber() && other.isNumber())
        return compare(other) == 0;
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Text:
    case Kind::Url:
        return textView() == other.textView();
    case Kind::List: {
        const auto left = elements();
        const auto right = other.elements();
        return std::equal(left.begin(), left.end(), right.begin(), right.end());
    }
    case Kind::Dictionary:
        if (count() != other.count())
            return false;
        for (const DictionaryEntry& entry : entries()) {
            if (!(other[entry.key.textView()] == entry.value))
                return false;
        }
        return true;
    case Kind::Data:
        return dataBytes() == other.dataBytes();
    case Kind::Date:
        return m_real == other.m_real;
    case Kind::Error:
        return errorValue() == other.errorValue();
    default:
        return true;
    }
}

bool Value::isSameObject(const Value& other) const
{
    return m_kind == other.m_kind && holdsStorage() && m_storage == other.m_storage;
}

} // namespace Foundation
