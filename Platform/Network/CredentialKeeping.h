#pragma once

#include <optional>
#include <string>

namespace Network {

struct Credentials final {
    std::string username;
    std::string password;

    friend bool operator==(const Credentials&, const Credentials&) = default;
};

// The pairs that requests with credential keeping on got answered with, per URL, for the rest
// of the process. Main thread only, like every request.
class CredentialKeeping final {
public:
    CredentialKeeping() = delete;

    static std::optional<Credentials> credentialsForUrl(const std::string& url);
    static void keepCredentials(const std::string& url, const Credentials& credentials);
    // Tests start from an empty table.
    static void forgetAll();
};

} // namespace Network
