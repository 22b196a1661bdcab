/*
 * Builds, changes, compares and frees tagged values. Scalars sit in the value itself; other
 * contents live in counted storage, which the factories attach with adoptStorage() and
 * destroyStorage() frees according to the kind. Changes to a list or dictionary first pass through
 * writableArray(), which copies shared storage so that other holders never see them. Container
 * memory can come from a ValueArena, which cuts it from fixed-size blocks; a destroyed block goes
 * to SpareBlocks for reuse or, when that is full, back to the system.
 */
#include "Foundation/Value.h"

#include "Foundation/Error.h"
#include "Foundation/TextScanning.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace Foundation {

namespace {

using ValueDetail::ArrayStorage;
using ValueDetail::Storage;
using ValueDetail::TextStorage;
using ListStorage = ArrayStorage<Value>;
using DictionaryStorage = ArrayStorage<DictionaryEntry>;

static_assert(sizeof(ArrayStorage<Value>) <= ArrayStorage<Value>::headerSize);
static_assert(sizeof(ValueDetail::ArenaBlock) <= 16, "the first container starts 16 bytes in");

// Deleted through this exact type in destroyStorage(), so that the string's own memory goes too.
struct BytesStorage : Storage {
    std::string bytes;
};

// Used only for decimals the inline fields cannot hold: not-a-number, or a mantissa wider than 64
// bits.
struct DecimalStorage : Storage {
    Decimal decimal;
};

struct ErrorStorage : Storage {
    explicit ErrorStorage(Error value)
        : error(std::move(value))
    {
    }
    Error error;
};

// Gives `storage` a writable array of its own with room for `extra` more elements: a shared one
// is copied, a full one moved into a larger one.
template <typename Element>
ArrayStorage<Element>* writableArray(Storage* storage, std::size_t extra)
{
    // Takes over the caller's reference to `storage`: the old pointer may be freed on return, so
    // the caller must store the result in its place.
    auto* array = static_cast<ArrayStorage<Element>*>(storage);
    const bool shared = array->references > 1;
    const std::size_t needed = std::size_t(array->size) + extra;
    if (!shared && needed <= array->capacity)
        return array;
    // Doubling keeps repeated appends cheap: a full array of 4 that needs 5 asks for 8, and one of
    // capacity 0 asks for 4. A shared array that has room is copied at its present capacity.
    const std::size_t capacity = needed <= array->capacity
        ? array->capacity
        : std::max<std::size_t>(4, std::max(needed, std::size_t(array->capacity) * 2));
    auto* fresh = ArrayStorage<Element>::allocate(capacity);
    // Elements are moved only out of an array that nobody else holds; the other holders of a
    // shared one still need theirs intact.
    fresh->appendAll(array->span(), !shared);
    // The count was above 1, so it cannot reach zero here and the old array lives on with its
    // other holders.
    if (shared)
        --array->references;
    else
        ArrayStorage<Element>::destroy(array);
    return fresh;
}

} // namespace

