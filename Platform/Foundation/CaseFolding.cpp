#include "Foundation/CaseFolding.h"

#include <QChar>

#include <algorithm>

namespace Foundation {

namespace {

// The code point starting at `text[index]` and its length in bytes; a byte that starts no
// well-formed sequence is reported with length 0.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t index)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(index);
    std::size_t length = 0;
    char32_t point = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07, smallest = 0x10000;
    } else {
        return { lead, 0 };
    }
    if (index + length > text.size())
        return { lead, 0 };
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(index + i);
        if ((next & 0xC0) != 0x80)
            return { lead, 0 };
        point = (point << 6) | (next & 0x3F);
    }
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return { lead, 0 };
    return { point, length };
}

void encode(char32_t point, std::string& out)
{
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | (point >> 6));
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | (point >> 18));
        out += char(0x80 | ((point >> 12) & 0x3F));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

char asciiFolded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

} // namespace

std::string foldedCase(std::string text)
{
    const auto firstWide
        = std::find_if(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
    std::transform(text.begin(), firstWide, text.begin(), asciiFolded);
    if (firstWide == text.end())
        return text;

    const auto start = std::size_t(firstWide - text.begin());
    std::string folded = text.substr(0, start);
    folded.reserve(text.size());
    for (std::size_t index = start; index < text.size();) {
        const char c = text[index];
        if ((c & 0x80) == 0) {
            folded += asciiFolded(c);
            ++index;
            continue;
        }
        const auto [point, length] = decode(text, index);
        if (length == 0) {
            folded += c;
            ++index;
            continue;
        }
        encode(QChar::toCaseFolded(point), folded);
        index += length;
    }
    return folded;
}

int caseInsensitiveCompare(std::string_view a, std::string_view b)
{
    // UTF-8 bytes order as their code points do.
    const int order = foldedCase(std::string(a)).compare(foldedCase(std::string(b)));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace Foundation
