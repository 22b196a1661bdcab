/*
 * Builds a keyed archive as a property list in which objects lie in one flat array and refer to
 * each other by index. Each encoded value is appended to that array, and a UID holding its index
 * is set under the key in m_current, the dictionary being filled. m_current starts as the top
 * dictionary and is switched to a record's own dictionary while that record encodes itself, which
 * is how nested encode calls reach the right place. A failure is only noted on the way and comes
 * out in finishEncoding.
 */
#include "Foundation/KeyedArchiver.h"

namespace Foundation {

namespace {

// The index of "$null", which the constructor appends before any other object.
constexpr std::uint64_t nullReference = 0;

} // namespace

KeyedArchiver::KeyedArchiver()
    : m_root(m_list.addDictionary())
    , m_objects(m_list.addArray())
    , m_current(m_list.addDictionary())
{
    m_list.set(m_root, "$archiver", m_list.addText("NSKeyedArchiver"));
    m_list.set(m_root, "$version", m_list.addInteger(100000));
    // The top dictionary and the object array are attached to the root while still being filled,
    // so the writer's handles must go on changing them after they are attached.
    m_list.set(m_root, "$top", m_current);
    appendObject(m_list.addText("$null"));
    m_list.set(m_root, "$objects", m_objects);
}

KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeObject(std::string_view key, const Value& value)
{
    setReference(m_current, key, referenceForValue(value));
}

void KeyedArchiver::encodeCodingList(
    std::string_view key, const std::vector<const Coding*>& records)
{
    const Object list = m_list.addDictionary();
    // The list takes its index before its elements are encoded. In a new archive, with two records
    // of one class that encode no fields, the list is 1, the first record 2, its class 3, the
    // second record 4 and the list's class 5.
    const std::uint64_t listReference = appendObject(list);
    const Object references = m_list.addArray();
    for (const Coding* record : records)
        m_list.append(references, m_list.addUid(referenceForRecord(record)));
    m_list.set(list, "NS.objects", references);
    setReference(list, "$class",
        referenceForClass("NSMutableArray", { "NSMutableArray", "NSArray", "NSObject" }));
    setReference(m_current, key, listReference);
}

ArchiveResult<std::string> KeyedArchiver::finishEncoding() const
{
    // After a failure the tree holds a reference to "$null" in place of the refused value, so the
    // error must be looked at before anything is written.
    if (m_error)
        return *m_error;
    return m_list.write(m_root);
}

// Values are appended afresh on each call, unlike records and classes: encoding the same text
// twice makes two objects.
std::uint64_t KeyedArchiver::referenceForValue(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Absent:
        return nullReference;
    case Value::Kind::Text:
        return appendObject(m_list.addText(value.textView()));
    case Value::Kind::Integer:
        return appendObject(m_list.addInteger(value.integerValue()));
    case Value::Kind::Real:
        return appendObject(m_list.addReal(value.doubleValue()));
    case Value::Kind::Boolean:
        return appendObject(m_list.addBoolean(value.boolValue()));
    case Value::Kind::List: {
        const Object list = m_list.addDictionary();
        const std::uint64_t listReference = appendObject(list);
        const Object references = m_list.addArray();
        for (const Value& element : value.elements())
            m_list.append(references, m_list.addUid(referenceForValue(element)));
        m_list.set(list, "NS.objects", references);
        setReference(list, "$class", referenceForClass("NSArray", { "NSArray", "NSObject" }));
        return listReference;
    }
    // Null ends up here too: only Absent is written as "$null". The first error is kept, and
    // encoding goes on with a placeholder reference.
    default:
        if (!m_error)
            m_error = Error::withDescription(std::string(archiveErrorDomain),
                archiveWriteInvalidError, "Only texts, numbers and lists of them can be archived.");
        return nullReference;
    }
}

std::uint64_t KeyedArchiver::referenceForRecord(const Coding* record)
{
    if (!record)
        return nullReference;
    // Records are told apart by address, so each must stay alive until encoding is over; another
    // record allocated at a freed address would get the old one's reference.
    if (const auto known = m_recordReferences.find(record); known != m_recordReferences.end())
        return known->second;
    const Object dictionary = m_list.addDictionary();
    const std::uint64_t reference = appendObject(dictionary);
    // Entered before the record encodes itself, so that a record which leads back to itself finds
    // its index here instead of recursing without end.
    m_recordReferences.emplace(record, reference);
    const Object outer = m_current;
    m_current = dictionary;
    record->encodeWithCoder(*this);
    m_current = outer;
    const std::string_view className = record->archiveClassName();
    setReference(dictionary, "$class", referenceForClass(className, { className, "NSObject" }));
    return reference;
}

std::uint64_t KeyedArchiver::referenceForClass(
    std::string_view className, const std::vector<std::string_view>& classes)
{
    // The name alone is the key: the class chain given with its first use is the one written.
    if (const auto known = m_classReferences.find(className); known != m_classReferences.end())
        return known->second;
    const Object entry = m_list.addDictionary();
    m_list.set(entry, "$classname", m_list.addText(className));
    const Object names = m_list.addArray();
    for (std::string_view name : classes)
        m_list.append(names, m_list.addText(name));
    m_list.set(entry, "$classes", names);
    const std::uint64_t reference = appendObject(entry);
    m_classReferences.emplace(std::string(className), reference);
    return reference;
}

// The count must stay equal to the length of "$objects", as it gives the index of the object just
// appended; nothing else may append to that array.
std::uint64_t KeyedArchiver::appendObject(Object object)
{
    m_list.append(m_objects, object);
    return m_objectCount++;
}

void KeyedArchiver::setReference(Object dictionary, std::string_view key, std::uint64_t reference)
{
    m_list.set(dictionary, key, m_list.addUid(reference));
}

} // namespace Foundation