namespace {

bool mantissaFitsInline(const Decimal& decimal)
{
    // Value::decimal() casts the mantissa to 64 bits, which would cut the upper digits of a larger
    // one.
    return decimal.mantissa() <= std::numeric_limits<std::uint64_t>::max();
}

template <typename T> int threeWay(const T& left, const T& right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

// Not-a-number sorts before every number and equals only itself, as exact decimals do.
int compareReals(double left, double right)
{
    // Both `<` tests in threeWay() are false for not-a-number, which would make it equal to
    // everything. Here (NaN, 1) gives 0 - 1 = -1, (1, NaN) gives 1 and (NaN, NaN) gives 0.
    if (std::isnan(left) || std::isnan(right))
        return int(std::isnan(right)) - int(std::isnan(left));
    return threeWay(left, right);
}

} // namespace

namespace ValueDetail {

namespace {

// Blocks freed by one answer wait here for the next one, up to a bound: a block handed back to
// the system and asked for again costs its pages' faults on every refresh.
class SpareBlocks {
public:
    // Never destroyed: values in static storage may give their blocks back during exit.
    static SpareBlocks& shared()
    {
        static SpareBlocks* const spares = new SpareBlocks;
        return *spares;
    }
    void* take()
    {
        // A value stays on one thread, but all threads share this one list.
        const std::lock_guard lock(m_mutex);
        if (m_blocks.empty())
            return nullptr;
        void* block = m_blocks.back();
        m_blocks.pop_back();
        return block;
    }
    // False when there are enough spares already: the caller frees the block.
    bool keep(void* block)
    {
        const std::lock_guard lock(m_mutex);
        if (m_blocks.size() >= kept)
            return false;
        m_blocks.push_back(block);
        return true;
    }

private:
    // 8 MB: the blocks of an answer of 10,000 torrents and then some.
    static constexpr std::size_t kept = 128;
    // keep() stops at this size, so push_back never has to allocate and giving back a block cannot
    // fail for lack of memory.
    SpareBlocks() { m_blocks.reserve(kept); }
    std::mutex m_mutex;
    std::vector<void*> m_blocks;
};

} // namespace

ArenaBlock* ArenaBlock::create()
{
    void* memory = SpareBlocks::shared().take();
    if (!memory)
        memory = std::aligned_alloc(size, size);
    if (!memory)
        throw std::bad_alloc();
    // A spare block had its header destroyed before it was kept, so reused and new memory alike
    // need a fresh one.
    auto* block = new (memory) ArenaBlock;
    // The block's own fields lie in the first 16 bytes, as the static assertion above checks;
    // pieces are handed out after them.
    block->m_used = 16;
    return block;
}

void* ArenaBlock::take(std::size_t bytes)
{
    // Comparing with the space left, instead of adding to m_used, keeps a huge request from
    // wrapping around and seeming to fit.
    if (bytes > size - m_used)
        return nullptr;
    void* place = reinterpret_cast<char*>(this) + m_used;
    // No rounding happens here: the next piece starts right after this one, so callers must ask
    // for sizes that keep it aligned.
    m_used += std::uint32_t(bytes);
    // Each piece handed out counts as one holder of the block. Relaxed order is enough because the
    // increment publishes no other data.
    m_holders.fetch_add(1, std::memory_order_relaxed);
    return place;
}

void ArenaBlock::destroy()
{
    // The header was made by placement new in memory from aligned_alloc, so it is destroyed by
    // hand and the memory goes to free(), not delete.
    this->~ArenaBlock();
    if (!SpareBlocks::shared().keep(this))
        std::free(this);
}

} // namespace ValueDetail

ValueArena::~ValueArena()
{
    // The arena gives up its own hold without destroying the block outright, as containers built
    // in it may outlive the arena.
    if (m_block)
        m_block->retire();
}

void* ValueArena::take(std::size_t bytes)
{
    using ValueDetail::ArenaBlock;
    // Such a request gets null whatever room the block has, and the caller has to find the memory
    // elsewhere.
    if (bytes > ArenaBlock::largest)
        return nullptr;
    if (void* place = m_block ? m_block->take(bytes) : nullptr)
        return place;
    // The unused tail of the old block is given up: later requests go to the new block even if
    // they would have fitted in the old one.
    if (m_block)
        m_block->retire();
    m_block = ArenaBlock::create();
    return m_block->take(bytes);
}

Value::Value(const char* text)
    : Value(std::string_view(text))
{
}

Value::Value(const std::string& text)
    : Value(std::string_view(text))
{
}

Value::Value(std::string_view text)
    : Value(textOfKind(Kind::Text, text))
{
}

Value Value::textOfKind(Kind kind, std::string_view text)
{
    Value value(kind);
    // An empty text has no storage at all. m_counted stays false, so copying and dropping never
    // follow the null pointer, and textView() tests for it.
    value.m_storage = nullptr;
    if (text.empty())
        return value;
    // Header and characters share one allocation. No terminating zero is stored, so readers must
    // go by `size`.
    void* memory = ::operator new(sizeof(TextStorage) + text.size());
    auto* storage = new (memory) TextStorage;
    storage->size = std::uint32_t(text.size());
    std::memcpy(storage->characters(), text.data(), text.size());
    value.adoptStorage(storage);
    return value;
}

void Value::destroyStorage() noexcept
{
    // Runs when the last reference is gone. The storage is cast back to the type its factory
    // created, so m_kind must still be the original kind here.
    switch (m_kind) {
    case Kind::Text:
    case Kind::Url: {
        auto* storage = static_cast<TextStorage*>(m_storage);
        // Paired with the raw ::operator new in textOfKind(): a plain delete would not match that
        // larger allocation.
        storage->~TextStorage();
        ::operator delete(storage);
        break;
    }
    case Kind::List:
        ListStorage::destroy(static_cast<ListStorage*>(m_storage));
        break;
    case Kind::Dictionary:
        DictionaryStorage::destroy(static_cast<DictionaryStorage*>(m_storage));
        break;
    case Kind::Data:
        delete static_cast<BytesStorage*>(m_storage);
        break;
    case Kind::Error:
        delete static_cast<ErrorStorage*>(m_storage);
        break;
    // Inline decimals never get here, because dropStorage() only acts on counted storage.
    case Kind::Decimal:
        delete static_cast<DecimalStorage*>(m_storage);
        break;
    default:
        break;
    }
    m_kind = Kind::Absent;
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
    // Not-a-number goes to storage even if its mantissa would fit, since the inline fields have no
    // mark for it.
    if (mantissaFitsInline(number) && !number.isNotANumber()) {
        value.m_mantissa = std::uint64_t(number.mantissa());
        value.m_exponent = std::int16_t(number.exponent());
        value.m_negative = number.isNegative();
    } else {
        auto* storage = new DecimalStorage;
        storage->decimal = number;
        value.adoptStorage(storage);
        // Both forms have the same kind; this flag tells decimalValue() whether the union holds a
        // pointer or a mantissa.
        value.m_storedDecimal = true;
    }
    return value;
}

Value Value::list(std::vector<Value> elements)
{
    Value value(Kind::List);
    auto* storage = ListStorage::allocate(elements.size());
    // The vector is this function's own, so its elements are moved and no reference count changes.
    storage->appendAll(std::span<Value>(elements), true);
    value.adoptStorage(storage);
    return value;
}

Value Value::dictionary(std::initializer_list<std::pair<std::string_view, Value>> entries)
{
    // The explicit vector selects the other overload; a bare dictionary() would call this one
    // again without end. Members then go through set(), so a repeated key keeps its last value: a
    // = 1, a = 2 gives the single member a = 2.
    Value value = dictionary(std::vector<DictionaryEntry>());
    for (const auto& [key, member] : entries)
        value.set(key, member);
    return value;
}

Value Value::dictionary(std::vector<DictionaryEntry> entries)
{
    Value value(Kind::Dictionary);
    auto* storage = DictionaryStorage::allocate(entries.size());
    // Entries are taken as they come, without a check for repeated keys; a lookup finds the first
    // of them.
    storage->appendAll(std::span<DictionaryEntry>(entries), true);
    value.adoptStorage(storage);
    return value;
}

Value Value::dictionaryAdopting(std::span<DictionaryEntry> entries, ValueArena* arena)
{
    Value value(Kind::Dictionary);
    auto* storage = DictionaryStorage::allocate(entries.size(), arena);
    // Allocation comes before adoption: if it throws, no entry has been taken and the caller still
    // owns them all.
    storage->adoptAll(entries);
    value.adoptStorage(storage);
    return value;
}

Value Value::listAdopting(std::span<Value> elements, ValueArena* arena)
{
    Value value(Kind::List);
    auto* storage = ListStorage::allocate(elements.size(), arena);
    storage->adoptAll(elements);
    value.adoptStorage(storage);
    return value;
}

Value Value::data(std::string bytes)
{
    Value value(Kind::Data);
    auto* storage = new BytesStorage;
    storage->bytes = std::move(bytes);
    value.adoptStorage(storage);
    return value;
}

Value Value::url(std::string_view text)
{
    return textOfKind(Kind::Url, text);
}

Value Value::date(double seconds)
{
    Value value(Kind::Date);
    value.m_real = seconds;
    return value;
}

Value Value::error(Error error)
{
    Value value(Kind::Error);
    value.adoptStorage(new ErrorStorage(std::move(error)));
    return value;
}

bool Value::isNumber() const
{
    // Booleans count as numbers, so true compares equal to the integer 1. Dates do not, although
    // they too are held as a double.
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
        // to_chars writes the shortest digits that read back as the same double, at most 24
        // characters. The real 0.1 thus becomes the decimal 0.1, not its long binary expansion.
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
        // Casting not-a-number or an out-of-range double to an integer is undefined, and
        // not-a-number would slip past both comparisons below.
        if (std::isnan(m_real))
            return 0;
        // This is 2^63, one more than the largest 64-bit integer, which no double can represent
        // exactly; hence >= and not >.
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
    // A date reads as its seconds here, while integerValue() gives 0 for it.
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
        return '<' + std::to_string(dataBytes().size()) + " bytes>";
    case Kind::Error:
        return errorValue().domain() + " " + std::to_string(errorValue().code()) + ": "
            + errorValue().localizedDescription();
    case Kind::List: {
        std::string result = "(";
        // A length above 1 means something already follows the bracket, so the integers 1 and 2
        // give (1, 2).
        for (const Value& element : elements())
            result += (result.size() > 1 ? ", " : "") + element.text();
        return result + ")";
    }
    case Kind::Dictionary: {
        std::string result = "{";
        for (const DictionaryEntry& entry : entries())
            result
                += (result.size() > 1 ? "; " : "") + entry.key.text() + " = " + entry.value.text();
        return result + "}";
    }
    case Kind::Absent:
    case Kind::Null:
        break;
    }
    return {};
}

