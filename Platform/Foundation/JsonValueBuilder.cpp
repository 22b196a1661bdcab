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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// A token runs up to the next one; whitespace before that is no part of it.
const char* tokenEnd(const char* token, const char* next)
{
    while (next != token && isJsonSpace(next[-1]))
        --next;
    return next;
}

// Both lie in the buffer with zeros after the text, so whole words may be read past their ends
// (little-endian, as the digits above).
bool sameBytes(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    const char* a = left.data();
    const char* b = right.data();
    std::size_t size = left.size();
    std::uint64_t first;
    std::uint64_t second;
    for (; size >= 8; size -= 8, a += 8, b += 8) {
        std::memcpy(&first, a, 8);
        std::memcpy(&second, b, 8);
        if (first != second)
            return false;
    }
    if (size == 0)
        return true;
    std::memcpy(&first, a, 8);
    std::memcpy(&second, b, 8);
    return ((first ^ second) & (~std::uint64_t(0) >> (64 - 8 * size))) == 0;
}

bool isToken(const char* token, const char* end, std::string_view expected)
{
    return std::string_view(token, std::size_t(end - token)) == expected;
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
Value numberFromToken(const char* at, const char* end)
{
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
    if (simdjson::get_active_implementation()->create_dom_parser_implementation(
            0, maximumDepth, m_scanner)
        != simdjson::SUCCESS)
        throw std::bad_alloc();
}

Value JsonValueBuilder::read(std::string_view text)
{
    // A large answer's containers share blocks of their own, which go when the answer goes;
    // its texts stay apart, so whatever keeps one keeps no block.
    std::optional<ValueArena> arena;
    if (text.size() >= arenaThreshold)
        m_arena = &arena.emplace();
    Value result;
    if (prepare(text) && !walk(result))
        result = Value();
    reset();
    m_arena = nullptr;
    return result;
}

bool JsonValueBuilder::prepare(std::string_view text)
{
    if (text.size() > simdjson::SIMDJSON_MAXSIZE_BYTES)
        return false;
    // Zeros after the text: simdjson reads ahead in whole blocks, and a token past the last one
    // starts with a character that begins nothing.
    const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    if (m_capacity < needed) {
        m_capacity = std::max(needed, m_capacity * 2);
        m_buffer = std::make_unique_for_overwrite<char[]>(m_capacity);
    }
    std::memcpy(m_buffer.get(), text.data(), text.size());
    std::memset(m_buffer.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    m_length = text.size();
    if (m_scanner->capacity() < text.size() && m_scanner->set_capacity(text.size()))
        throw std::bad_alloc();
    return m_scanner->stage1(reinterpret_cast<const std::uint8_t*>(m_buffer.get()), text.size(),
               simdjson::stage1_mode::regular)
        == simdjson::SUCCESS;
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

bool JsonValueBuilder::walk(Value& result)
{
    const char* const text = m_buffer.get();
    std::uint32_t* const positions = m_scanner->structural_indexes.get();
    const std::uint32_t count = m_scanner->n_structural_indexes;
    // Past the last token is the zero after the text.
    positions[count] = std::uint32_t(m_length);
    enum class Expect { Value, Member, Separator };
    Expect expect = Expect::Value;
    std::uint32_t at = 0;
    for (;;) {
        const char* const token = text + positions[at];
        switch (expect) {
        case Expect::Member: {
            Container& container = m_open.back();
            if (*token != '"')
                return false;
            const char* const next = text + positions[at + 1];
            container.key = readKey(token, next, container.position++);
            if (container.key == nullptr || *next != ':')
                return false;
            at += 2;
            expect = Expect::Value;
            continue;
        }
        case Expect::Separator: {
            if (m_open.empty())
                return at == count;
            const bool isDictionary = m_open.back().isDictionary;
            ++at;
            if (*token == ',')
                expect = isDictionary ? Expect::Member : Expect::Value;
            else if (*token == (isDictionary ? '}' : ']'))
                close(result);
            else
                return false;
            continue;
        }
        case Expect::Value:
            break;
        }
        // Only a token has a next one.
        const char* const next = *token == 0 ? token : text + positions[at + 1];
        switch (*token) {
        case '{':
        case '[': {
            if (m_open.size() == maximumDepth)
                return false;
            Container container;
            container.isDictionary = *token == '{';
            container.start = container.isDictionary ? m_entryCount : m_elementCount;
            if (container.isDictionary)
                container.serial = ++m_objectCount;
            m_open.push_back(container);
            ++at;
            if (*next == (container.isDictionary ? '}' : ']')) {
                ++at;
                close(result);
                expect = Expect::Separator;
            } else {
                expect = container.isDictionary ? Expect::Member : Expect::Value;
            }
            continue;
        }
        case '"': {
            std::string_view string;
            if (!readString(token, next, string))
                return false;
            buildIn(destination(result), [string] { return Value(string); });
            break;
        }
        case 't':
        case 'f':
        case 'n': {
            const char* const end = tokenEnd(token, next);
            Value atom;
            if (isToken(token, end, "true"))
                atom = Value::boolean(true);
            else if (isToken(token, end, "false"))
                atom = Value::boolean(false);
            else if (isToken(token, end, "null"))
                atom = Value::null();
            else
                return false;
            buildIn(destination(result), [&atom] { return std::move(atom); });
            break;
        }
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': {
            Value& slot = destination(result);
            buildIn(slot, [token, next] { return numberFromToken(token, tokenEnd(token, next)); });
            if (slot.isAbsent())
                return false;
            break;
        }
        default:
            return false;
        }
        ++at;
        expect = Expect::Separator;
    }
}

bool JsonValueBuilder::readString(const char* token, const char* next, std::string_view& text)
{
    const char* const end = tokenEnd(token, next);
    if (end - token < 2 || end[-1] != '"')
        return false;
    const std::string_view written(token + 1, std::size_t(end - token - 2));
    return unescape(written, text);
}

bool JsonValueBuilder::unescape(std::string_view written, std::string_view& text)
{
    if (std::memchr(written.data(), '\\', written.size()) == nullptr) {
        text = written;
        return true;
    }
    const std::size_t needed = written.size() + simdjson::SIMDJSON_PADDING;
    if (m_unescapedCapacity < needed) {
        m_unescapedCapacity = std::max(needed, m_unescapedCapacity * 2);
        m_unescaped = std::make_unique_for_overwrite<char[]>(m_unescapedCapacity);
    }
    auto* const first = reinterpret_cast<std::uint8_t*>(m_unescaped.get());
    const std::uint8_t* const end
        = m_scanner->parse_string(reinterpret_cast<const std::uint8_t*>(written.data()), first);
    if (end == nullptr)
        return false;
    text = std::string_view(m_unescaped.get(), std::size_t(end - first));
    return true;
}

JsonValueBuilder::Key* JsonValueBuilder::readKey(
    const char* token, const char* next, std::size_t position)
{
    const char* const end = tokenEnd(token, next);
    if (end - token < 2 || end[-1] != '"')
        return nullptr;
    const std::string_view written(token + 1, std::size_t(end - token - 2));
    // The objects of a list mostly repeat the previous object's keys in the same order, written
    // the same way: the same bytes make the same key.
    if (position < m_keysByPosition.size()) {
        Key* const recent = m_keysByPosition[position];
        if (sameBytes(recent->written, written))
            return recent;
    } else {
        m_keysByPosition.resize(position + 1);
    }
    std::string_view text;
    if (!unescape(written, text))
        return nullptr;
    auto found = m_keys.find(text);
    if (found == m_keys.end()) {
        Value stored(text);
        const std::string_view view = stored.textView();
        found = m_keys.emplace(view, Key { std::move(stored), written }).first;
    }
    m_keysByPosition[position] = &found->second;
    return &found->second;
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
        const char* const identity = key.text.textView().data();
        for (std::size_t at = container.start; at != m_entryCount; ++at) {
            if (m_entries[at].key.textView().data() == identity) {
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

} // namespace Foundation
