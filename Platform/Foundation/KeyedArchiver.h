#pragma once

#include "Foundation/Coding.h"
#include "Foundation/PropertyListWriter.h"
#include "Foundation/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Foundation {

// Writes the binary property list that the platform's NSKeyedArchiver writes: every object once in
// "$objects" (index 0 is "$null"), referred to by UID, the top keys in "$top", one class entry per
// class name. An absent value is written, as NSKeyedArchiver writes nil, as a reference to "$null".
// A record that appears twice is written once and referred to twice. Texts are written whole.
class KeyedArchiver final {
public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // Texts, integers, reals, booleans and lists of them under `key` of the object being encoded
    // (the top level, or the record whose encodeWithCoder runs). Any other kind of value, or a
    // text that is not UTF-8, makes finishEncoding fail.
    void encodeObject(std::string_view key, const Value& value);

    // A mutable list of records, each written by its own encodeWithCoder under its class name.
    template <class T>
    void encodeRecords(std::string_view key, const std::vector<std::shared_ptr<T>>& records)
    {
        std::vector<const Coding*> codings;
        codings.reserve(records.size());
        for (const std::shared_ptr<T>& record : records)
            codings.push_back(record.get());
        encodeCodingList(key, codings);
    }

    // The archive's bytes as encoded so far, or why they cannot be written. Bytes that would not
    // read back as they were encoded are never handed out.
    ArchiveResult<std::string> finishEncoding() const;

private:
    using Object = PropertyListWriter::Object;

    void encodeCodingList(std::string_view key, const std::vector<const Coding*>& records);
    std::uint64_t referenceForValue(const Value& value);
    std::uint64_t referenceForRecord(const Coding* record);
    std::uint64_t referenceForClass(
        std::string_view className, const std::vector<std::string_view>& classes);
    std::uint64_t appendObject(Object object);
    void setReference(Object dictionary, std::string_view key, std::uint64_t reference);

    PropertyListWriter m_list;
    Object m_root;
    Object m_objects;
    Object m_current;
    std::uint64_t m_objectCount = 0;
    std::map<std::string, std::uint64_t, std::less<>> m_classReferences;
    std::unordered_map<const Coding*, std::uint64_t> m_recordReferences;
    std::optional<Error> m_error;
};

} // namespace Foundation
