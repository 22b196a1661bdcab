#include "Network/HttpResponseBody.h"
#include "support/Compression.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Small enough that a body which inflates a thousandfold costs milliseconds.
constexpr std::size_t kMaximumSize = std::size_t(1) << 20;

bool isUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6               ? 2
            : (lead >> 4) == 0xe               ? 3
            : (lead >> 3) == 0x1e              ? 4
                                               : 0;
        if (length == 0 || at + length > text.size())
            return false;
        char32_t point = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t next = 1; next < length; ++next) {
            const unsigned char byte = static_cast<unsigned char>(text[at + next]);
            if ((byte >> 6) != 0x2)
                return false;
            point = (point << 6) | (byte & 0x3f);
        }
        const char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (point < smallest[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
            return false;
        at += length;
    }
    return true;
}

// The line up to the next newline, taken off the front of `data`.
std::string_view takeLine(std::string_view& data)
{
    const std::size_t newline = data.find('\n');
    const std::string_view line = data.substr(0, newline);
    data.remove_prefix(newline == std::string_view::npos ? data.size() : newline + 1);
    return line;
}

} // namespace

// "Content-Type\nContent-Encoding\nbody": never a crash; a text that comes out is UTF-8 and
// within three bytes per byte of the bound; and a body that decodes as it is decodes alike once
// compressed in every form a server may send it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view contentType = takeLine(input);
    const std::string_view contentEncoding = takeLine(input);
    const std::string_view body = input;

    const std::optional<std::string> text = Network::HttpResponseBody::decodedText(
        std::string(body), contentType, contentEncoding, kMaximumSize);
    if (!text)
        return 0;
    if (!isUtf8(*text) || text->size() > 3 * kMaximumSize)
        std::abort();
    if (!contentEncoding.empty() || body.empty())
        return 0;
    const struct {
        CompressedForm form;
        const char* coding;
    } forms[] = { { CompressedForm::Gzip, "gzip" }, { CompressedForm::Zlib, "deflate" },
        { CompressedForm::RawDeflate, "deflate" } };
    for (const auto& [form, coding] : forms) {
        const auto again = Network::HttpResponseBody::decodedText(
            compressed(body, form), contentType, coding, kMaximumSize);
        if (again != text)
            std::abort();
    }
    return 0;
}
