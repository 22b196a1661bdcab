/*
 * Keeps username and password pairs in one process-wide map keyed by the exact text of the URL, so
 * callers must bring a URL to the same form before storing and looking up.
 */
#include "CredentialKeeping.h"

#include <map>

namespace Network {

namespace {

std::map<std::string, Credentials>& table()
{
    static std::map<std::string, Credentials> kept;
    return kept;
}

} // namespace

std::optional<Credentials> CredentialKeeping::credentialsForUrl(const std::string& url)
{
    const auto found = table().find(url);
    if (found == table().end())
        return std::nullopt;
    return found->second;
}

void CredentialKeeping::keepCredentials(const std::string& url, const Credentials& credentials)
{
    table()[url] = credentials;
}

void CredentialKeeping::forgetAll()
{
    table().clear();
}

} // namespace Network
