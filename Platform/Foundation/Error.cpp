/*
 * Builds and compares error values whose message lives only in the user information, under one key
 * that withDescription writes and localizedDescription reads.
 */
#include "Foundation/Error.h"

namespace Foundation {

Error::Error(std::string domain, std::int64_t code, Value userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(std::move(userInfo))
{
}

Error Error::withDescription(std::string domain, std::int64_t code, std::string_view description)
{
    return Error(std::move(domain), code,
        Value::dictionary({ { localizedDescriptionKey, Value(description) } }));
}

std::string Error::localizedDescription() const
{
    return m_userInfo[localizedDescriptionKey].text();
}

bool Error::operator==(const Error& other) const
{
    // Errors with the same domain and code still differ when their user information does.
    return m_domain == other.m_domain && m_code == other.m_code && m_userInfo == other.m_userInfo;
}

} // namespace Foundation
