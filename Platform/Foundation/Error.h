#pragma once

#include "Foundation/Value.h"

#include <cstdint>
#include <string>

namespace Foundation {

// A failure as a value: a domain, a code and user information whose localized description is
// the message shown to the user.
class Error final {
public:
    static constexpr std::string_view localizedDescriptionKey = "NSLocalizedDescription";

    Error(std::string domain, std::int64_t code, Value userInfo = {});
    // An error whose user information holds only `description`.
    static Error withDescription(
        std::string domain, std::int64_t code, std::string_view description);

    const std::string& domain() const { return m_domain; }
    std::int64_t code() const { return m_code; }
    const Value& userInfo() const { return m_userInfo; }
    // The description in the user information; the empty text when it has none.
    std::string localizedDescription() const;

    bool operator==(const Error& other) const;

private:
    std::string m_domain;
    std::int64_t m_code;
    Value m_userInfo;
};

} // namespace Foundation
