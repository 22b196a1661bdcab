/*
 * Parses a property list with libplist, checks that it is a keyed archive, and decodes objects on
 * demand by following UIDs into "$objects". Lookups by key go to m_current, which is the top
 * dictionary or, while a record is being created, that record's dictionary. Lists and records are
 * marked in m_inProgress while they are read, which reveals cycles and bounds the nesting, and
 * finished records are kept in m_records so that shared references give the same record. The first
 * failure is stored in m_error; the loops over elements stop on it and the list and record
 * decoders return it.
 */
#include "Foundation/KeyedUnarchiver.h"

#include <QString>
#include <QStringDecoder>
#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <utility>

namespace Foundation {

namespace {

// Deeper nesting than any archive of ours holds would only serve to exhaust the stack.
constexpr std::size_t maximumDepth = 64;

Error corrupt(const std::string& description)
{
    return Error::withDescription(
        std::string(archiveErrorDomain), archiveReadCorruptError, description);
}

bool isText(plist_t node, std::string_view text)
{
    if (plist_get_node_type(node) != PLIST_STRING)
        return false;
    std::uint64_t length = 0;
    const char* characters = plist_get_string_ptr(node, &length);
    return std::string_view(characters, length) == text;
}

// The dictionary must hold this one key and nothing else; one with further keys remains an
// ordinary dictionary. A sole "CF$UID" with the integer 5 gives 5.
std::optional<std::uint64_t> xmlUid(plist_t node)
{
    if (plist_get_node_type(node) != PLIST_DICT || plist_dict_get_size(node) != 1)
        return std::nullopt;
    plist_t value = plist_dict_get_item(node, "CF$UID");
    if (!value || plist_get_node_type(value) != PLIST_UINT)
        return std::nullopt;
    std::uint64_t reference = 0;
    plist_get_uint_val(value, &reference);
    return reference;
}

// XML property lists spell a UID as a dictionary holding only "CF$UID"; the UIDs of a keyed
// archive lie a few levels deep, so deeper nodes are left alone.
void convertXmlUids(plist_t node, int depth)
{
    // The root is at depth 0, "$objects" at 1, an object's dictionary at 2 and its "NS.objects"
    // array at 3, whose elements are the deepest UIDs the decoding here follows.
    if (depth > 8)
        return;
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        const std::uint32_t count = plist_array_get_size(node);
        for (std::uint32_t index = 0; index < count; ++index) {
            plist_t element = plist_array_get_item(node, index);
            // The number is copied out before the replacement, because setting the item frees the
            // old node; the array then owns the new one.
            if (const auto reference = xmlUid(element))
                plist_array_set_item(node, plist_new_uid(*reference), index);
            else
                convertXmlUids(element, depth + 1);
        }
    } else if (plist_get_node_type(node) == PLIST_DICT) {
        // The keys are gathered first, since replacing items during the iteration would change the
        // dictionary under its iterator.
        std::vector<std::string> keys;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!key)
                break;
            // libplist allocates each key for the caller, so it is copied and then released, as
            // the iterator is after the loop. A null key marks the end.
            keys.emplace_back(key);
            std::free(key);
        }
        std::free(iterator);
        for (const std::string& key : keys) {
            plist_t value = plist_dict_get_item(node, key.c_str());
            if (const auto reference = xmlUid(value))
                plist_dict_set_item(node, key.c_str(), plist_new_uid(*reference));
            else
                convertXmlUids(value, depth + 1);
        }
    }
}

// Another tool may write a text as an ASCII-typed string with bytes above 127 in it that are no
// UTF-8; Latin-1 is what such bytes most likely mean. The decoder is stateless so that a sequence
// cut off at the end ("caf\xe9") counts as no UTF-8 rather than as input still to come.
Value textOf(plist_t node)
{
    std::uint64_t length = 0;
    const char* characters = plist_get_string_ptr(node, &length);
    const QByteArrayView bytes(characters, qsizetype(length));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // Converting to QString is what runs the decoder, so hasError has an answer only after this
    // line. The decoded text itself is not used: valid bytes are passed on as they are.
    const QString decoded = utf8(bytes);
    if (!utf8.hasError())
        return Value(std::string_view(characters, length));
    // Each byte maps to one character in Latin-1, so this cannot fail: the four bytes "caf\xe9"
    // become "café", five bytes in UTF-8.
    return Value(QString::fromLatin1(bytes).toStdString());
}

