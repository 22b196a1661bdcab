#include "Foundation/KeyedArchiver.h"

#include <plist/plist.h>

namespace Foundation {

namespace {

constexpr std::uint64_t nullReference = 0;

} // namespace

KeyedArchiver::KeyedArchiver()
    : m_root(plist_new_dict())
    , m_objects(plist_new_array())
    , m_current(plist_new_dict())
{
    plist_dict_set_item(m_root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(m_root, "$version", plist_new_uint(100000));
    plist_dict_set_item(m_root, "$top", m_current);
    plist_array_append_item(m_objects, plist_new_string("$null"));
    plist_dict_set_item(m_root, "$objects", m_objects);
}

KeyedArchiver::~KeyedArchiver()
{
    plist_free(m_root);
}

void KeyedArchiver::encodeObject(std::string_view key, const Value& value)
{
    setReference(m_current, key, referenceForValue(value));
}

void KeyedArchiver::encodeCodingList(
    std::string_view key, const std::vector<const Coding*>& records)
{
    plist_t list = plist_new_dict();
    const std::uint64_t listReference = appendObject(list);
    plist_t references = plist_new_array();
    for (const Coding* record : records)
        plist_array_append_item(references, plist_new_uid(referenceForRecord(record)));
    plist_dict_set_item(list, "NS.objects", references);
    setReference(list, "$class",
        referenceForClass("NSMutableArray", { "NSMutableArray", "NSArray", "NSObject" }));
    setReference(m_current, key, listReference);
}

ArchiveResult<std::string> KeyedArchiver::finishEncoding() const
{
    if (m_error)
        return *m_error;
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(m_root, &bytes, &length);
    if (!bytes)
        return Error::withDescription(std::string(archiveErrorDomain), archiveWriteInvalidError,
            "The archive could not be written as a property list.");
    std::string data(bytes, length);
    plist_to_bin_free(bytes);
    return data;
}

std::uint64_t KeyedArchiver::referenceForValue(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Absent:
        return nullReference;
    case Value::Kind::Text:
        return appendObject(plist_new_string(std::string(value.textView()).c_str()));
    case Value::Kind::Integer:
        // Binary property lists hold 8-byte integers as signed: the bits carry negative numbers.
        return appendObject(plist_new_uint(std::uint64_t(value.integerValue())));
    case Value::Kind::Real:
        return appendObject(plist_new_real(value.doubleValue()));
    case Value::Kind::Boolean:
        return appendObject(plist_new_bool(value.boolValue()));
    case Value::Kind::List: {
        plist_t list = plist_new_dict();
        const std::uint64_t listReference = appendObject(list);
        plist_t references = plist_new_array();
        for (const Value& element : value.elements())
            plist_array_append_item(references, plist_new_uid(referenceForValue(element)));
        plist_dict_set_item(list, "NS.objects", references);
        setReference(list, "$class", referenceForClass("NSArray", { "NSArray", "NSObject" }));
        return listReference;
    }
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
    if (const auto known = m_recordReferences.find(record); known != m_recordReferences.end())
        return known->second;
    plist_t dictionary = plist_new_dict();
    const std::uint64_t reference = appendObject(dictionary);
    m_recordReferences.emplace(record, reference);
    void* outer = m_current;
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
    if (const auto known = m_classReferences.find(className); known != m_classReferences.end())
        return known->second;
    plist_t entry = plist_new_dict();
    plist_dict_set_item(entry, "$classname", plist_new_string(std::string(className).c_str()));
    plist_t names = plist_new_array();
    for (std::string_view name : classes)
        plist_array_append_item(names, plist_new_string(std::string(name).c_str()));
    plist_dict_set_item(entry, "$classes", names);
    const std::uint64_t reference = appendObject(entry);
    m_classReferences.emplace(std::string(className), reference);
    return reference;
}

std::uint64_t KeyedArchiver::appendObject(void* node)
{
    const std::uint64_t reference = plist_array_get_size(m_objects);
    plist_array_append_item(m_objects, node);
    return reference;
}

void KeyedArchiver::setReference(void* dictionary, std::string_view key, std::uint64_t reference)
{
    plist_dict_set_item(dictionary, std::string(key).c_str(), plist_new_uid(reference));
}

} // namespace Foundation
