#include "JsonValueBuilder_p.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <utility>

namespace Foundation {

namespace {

namespace ondemand = simdjson::ondemand;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Eight ASCII digits as their number (little-endian loads), or false when one of them is no digit.
bool eightDigits(const char* at, std::uint64_t& number)
{
    std::uint64_t chunk;
    std::memcpy(&chunk, at, sizeof chunk);
    if (((chunk & 0xF0F0F0F0F0F0F0F0) | (((chunk + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4))
        != 0x3333333333333333)
        return false;
    chunk -= 0x3030303030303030;
    chunk = chunk * 10 + (chunk >> 8);
    number = ((chunk & 0x000000FF000000FF) * (100 + (1000000ULL << 32))
                 + ((chunk >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))
        >> 32;
    return true;
}

// simdjson leaves a number's grammar to whoever reads its token, so the token is checked here,
// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, while its digits are gathered in one pass.
Value numberFromToken(std::string_view token)
{
    const char* at = token.data();
    const char* end = at + token.size();
    while (end != at && isJsonSpace(end[-1]))
        --end;
    const std::string_view written(at, std::size_t(end - at));
    const bool negative = at != end && *at == '-';
    if (negative)
        ++at;
    // Wraps past 19 digits, where the written text is read instead.
    std::uint64_t mantissa = 0;
    std::size_t digits = 0;
    const auto takeDigits = [&] {
        const char* first = at;
        for (std::uint64_t eight = 0; end - at >= 8 && eightDigits(at, eight); at += 8)
            mantissa = mantissa * 100000000 + eight;
        for (; at != end && isDigit(*at); ++at)
            mantissa = mantissa * 10 + std::uint64_t(*at - '0');
        digits += std::size_t(at - first);
        return std::size_t(at - first);
    };
    const char* whole = at;
    const std::size_t wholeDigits = takeDigits();
    if (wholeDigits == 0 || (*whole == '0' && wholeDigits > 1))
        return {};
    constexpr std::size_t exactDigits = 19;
    if (at == end && digits <= exactDigits
        && mantissa <= (std::uint64_t(1) << 63) - (negative ? 0 : 1))
        return Value::integer(std::int64_t(negative ? 0 - mantissa : mantissa));
    long exponent = 0;
    if (at != end && *at == '.') {
        ++at;
        const std::size_t fractionDigits = takeDigits();
        if (fractionDigits == 0)
            return {};
        exponent = -long(fractionDigits);
    }
    if (at != end && (*at == 'e' || *at == 'E')) {
        ++at;
        const bool negativeExponent = at != end && *at == '-';
        if (at != end && (*at == '+' || *at == '-'))
            ++at;
        const char* first = at;
        long power = 0;
        for (; at != end && isDigit(*at); ++at)
            power = std::min(power * 10 + (*at - '0'), 100000L);
        if (at == first)
            return {};
        exponent += negativeExponent ? -power : power;
    }
    if (at != end)
        return {};
    if (digits > exactDigits) {
        const std::optional<Decimal> decimal = Decimal::fromText(written);
        return decimal ? Value::decimal(*decimal) : Value();
    }
    return Value::decimal(Decimal::fromParts(mantissa, int(exponent), negative));
}

// A scalar of the given type; absent when its token is malformed.
Value scalarValue(ondemand::value& json, ondemand::json_type type)
{
    switch (type) {
    case ondemand::json_type::number:
        return numberFromToken(json.raw_json_token());
    case ondemand::json_type::string: {
        std::string_view text;
        return json.get_string().get(text) ? Value() : Value(text);
    }
    case ondemand::json_type::boolean: {
        bool flag = false;
        return json.get_bool().get(flag) ? Value() : Value::boolean(flag);
    }
    case ondemand::json_type::null: {
        bool isNull = false;
        return json.is_null().get(isNull) || !isNull ? Value() : Value::null();
    }
    case ondemand::json_type::array:
    case ondemand::json_type::object:
        break;
    }
    return {};
}
// Builds a value in a slot known to be absent, which holds nothing to release first.
template <typename Make> void buildIn(Value& slot, Make make)
{
    ::new (static_cast<void*>(&slot)) Value(make());
}

template <typename Entry> Entry& pushSlot(std::vector<Entry>& scratch, std::size_t& count)
{
    if (count == scratch.size())
        scratch.resize(std::max<std::size_t>(64, scratch.size() * 2));
    return scratch[count++];
}

// The members a container collected on top of a scratch stack; taking them leaves their slots
// absent for the next container.
template <typename Entry>
std::span<Entry> takeFrom(std::vector<Entry>& scratch, std::size_t& count, std::size_t start)
{
    const std::span<Entry> taken(scratch.data() + start, count - start);
    count = start;
    return taken;
}

} // namespace

JsonValueBuilder::JsonValueBuilder()
{
    // simdjson counts the list around the text, and a level must stay below its limit; should
    // this allocation fail, open() keeps within the parser's default limit instead.
    const simdjson::error_code allocated
        = m_parser.allocate(simdjson::SIMDJSON_PADDING, maximumDepth + 2);
    static_cast<void>(allocated);
}

Value JsonValueBuilder::read(std::string_view text)
{
    // simdjson cannot walk a scalar document as a value: every text is read as the only element
    // of a list around it, which still refuses "1, 2" and "1] [2".
    copyPadded(text);
    // A large answer's containers share blocks of their own, which go when the answer goes;
    // its texts stay apart, so whatever keeps one keeps no block.
    std::optional<ValueArena> arena;
    if (text.size() >= arenaThreshold)
        m_arena = &arena.emplace();
    Value result;
    ondemand::document document;
    ondemand::value root;
    if (!m_parser.iterate(m_buffer.get(), text.size() + 2, m_capacity).get(document)
        && !document.get_value().get(root)) {
        Value wrapper;
        if (walk(root, wrapper) && wrapper.count() == 1
            && document.current_location().error() == simdjson::OUT_OF_BOUNDS)
            result = wrapper.at(0);
    }
    reset();
    m_arena = nullptr;
    return result;
}

void JsonValueBuilder::copyPadded(std::string_view text)
{
    const std::size_t length = text.size() + 2;
    if (m_capacity < length + simdjson::SIMDJSON_PADDING) {
        m_capacity = std::max(length + simdjson::SIMDJSON_PADDING, m_capacity * 2);
        m_buffer = std::make_unique_for_overwrite<char[]>(m_capacity);
    }
    char* buffer = m_buffer.get();
    buffer[0] = '[';
    std::memcpy(buffer + 1, text.data(), text.size());
    buffer[length - 1] = ']';
    std::memset(buffer + length, 0, simdjson::SIMDJSON_PADDING);
}

void JsonValueBuilder::reset()
{
    std::fill_n(m_elements.begin(), m_elementCount, Value());
    std::fill_n(m_entries.begin(), m_entryCount, DictionaryEntry());
    m_elementCount = 0;
    m_entryCount = 0;
    m_open.clear();
    m_keys.clear();
    m_keysByPosition.clear();
    m_objectCount = 0;
}

bool JsonValueBuilder::walk(ondemand::value root, Value& result)
{
    if (!begin(root, result))
        return false;
    while (!m_open.empty()) {
        ondemand::value child;
        switch (next(m_open.back(), child)) {
        case Step::Child:
            if (!begin(child, result))
                return false;
            break;
        case Step::End:
            close(result);
            break;
        case Step::Failed:
            return false;
        }
    }
    return true;
}

bool JsonValueBuilder::begin(ondemand::value json, Value& result)
{
    ondemand::json_type type;
    if (json.type().get(type))
        return false;
    if (type == ondemand::json_type::array || type == ondemand::json_type::object)
        return open(json, type == ondemand::json_type::object);
    Value& slot = destination(result);
    buildIn(slot, [&] { return scalarValue(json, type); });
    return !slot.isAbsent();
}

bool JsonValueBuilder::open(ondemand::value json, bool isDictionary)
{
    // The list around the text is one more level.
    if (m_open.size() > maximumDepth || m_open.size() + 1 >= m_parser.max_depth())
        return false;
    Container container;
    container.isDictionary = isDictionary;
    if (isDictionary) {
        ondemand::object object;
        if (json.get_object().get(object) || object.begin().get(container.members))
            return false;
        container.start = m_entryCount;
        container.serial = ++m_objectCount;
    } else {
        ondemand::array array;
        if (json.get_array().get(array) || array.begin().get(container.elements))
            return false;
        container.start = m_elementCount;
    }
    m_open.push_back(container);
    return true;
}

JsonValueBuilder::Step JsonValueBuilder::next(Container& container, ondemand::value& child)
{
    // As a range-for does: step past the member just read, then test for the end.
    const bool started = std::exchange(container.started, true);
    if (container.isDictionary) {
        auto& members = container.members;
        if (started)
            ++members;
        if (members == ondemand::object_iterator())
            return Step::End;
        ondemand::field field;
        if ((*members).get(field))
            return Step::Failed;
        container.key = repeatedKey(field.key(), container.position);
        if (container.key == nullptr) {
            std::string_view key;
            if (field.unescaped_key().get(key))
                return Step::Failed;
            container.key = &intern(key, container.position);
        }
        ++container.position;
        child = field.value();
        return Step::Child;
    }
    auto& elements = container.elements;
    if (started)
        ++elements;
    if (elements == ondemand::array_iterator())
        return Step::End;
    return (*elements).get(child) ? Step::Failed : Step::Child;
}

void JsonValueBuilder::close(Value& result)
{
    const Container& container = m_open.back();
    Value value = container.isDictionary
        ? Value::dictionaryMovingFrom(takeFrom(m_entries, m_entryCount, container.start), m_arena)
        : Value::listMovingFrom(takeFrom(m_elements, m_elementCount, container.start), m_arena);
    m_open.pop_back();
    destination(result) = std::move(value);
}

Value& JsonValueBuilder::destination(Value& result)
{
    if (m_open.empty())
        return result;
    Container& container = m_open.back();
    if (container.isDictionary)
        return entryFor(*container.key, container).value;
    return pushSlot(m_elements, m_elementCount);
}

DictionaryEntry& JsonValueBuilder::entryFor(Key& key, const Container& container)
{
    // Objects are numbered as they open, so a key last used by a later object was used inside
    // this one, which may or may not hold it as well; an earlier one means this object has not.
    std::size_t index = m_entryCount;
    if (key.object == container.serial) {
        index = key.index;
    } else if (key.object > container.serial) {
        for (std::size_t at = container.start; at != m_entryCount; ++at) {
            if (m_entries[at].key.textView().data() == key.view.data()) {
                index = at;
                break;
            }
        }
    }
    key.object = container.serial;
    key.index = index;
    if (index != m_entryCount) {
        m_entries[index].value = Value();
        return m_entries[index];
    }
    DictionaryEntry& entry = pushSlot(m_entries, m_entryCount);
    buildIn(entry.key, [&key] { return key.text; });
    return entry;
}

JsonValueBuilder::Key* JsonValueBuilder::repeatedKey(
    simdjson::ondemand::raw_json_string written, std::size_t position) const
{
    // The objects of a list mostly repeat the previous object's keys in the same order; a key
    // without quotes or backslashes is written as its text, so the written bytes can be compared.
    if (position >= m_keysByPosition.size())
        return nullptr;
    Key* recent = m_keysByPosition[position];
    if (!recent->plain)
        return nullptr;
    // The empty text has no storage: its null pointer must not reach a byte comparison, even of
    // no bytes. The written key is empty when its closing quote comes first.
    if (recent->view.empty())
        return written.raw()[0] == '"' ? recent : nullptr;
    return written.unsafe_is_equal(recent->view) ? recent : nullptr;
}

JsonValueBuilder::Key& JsonValueBuilder::intern(std::string_view text, std::size_t position)
{
    if (position < m_keysByPosition.size() && m_keysByPosition[position]->view == text)
        return *m_keysByPosition[position];
    if (position >= m_keysByPosition.size())
        m_keysByPosition.resize(position + 1);
    auto found = m_keys.find(text);
    if (found == m_keys.end()) {
        Value stored(text);
        const std::string_view view = stored.textView();
        const bool plain = view.find_first_of("\"\\") == std::string_view::npos;
        found = m_keys.emplace(view, Key { std::move(stored), view, plain }).first;
    }
    m_keysByPosition[position] = &found->second;
    return found->second;
}

} // namespace Foundation
