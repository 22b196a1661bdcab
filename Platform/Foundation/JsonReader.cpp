#include "Foundation/JsonReader.h"

#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Foundation {

namespace {

namespace ondemand = simdjson::ondemand;

constexpr std::size_t maximumDepth = simdjson::DEFAULT_MAX_DEPTH;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

const char* skipDigits(const char* at, const char* end)
{
    while (at != end && isDigit(*at))
        ++at;
    return at;
}

// simdjson leaves a number's grammar to whoever reads its token, so the token is checked here:
// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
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
    const char* digits = at;
    at = skipDigits(at, end);
    const std::size_t digitCount = std::size_t(at - digits);
    if (digitCount == 0 || (digits[0] == '0' && digitCount > 1))
        return {};
    if (at == end && digitCount <= 19) {
        std::uint64_t magnitude = 0;
        for (const char* digit = digits; digit != at; ++digit)
            magnitude = magnitude * 10 + std::uint64_t(*digit - '0');
        const std::uint64_t limit = (std::uint64_t(1) << 63) - (negative ? 0 : 1);
        if (magnitude <= limit)
            return Value::integer(std::int64_t(negative ? 0 - magnitude : magnitude));
    }
    if (at != end && *at == '.') {
        const char* fraction = ++at;
        at = skipDigits(at, end);
        if (at == fraction)
            return {};
    }
    if (at != end && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at != end && (*at == '+' || *at == '-'))
            ++at;
        const char* exponent = at;
        at = skipDigits(at, end);
        if (at == exponent)
            return {};
    }
    if (at != end)
        return {};
    const std::optional<Decimal> decimal = Decimal::fromText(written);
    return decimal ? Value::decimal(*decimal) : Value();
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

// Moves the entries a container collected on top of a scratch stack into a vector of its own.
template <typename Entry> std::vector<Entry> takeFrom(std::vector<Entry>& scratch, std::size_t start)
{
    std::vector<Entry> taken(std::make_move_iterator(scratch.begin() + std::ptrdiff_t(start)),
        std::make_move_iterator(scratch.end()));
    scratch.erase(scratch.begin() + std::ptrdiff_t(start), scratch.end());
    return taken;
}

// Builds values while walking one document, with a stack of open containers instead of recursion
// so that nesting is bounded by the depth limit, not by the thread's stack. Containers collect their
// members on shared scratch stacks so each gets a vector of exact size; object keys are interned
// for the document, so the same key in every object of a long list is one shared text.
class JsonValueBuilder final {
public:
    Value read(std::string_view text);

private:
    struct Key {
        Value text;
        // The last object that used this key (objects are numbered as they open) and where.
        std::size_t object = 0;
        std::size_t index = 0;
    };
    struct Container {
        ondemand::array_iterator elements;
        ondemand::object_iterator members;
        bool isDictionary = false;
        bool started = false;
        std::size_t start = 0; // first slot on the scratch stack
        std::size_t serial = 0;
        std::size_t position = 0;
        Key* key = nullptr; // of the member being read
    };

    enum class Step { Child, End, Failed };

    Value walk(ondemand::value root);
    bool begin(ondemand::value json, Value& result);
    bool open(ondemand::value json, bool isDictionary);
    Step next(Container& container, ondemand::value& child);
    void close(Value& result);
    void deliver(Value value, Value& result);
    Key& intern(std::string_view text, std::size_t position);
    void addEntry(Key& key, Value value, std::size_t start, std::size_t object);
    void copyPadded(std::string_view text);
    void reset();

    ondemand::parser m_parser;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::vector<Container> m_open;
    std::vector<Value> m_elements;
    std::vector<DictionaryEntry> m_entries;
    std::unordered_map<std::string_view, Key> m_keys;
    std::vector<Key*> m_keysByPosition;
    std::size_t m_objectCount = 0;
};

