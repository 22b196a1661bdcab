#include "JsonValueBuilder_p.h"

#include <algorithm>
#include <bit>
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
    for (; size > 8; size -= 8, a += 8, b += 8) {
        std::memcpy(&first, a, 8);
        std::memcpy(&second, b, 8);
        if (first != second)
            return false;
    }
    std::memcpy(&first, a, 8);
    std::memcpy(&second, b, 8);
    return size == 0 || ((first ^ second) & (~std::uint64_t(0) >> (64 - 8 * size))) == 0;
}

bool isToken(const char* token, const char* end, std::string_view expected)
{
    return std::string_view(token, std::size_t(end - token)) == expected;
}

// The digits that start the eight bytes at `at`, at most `limit` of them: how many, and their
// number. The bytes are read as one little-endian word, which may run past the token into the text
// after it or the zeros after the text.
std::size_t leadingDigits(const char* at, std::size_t limit, std::uint64_t& number)
{
    std::uint64_t chunk;
    std::memcpy(&chunk, at, sizeof chunk);
    // Digits become 0 to 9, every other byte something larger.
    const std::uint64_t values = chunk ^ 0x3030303030303030;
    // The high bit of each byte that is no digit; a carry out of such a byte only reaches the bytes
    // after it, which no longer count.
    const std::uint64_t others = (values | (values + 0x7676767676767676)) & 0x8080808080808080;
    std::size_t count = others == 0 ? 8 : std::size_t(std::countr_zero(others)) / 8;
    count = std::min(count, limit);
    if (count == 0)
        return 0;
    // The digits move to the top, zeros before them.
    std::uint64_t digits = values << (8 * (8 - count));
    digits = digits * 10 + (digits >> 8);
    number = ((digits & 0x000000FF000000FF) * (100 + (1000000ULL << 32))
                 + ((digits >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))
        >> 32;
    return count;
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
        static constexpr std::uint64_t powers[]
            = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000 };
        const char* first = at;
        for (std::size_t count = 8; count == 8; at += count) {
            std::uint64_t number = 0;
            count = leadingDigits(at, std::size_t(end - at), number);
            mantissa = mantissa * powers[count] + number;
        }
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
    m_elements.clear();
    m_entries.clear();
    m_open.clear();
    m_keys.clear();
    m_keysByPosition.clear();
    m_objectCount = 0;
}

// The grammar as a few states that jump to each other (a loop over a state variable would test
// the state at every token): `value` reads the value at the current token, `complete` files the
// value just read in the open container and takes the separator after it, `member` reads a key.
bool JsonValueBuilder::walk(Value& result)
{
    const char* const text = m_buffer.get();
    std::uint32_t* const positions = m_scanner->structural_indexes.get();
    const std::uint32_t* const last = positions + m_scanner->n_structural_indexes;
    // Past the last token is the zero after the text, which starts nothing.
    positions[m_scanner->n_structural_indexes] = std::uint32_t(m_length);
    const std::uint32_t* at = positions;
    Container* open = nullptr;
    Value value;

value : {
    const char* const token = text + *at;
    switch (*token) {
    case '{':
    case '[': {
        if (m_open.size() == maximumDepth)
            return false;
        const bool isDictionary = *token == '{';
        Container& container = m_open.emplace_back();
        open = &container;
        container.isDictionary = isDictionary;
        container.start = isDictionary ? m_entries.size() : m_elements.size();
        if (isDictionary)
            container.serial = ++m_objectCount;
        ++at;
        if (text[*at] == (isDictionary ? '}' : ']')) {
            ++at;
            goto close;
        }
        if (isDictionary)
            goto member;
        goto value;
    }
    case '"': {
        std::string_view string;
        if (!readString(token, text + at[1], string))
            return false;
        value = Value(string);
        break;
    }
    case 't':
    case 'f':
    case 'n': {
        const char* const end = tokenEnd(token, text + at[1]);
        if (isToken(token, end, "true"))
            value = Value::boolean(true);
        else if (isToken(token, end, "false"))
            value = Value::boolean(false);
        else if (isToken(token, end, "null"))
            value = Value::null();
        else
            return false;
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
    case '9':
        value = numberFromToken(token, tokenEnd(token, text + at[1]));
        if (value.isAbsent())
            return false;
        break;
    default:
        return false;
    }
    ++at;
}

complete : {
    if (open == nullptr) {
        result = std::move(value);
        return at == last;
    }
    const char separator = text[*at++];
    if (open->isDictionary) {
        storeMember(std::move(value), *open);
        if (separator == ',')
            goto member;
        if (separator != '}')
            return false;
    } else {
        m_elements.push(std::move(value));
        if (separator == ',')
            goto value;
        if (separator != ']')
            return false;
    }
}

close:
    value = open->isDictionary ? Value::dictionaryAdopting(m_entries.takeFrom(open->start), m_arena)
                               : Value::listAdopting(m_elements.takeFrom(open->start), m_arena);
    m_open.pop_back();
    open = m_open.empty() ? nullptr : &m_open.back();
    goto complete;

member : {
    const char* const token = text + *at;
    const char* const next = text + at[1];
    if (*token != '"' || *next != ':')
        return false;
    open->key = readKey(token, next, open->position++);
    if (open->key == nullptr)
        return false;
    at += 2;
    goto value;
}
}

bool JsonValueBuilder::readString(const char* token, const char* next, std::string_view& text)
{
    const char* const end = next[-1] == '"' ? next : tokenEnd(token, next);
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

// The common cases of a member, kept inline in the walk; the others are calls of their own.
[[gnu::always_inline]] inline JsonValueBuilder::Key* JsonValueBuilder::readKey(
    const char* token, const char* next, std::size_t position)
{
    const char* const end = next[-1] == '"' ? next : tokenEnd(token, next);
    if (end - token < 2 || end[-1] != '"')
        return nullptr;
    const std::string_view written(token + 1, std::size_t(end - token - 2));
    // The objects of a list mostly repeat the previous object's keys in the same order, written
    // the same way: the same bytes make the same key.
    if (position < m_keysByPosition.size()) [[likely]] {
        Key* const recent = m_keysByPosition[position];
        if (sameBytes(recent->written, written)) [[likely]]
            return recent;
    }
    return internKey(written, position);
}

JsonValueBuilder::Key* JsonValueBuilder::internKey(std::string_view written, std::size_t position)
{
    if (position >= m_keysByPosition.size())
        m_keysByPosition.resize(position + 1);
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

[[gnu::always_inline]] inline void JsonValueBuilder::storeMember(Value value, Container& container)
{
    Key& key = *container.key;
    // Objects are numbered as they open, so a key last used by an earlier object is new to this
    // one.
    if (key.object < container.serial) [[likely]] {
        key.object = container.serial;
        key.index = m_entries.size();
        m_entries.push(DictionaryEntry { key.text, std::move(value) });
        return;
    }
    storeRepeatedMember(std::move(value), container);
}

void JsonValueBuilder::storeRepeatedMember(Value value, Container& container)
{
    Key& key = *container.key;
    // A key last used by this object is a duplicate; one last used by a later object was used
    // inside this one, which may or may not hold it as well.
    std::size_t index = key.index;
    if (key.object > container.serial) {
        const char* const identity = key.text.textView().data();
        index = container.start;
        while (index != m_entries.size() && m_entries[index].key.textView().data() != identity)
            ++index;
    }
    key.object = container.serial;
    key.index = index;
    if (index != m_entries.size())
        m_entries[index].value = std::move(value);
    else
        m_entries.push(DictionaryEntry { key.text, std::move(value) });
}

} // namespace Foundation
