#pragma once

#include "Foundation/Error.h"

#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace Foundation {

class KeyedArchiver;

// An object that a keyed archive holds under its class name: it writes its own keys. A class that
// can also be read back provides `static constexpr std::string_view className` and
// `static std::shared_ptr<T> createWithCoder(KeyedUnarchiver&)` (see
// KeyedUnarchiver::decodeRecords).
class Coding {
public:
    virtual ~Coding() = default;
    virtual std::string_view archiveClassName() const = 0;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

// The outcome of writing or reading an archive: the result, or why there is none.
template <class T> class ArchiveResult final {
public:
    ArchiveResult(T value)
        : m_outcome(std::move(value))
    {
    }
    ArchiveResult(Error error)
        : m_outcome(std::move(error))
    {
    }

    bool ok() const { return m_outcome.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(m_outcome); }
    const T& value() const { return std::get<0>(m_outcome); }
    const Error& error() const { return std::get<1>(m_outcome); }

private:
    std::variant<T, Error> m_outcome;
};

// Failures of keyed archiving carry this domain; the code is the platform's for a corrupt archive
// (reading) or an object that cannot be archived (writing).
inline constexpr std::string_view archiveErrorDomain = "NSCocoaErrorDomain";
inline constexpr std::int64_t archiveReadCorruptError = 4864;
inline constexpr std::int64_t archiveWriteInvalidError = 4866;

} // namespace Foundation
