#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Network {

// How the transport turns the body of an answer into its text: inflated by its Content-Encoding
// (gzip or deflate, the codings the transport asks for), then decoded by the charset of its
// Content-Type (ISO-8859-1 when none is given or the charset is unknown) into UTF-8.
class HttpResponseBody final {
public:
    HttpResponseBody() = delete;

    // Sent as Accept-Encoding. Asked for by the transport itself, the codings arrive as they were
    // sent, so that a damaged or cut compressed body shows instead of reading as an empty one.
    static constexpr const char* kAcceptedEncodings = "gzip, deflate";
    // The longest body kept, once inflated: a torrent list of a few hundred thousand torrents,
    // far below what would exhaust the memory of the machine.
    static constexpr std::size_t kMaximumSize = std::size_t(256) << 20;

    // Nothing when the body is compressed in a coding not asked for, damaged, cut short, followed
    // by other bytes, or longer than `maximumSize` once inflated. An empty body is the empty text,
    // whatever its Content-Encoding says (a HEAD or 204 answer). Taken by value: a body that its
    // charset leaves as it is (UTF-8, or ASCII) becomes the text itself, without a copy.
    static std::optional<std::string> decodedText(std::string body, std::string_view contentType,
        std::string_view contentEncoding, std::size_t maximumSize = kMaximumSize);
};

} // namespace Network