// An absent class name equals neither, so an object without a readable class is no list.
bool isListClass(const std::optional<std::string>& className)
{
    return className == "NSArray" || className == "NSMutableArray";
}

} // namespace

ArchiveResult<KeyedUnarchiver> KeyedUnarchiver::fromData(std::string_view bytes)
{
    // libplist takes the length as 32 bits; a longer one would be cut by the casts below.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return corrupt("The archive is too large.");
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), std::uint32_t(bytes.size()), &root);
    if (!root)
        return corrupt("The data is not a property list.");
    // This has to come before the constructor, which keeps pointers to nodes that the conversion
    // may replace and free.
    if (!plist_is_binary(bytes.data(), std::uint32_t(bytes.size())))
        convertXmlUids(root, 0);
    // From here on the unarchiver owns the tree, so each early return below frees it.
    KeyedUnarchiver unarchiver(root);
    if (plist_get_node_type(root) != PLIST_DICT)
        return corrupt("The property list is not a keyed archive.");
    // Stays 0 when the version is missing or no integer, and so fails the comparison below.
    std::uint64_t version = 0;
    plist_t versionNode = plist_dict_get_item(root, "$version");
    if (versionNode && plist_get_node_type(versionNode) == PLIST_UINT)
        plist_get_uint_val(versionNode, &version);
    plist_t archiver = plist_dict_get_item(root, "$archiver");
    if (!archiver || !isText(archiver, "NSKeyedArchiver") || version != 100000)
        return corrupt("The property list is not a keyed archive.");
    // The decoding methods rely on these checks: they use m_objects without testing it and treat
    // reference 0 as "$null" without looking at the object.
    if (!unarchiver.m_current || plist_get_node_type(unarchiver.m_current) != PLIST_DICT
        || !unarchiver.m_objects || plist_get_node_type(unarchiver.m_objects) != PLIST_ARRAY
        || plist_array_get_size(unarchiver.m_objects) == 0
        || !isText(plist_array_get_item(unarchiver.m_objects, 0), "$null"))
        return corrupt("The keyed archive lacks its top or its objects.");
    return unarchiver;
}

// Takes ownership of the root. The other two pointers are borrowed from its tree and must not be
// freed on their own; they stay null when the root is no dictionary.
KeyedUnarchiver::KeyedUnarchiver(void* root)
    : m_root(root)
{
    if (plist_get_node_type(root) != PLIST_DICT)
        return;
    m_objects = plist_dict_get_item(root, "$objects");
    m_current = plist_dict_get_item(root, "$top");
}

// The nodes stay where they are, so the borrowed pointers remain valid in the new owner. The
// source is left with a null root, and its destructor then frees nothing.
KeyedUnarchiver::KeyedUnarchiver(KeyedUnarchiver&& other) noexcept
    : m_root(std::exchange(other.m_root, nullptr))
    , m_objects(std::exchange(other.m_objects, nullptr))
    , m_current(std::exchange(other.m_current, nullptr))
    , m_inProgress(std::move(other.m_inProgress))
    , m_records(std::move(other.m_records))
    , m_error(std::move(other.m_error))
{
}

KeyedUnarchiver& KeyedUnarchiver::operator=(KeyedUnarchiver&& other) noexcept
{
    // Without this test a self-assignment would free the very tree it is about to take over.
    if (this != &other) {
        plist_free(m_root);
        m_root = std::exchange(other.m_root, nullptr);
        m_objects = std::exchange(other.m_objects, nullptr);
        m_current = std::exchange(other.m_current, nullptr);
        m_inProgress = std::move(other.m_inProgress);
        m_records = std::move(other.m_records);
        m_error = std::move(other.m_error);
    }
    return *this;
}

KeyedUnarchiver::~KeyedUnarchiver()
{
    if (m_root)
        plist_free(m_root);
}

// A key that refers to "$null" counts as contained, although decodeObject gives an absent value
// for it; this is how to tell it from a missing key.
bool KeyedUnarchiver::containsValueForKey(std::string_view key) const
{
    return m_current && plist_dict_get_item(m_current, std::string(key).c_str());
}

Value KeyedUnarchiver::decodeObject(std::string_view key)
{
    const std::optional<std::uint64_t> reference = referenceForKey(key);
    return reference ? valueForReference(*reference) : Value();
}