void Value::makeDictionaryWritable(std::size_t extra)
{
    // Any other kind is replaced, not just absent: setting a member on a text discards the text.
    if (m_kind != Kind::Dictionary)
        *this = dictionary(std::vector<DictionaryEntry>());
    m_storage = writableArray<DictionaryEntry>(m_storage, extra);
}

void Value::set(std::string_view key, Value value)
{
    // Removing needs no extra room, but it still needs an array of its own because the entries
    // shift in place.
    makeDictionaryWritable(value.isAbsent() ? 0 : 1);
    auto* members = static_cast<DictionaryStorage*>(m_storage);
    const auto entries = members->span();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (entry->key.textView() != key)
            continue;
        if (!value.isAbsent()) {
            entry->value = std::move(value);
            return;
        }
        // Removing b from a, b, c moves c into the second slot, destroys the moved-from third slot
        // and leaves a size of 2. The order of the others is kept.
        std::move(entry + 1, entries.end(), entry);
        std::destroy_at(&entries.back());
        --members->size;
        return;
    }
    if (!value.isAbsent()) {
        // The slot past the end is raw memory, so the entry is constructed there, not assigned.
        // The size grows only afterwards: if copying the key throws, the dictionary is unchanged.
        new (members->data() + members->size) DictionaryEntry { Value(key), std::move(value) };
        ++members->size;
    }
}