Value JsonValueBuilder::read(std::string_view text)
{
    // simdjson cannot walk a scalar document as a value: every text is read as the only element
    // of a list around it, which still refuses "1, 2" and "1] [2".
    copyPadded(text);
    Value result;
    ondemand::document document;
    ondemand::value root;
    if (!m_parser.iterate(m_buffer.get(), text.size() + 2, m_capacity).get(document)
        && !document.get_value().get(root)) {
        const Value wrapper = walk(root);
        if (wrapper.count() == 1 && document.current_location().error() == simdjson::OUT_OF_BOUNDS)
            result = wrapper.at(0);
    }
    reset();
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
    m_open.clear();
    m_elements.clear();
    m_entries.clear();
    m_keys.clear();
    m_keysByPosition.clear();
    m_objectCount = 0;
}

Value JsonValueBuilder::walk(ondemand::value root)
{
    Value result;
    if (!begin(root, result))
        return {};
    while (!m_open.empty()) {
        ondemand::value child;
        switch (next(m_open.back(), child)) {
        case Step::Child:
            if (!begin(child, result))
                return {};
            break;
        case Step::End:
            close(result);
            break;
        case Step::Failed:
            return {};
        }
    }
    return result;
}

bool JsonValueBuilder::begin(ondemand::value json, Value& result)
{
    ondemand::json_type type;
    if (json.type().get(type))
        return false;
    if (type == ondemand::json_type::array || type == ondemand::json_type::object)
        return open(json, type == ondemand::json_type::object);
    Value value = scalarValue(json, type);
    if (value.isAbsent())
        return false;
    deliver(std::move(value), result);
    return true;
}

bool JsonValueBuilder::open(ondemand::value json, bool isDictionary)
{
    // The list around the text is one more level.
    if (m_open.size() > maximumDepth)
        return false;
    Container container;
    container.isDictionary = isDictionary;
    if (isDictionary) {
        ondemand::object object;
        if (json.get_object().get(object) || object.begin().get(container.members))
            return false;
        container.start = m_entries.size();
        container.serial = ++m_objectCount;
    } else {
        ondemand::array array;
        if (json.get_array().get(array) || array.begin().get(container.elements))
            return false;
        container.start = m_elements.size();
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
        std::string_view key;
        if ((*members).get(field) || field.unescaped_key().get(key))
            return Step::Failed;
        container.key = &intern(key, container.position++);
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
    Value value = container.isDictionary ? Value::dictionary(takeFrom(m_entries, container.start))
                                         : Value::list(takeFrom(m_elements, container.start));
    m_open.pop_back();
    deliver(std::move(value), result);
}

void JsonValueBuilder::deliver(Value value, Value& result)
{
    if (m_open.empty()) {
        result = std::move(value);
        return;
    }
    Container& container = m_open.back();
    if (container.isDictionary)
        addEntry(*container.key, std::move(value), container.start, container.serial);
    else
        m_elements.push_back(std::move(value));
}

JsonValueBuilder::Key& JsonValueBuilder::intern(std::string_view text, std::size_t position)
{
    // The objects of a list mostly repeat the previous object's keys in the same order.
    if (position < m_keysByPosition.size()) {
        Key* recent = m_keysByPosition[position];
        if (recent->text.textView() == text)
            return *recent;
    } else {
        m_keysByPosition.resize(position + 1);
    }
    auto found = m_keys.find(text);
    if (found == m_keys.end()) {
        Value stored(text);
        const std::string_view storedText = stored.textView();
        found = m_keys.emplace(storedText, Key { std::move(stored) }).first;
    }
    m_keysByPosition[position] = &found->second;
    return found->second;
}

void JsonValueBuilder::addEntry(Key& key, Value value, std::size_t start, std::size_t object)
{
    // Objects are numbered as they open, so a key last used by a later object was used inside
    // this one, which may or may not hold it as well; an earlier one means this object has not.
    std::size_t index = m_entries.size();
    if (key.object == object) {
        index = key.index;
    } else if (key.object > object) {
        for (std::size_t at = start; at != m_entries.size(); ++at) {
            if (m_entries[at].key.textView().data() == key.text.textView().data()) {
                index = at;
                break;
            }
        }
    }
    key.object = object;
    key.index = index;
    if (index == m_entries.size())
        m_entries.push_back({ key.text, std::move(value) });
    else
        m_entries[index].value = std::move(value);
}

} // namespace

Value readJson(std::string_view text)
{
    thread_local JsonValueBuilder builder;
    return builder.read(text);
}

} // namespace Foundation