// Returns the error that is kept, which after an earlier failure is not the one described by this
// call.
Error KeyedUnarchiver::failWithDescription(const std::string& description)
{
    if (!m_error)
        m_error = corrupt(description);
    return *m_error;
}

ArchiveResult<std::vector<std::shared_ptr<Coding>>> KeyedUnarchiver::decodeCodingList(
    std::string_view key, std::string_view className, Creator create)
{
    std::vector<std::shared_ptr<Coding>> records;
    const std::optional<std::uint64_t> reference = referenceForKey(key);
    // Catches a bad reference under this key as well as a failure from an earlier call, so once
    // anything has failed no further list is decoded.
    if (m_error)
        return *m_error;
    if (!reference || *reference == 0)
        return records;
    plist_t object = objectForReference(*reference);
    plist_t references = object ? listReferences(object) : nullptr;
    if (!references)
        return failWithDescription("The object under " + std::string(key) + " is not a list.");
    // The list itself is marked too, so that a record inside it which leads back to it is reported
    // as a cycle.
    if (!enter(*reference))
        return *m_error;
    const std::uint32_t count = plist_array_get_size(references);
    for (std::uint32_t index = 0; index < count && !m_error; ++index) {
        std::uint64_t element = 0;
        plist_get_uid_val(plist_array_get_item(references, index), &element);
        // A null record without an error can only come from its creator; it is left out, and the
        // list is then shorter than the stored one.
        if (auto record = recordForReference(element, className, create))
            records.push_back(std::move(record));
    }
    leave(*reference);
    if (m_error)
        return *m_error;
    return records;
}

// Lists and records share the set, so its size is the current nesting depth: with 64 objects open,
// the next is refused. The caller must have ruled out a reference already in the set, as
// objectForReference does, and must call leave only after this returned true.
bool KeyedUnarchiver::enter(std::uint64_t reference)
{
    if (m_inProgress.size() >= maximumDepth) {
        failWithDescription("The archive nests its objects too deeply.");
        return false;
    }
    m_inProgress.insert(reference);
    return true;
}

// Once an object is finished it may be met again: two references to one list side by side are
// sharing, not a cycle.
void KeyedUnarchiver::leave(std::uint64_t reference)
{
    m_inProgress.erase(reference);
}

// Nothing is returned both for a missing key and for a value that is no UID, but only the latter
// records an error; callers that must tell them apart look at m_error.
std::optional<std::uint64_t> KeyedUnarchiver::referenceForKey(std::string_view key)
{
    plist_t node = m_current ? plist_dict_get_item(m_current, std::string(key).c_str()) : nullptr;
    if (!node)
        return std::nullopt;
    if (plist_get_node_type(node) != PLIST_UID) {
        failWithDescription("The value under " + std::string(key) + " is not an object reference.");
        return std::nullopt;
    }
    std::uint64_t reference = 0;
    plist_get_uid_val(node, &reference);
    return reference;
}

void* KeyedUnarchiver::objectForReference(std::uint64_t reference)
{
    // The range is tested on the full 64 bits before the cast below, which would otherwise turn
    // 4294967296 into index 0.
    if (reference >= plist_array_get_size(m_objects)) {
        failWithDescription(
            "The object reference " + std::to_string(reference) + " is out of range.");
        return nullptr;
    }
    if (m_inProgress.contains(reference)) {
        failWithDescription("The object " + std::to_string(reference) + " contains itself.");
        return nullptr;
    }
    return plist_array_get_item(m_objects, std::uint32_t(reference));
}

// The class entry is looked up like any other object, so a class reference that is out of range or
// points to an object still being read records an error besides giving no name.
std::optional<std::string> KeyedUnarchiver::classNameOf(void* dictionary)
{
    plist_t classNode = plist_dict_get_item(dictionary, "$class");
    if (!classNode || plist_get_node_type(classNode) != PLIST_UID)
        return std::nullopt;
    std::uint64_t reference = 0;
    plist_get_uid_val(classNode, &reference);
    plist_t entry = objectForReference(reference);
    plist_t name = entry && plist_get_node_type(entry) == PLIST_DICT
        ? plist_dict_get_item(entry, "$classname")
        : nullptr;
    if (!name || plist_get_node_type(name) != PLIST_STRING)
        return std::nullopt;
    std::uint64_t length = 0;
    const char* characters = plist_get_string_ptr(name, &length);
    return std::string(characters, length);
}