void Value::makeListWritable(std::size_t extra)
{
    if (m_kind != Kind::List)
        *this = list();
    m_storage = writableArray<Value>(m_storage, extra);
}

void Value::append(Value element)
{
    // When a list is appended to itself, `element` is a second reference to the same array. The
    // array is then copied first, and the list never comes to contain itself.
    makeListWritable(1);
    auto* list = static_cast<ListStorage*>(m_storage);
    new (list->data() + list->size) Value(std::move(element));
    ++list->size;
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
        // Counts bytes, not characters: an é in UTF-8 counts as 2.
        return textView().size();
    default:
        return 0;
    }
}

std::string_view Value::dataBytes() const
{
    if (m_kind != Kind::Data)
        return {};
    // The view points into the storage and is valid only while some value still holds it.
    return static_cast<const BytesStorage*>(m_storage)->bytes;
}

double Value::dateValue() const
{
    return m_kind == Kind::Date ? m_real : 0;
}

const Error& Value::errorValue() const
{
    // Lives for the whole run, so a reference to it can be returned for values that are no error.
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
        // Whole numbers compare as integers and decimals exactly, but once a real takes part both
        // sides become doubles. The integer 9007199254740993 therefore compares equal to the real
        // 9007199254740992.
        if (whole && otherWhole)
            return threeWay(m_integer, other.m_integer);
        if (m_kind != Kind::Real && other.m_kind != Kind::Real)
            return decimalValue().compare(other.decimalValue());
        return compareReals(doubleValue(), other.doubleValue());
    }
    // A text and a URL with the same characters give 0 here, though operator== tells them apart by
    // kind.
    if ((isText() || isUrl()) && (other.isText() || other.isUrl())) {
        const int order = textView().compare(other.textView());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    // Other pairs follow the order of the Kind enumeration, so reordering it changes sorting.
    // Between two lists or two dates, 0 says only that the kinds match.
    return threeWay(int(m_kind), int(other.m_kind));
}

bool Value::operator==(const Value& other) const
{
    // Comes before the kind check so that integer 1, real 1.0 and boolean true are all equal.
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
        // Member order plays no part: after the counts match, each key is looked up on the other
        // side. A missing key reads as absent, which equals no value of another kind.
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
    // Only absent and null are left, and they carry no content to compare.
    default:
        return true;
    }
}

bool Value::isSameObject(const Value& other) const
{
    // Scalars, inline decimals and empty texts have no counted storage, so this is false for them
    // even against themselves.
    return m_kind == other.m_kind && m_counted && m_storage == other.m_storage;
}

} // namespace Foundation
