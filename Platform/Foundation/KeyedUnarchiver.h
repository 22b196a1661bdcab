#pragma once

#include "Foundation/Coding.h"
#include "Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Foundation {

// Reads what KeyedArchiver (or the platform's NSKeyedArchiver) wrote, in binary or XML form. Bad
// input never crashes: a damaged file, a file that is no keyed archive, a reference out of range,
// a cycle or an object of an unexpected class gives a failure, kept as error() once the first one
// has happened (as the platform's unarchiver with its failure policy "set error and return").
// A missing key and a reference to "$null" both read as absent. A text whose bytes are not UTF-8
// (another tool's ASCII-typed string with bytes above 127) is read as Latin-1.
class KeyedUnarchiver final {
public:
    static ArchiveResult<KeyedUnarchiver> fromData(std::string_view bytes);

    KeyedUnarchiver(KeyedUnarchiver&& other) noexcept;
    KeyedUnarchiver& operator=(KeyedUnarchiver&& other) noexcept;
    ~KeyedUnarchiver();

    // Keys of the object being decoded: the top level, or the record whose createWithCoder runs.
    bool containsValueForKey(std::string_view key) const;
    // A text, number or list of them; absent when missing, "$null", or on a failure.
    Value decodeObject(std::string_view key);

    // A list of records of class T, each made by T::createWithCoder. A missing key gives the empty
    // list; an element of another class, or any failure while reading one, gives the failure.
    template <class T>
    ArchiveResult<std::vector<std::shared_ptr<T>>> decodeRecords(std::string_view key)
    {
        auto codings = decodeCodingList(
            key, T::className, [](KeyedUnarchiver& coder) -> std::shared_ptr<Coding> {
                return T::createWithCoder(coder);
            });
        if (!codings)
            return codings.error();
        std::vector<std::shared_ptr<T>> records;
        records.reserve(codings.value().size());
        for (const std::shared_ptr<Coding>& coding : codings.value()) {
            auto record = std::dynamic_pointer_cast<T>(coding);
            if (!record)
                return failWithDescription(
                    "A record of class " + std::string(T::className) + " was expected.");
            records.push_back(std::move(record));
        }
        return records;
    }

    // The records of class T made so far by this unarchiver, in no particular order: a record
    // being made can see what the ones read before it hold.
    template <class T> std::vector<std::shared_ptr<T>> decodedRecords() const
    {
        std::vector<std::shared_ptr<T>> records;
        for (const auto& [reference, coding] : m_records) {
            if (auto record = std::dynamic_pointer_cast<T>(coding))
                records.push_back(std::move(record));
        }
        return records;
    }

    const std::optional<Error>& error() const { return m_error; }
    // Keeps the first failure; the later ones follow from it.
    Error failWithDescription(const std::string& description);

private:
    using Creator = std::shared_ptr<Coding> (*)(KeyedUnarchiver&);

    explicit KeyedUnarchiver(void* root);
    ArchiveResult<std::vector<std::shared_ptr<Coding>>> decodeCodingList(
        std::string_view key, std::string_view className, Creator create);
    std::optional<std::uint64_t> referenceForKey(std::string_view key);
    void* objectForReference(std::uint64_t reference);
    std::optional<std::string> classNameOf(void* dictionary);
    void* listReferences(void* object);
    Value valueForReference(std::uint64_t reference);
    // Marks an object as being read, so that a reference back to it is seen as a cycle.
    bool enter(std::uint64_t reference);
    void leave(std::uint64_t reference);
    std::shared_ptr<Coding> recordForReference(
        std::uint64_t reference, std::string_view className, Creator create);

    void* m_root = nullptr;
    void* m_objects = nullptr;
    void* m_current = nullptr;
    std::unordered_set<std::uint64_t> m_inProgress;
    std::unordered_map<std::uint64_t, std::shared_ptr<Coding>> m_records;
    std::optional<Error> m_error;
};

} // namespace Foundation