void* KeyedUnarchiver::listReferences(void* object)
{
    if (plist_get_node_type(object) != PLIST_DICT || !isListClass(classNameOf(object)))
        return nullptr;
    plist_t references = plist_dict_get_item(object, "NS.objects");
    if (!references || plist_get_node_type(references) != PLIST_ARRAY)
        return nullptr;
    // All elements are checked here, which lets both decoding loops read UIDs without testing the
    // node type again.
    const std::uint32_t count = plist_array_get_size(references);
    for (std::uint32_t index = 0; index < count; ++index) {
        if (plist_get_node_type(plist_array_get_item(references, index)) != PLIST_UID)
            return nullptr;
    }
    return references;
}

// Recurses through lists. Values are not cached as records are, so a list referred to twice is
// decoded twice.
Value KeyedUnarchiver::valueForReference(std::uint64_t reference)
{
    if (reference == 0)
        return Value();
    plist_t object = objectForReference(reference);
    if (!object)
        return Value();
    switch (plist_get_node_type(object)) {
    case PLIST_STRING:
        return textOf(object);
    case PLIST_UINT: {
        std::uint64_t bits = 0;
        plist_get_uint_val(object, &bits);
        // The 64 bits are taken as two's complement, so a pattern of all ones reads as -1.
        return Value::integer(std::int64_t(bits));
    }
    case PLIST_REAL: {
        double real = 0;
        plist_get_real_val(object, &real);
        return Value::real(real);
    }
    case PLIST_BOOLEAN: {
        std::uint8_t flag = 0;
        plist_get_bool_val(object, &flag);
        return Value::boolean(flag != 0);
    }
    case PLIST_DICT:
        break;
    default:
        failWithDescription(
            "The object " + std::to_string(reference) + " is of a kind that cannot be read.");
        return Value();
    }
    plist_t references = listReferences(object);
    if (!references) {
        failWithDescription(
            "The object " + std::to_string(reference) + " is of an unexpected class.");
        return Value();
    }
    if (!enter(reference))
        return Value();
    std::vector<Value> elements;
    const std::uint32_t count = plist_array_get_size(references);
    // Stops at the first failure; the elements read up to then are discarded below, so a caller
    // does not get a partial list.
    for (std::uint32_t index = 0; index < count && !m_error; ++index) {
        std::uint64_t element = 0;
        plist_get_uid_val(plist_array_get_item(references, index), &element);
        elements.push_back(valueForReference(element));
    }
    leave(reference);
    return m_error ? Value() : Value::list(std::move(elements));
}

std::shared_ptr<Coding> KeyedUnarchiver::recordForReference(
    std::uint64_t reference, std::string_view className, Creator create)
{
    // A known record is returned whatever class is asked for; the cast in decodeRecords turns down
    // one of the wrong type.
    if (const auto known = m_records.find(reference); known != m_records.end())
        return known->second;
    // Reference 0 gives no object and records no error, so it goes on to the class check and fails
    // there with "(none)" as its class.
    plist_t object = reference == 0 ? nullptr : objectForReference(reference);
    if (m_error)
        return nullptr;
    const std::optional<std::string> actual
        = object && plist_get_node_type(object) == PLIST_DICT ? classNameOf(object) : std::nullopt;
    // If reading the class name has already recorded an error, that one is kept and this
    // description is dropped.
    if (actual != className) {
        failWithDescription("An entry of class " + actual.value_or("(none)") + " is not a "
            + std::string(className) + ".");
        return nullptr;
    }
    if (!enter(reference))
        return nullptr;
    // The creator reads its fields through this same unarchiver, so its keys must be looked up in
    // the record's dictionary. The outer one is put back afterwards, also on failure, because an
    // enclosing record may have more keys to read.
    void* outer = std::exchange(m_current, object);
    std::shared_ptr<Coding> record = create(*this);
    m_current = outer;
    leave(reference);
    if (m_error)
        return nullptr;
    // Stored only once it is complete, so decodedRecords does not show a record that is still
    // being made or one whose reading failed.
    m_records.emplace(reference, record);
    return record;
}

} // namespace Foundation
