#include "Foundation/CaseFolding.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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

constexpr std::uint64_t everyByte = 0x0101010101010101;
constexpr std::uint64_t highBits = everyByte * 0x80;

// Eight ASCII bytes folded at once: a byte's high bit, free in ASCII, marks it as 'A' to 'Z'.
std::uint64_t asciiFoldedWord(std::uint64_t word)
{
    const std::uint64_t atLeastA = word + everyByte * (0x80 - 'A');
    const std::uint64_t aboveZ = word + everyByte * (0x7F - 'Z');
    const std::uint64_t capitals = atLeastA & ~aboveZ & highBits;
    return word | (capitals >> 2);
}

// Scripts of two-byte UTF-8 (Latin, Greek, Cyrillic, Hebrew, Arabic...) fold by a table made once;
// the rest asks Qt's character tables.
char32_t foldedPoint(char32_t point)
{
    constexpr char32_t tabled = 0x800;
    static const auto table = [] {
        std::array<char32_t, tabled> folded {};
        for (char32_t at = 0; at < tabled; ++at)
            folded[at] = QChar::toCaseFolded(at);
        return folded;
    }();
    return point < tabled ? table[point] : QChar::toCaseFolded(point);
}

// Character by character, from the first byte that is not ASCII.
void appendFoldedWide(std::string_view text, std::string& out)
{
    std::size_t index = 0;
    while (index < text.size()) {
        const char c = text[index];
        if ((c & 0x80) == 0) {
            out += asciiFolded(c);
            ++index;
            continue;
        }
        const auto [point, length] = decode(text, index);
        if (length == 0) {
            out += c;
            ++index;
            continue;
        }
        encode(foldedPoint(point), out);
        index += length;
    }
}

} // namespace

void appendFoldedCase(std::string_view text, std::string& out)
{
    // The ASCII start, which is most of most names, word by word in place.
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* written = out.data() + start;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (word & highBits)
            break;
        word = asciiFoldedWord(word);
        std::memcpy(written + at, &word, sizeof word);
    }
    for (; at < text.size() && (text[at] & 0x80) == 0; ++at)
        written[at] = asciiFolded(text[at]);
    out.resize(start + at);
    if (at < text.size())
        appendFoldedWide(text.substr(at), out);
}

std::string foldedCase(std::string text)
{
    std::string folded;
    folded.reserve(text.size());
    appendFoldedCase(text, folded);
    return folded;
}

int caseInsensitiveCompare(std::string_view a, std::string_view b)
{
    // UTF-8 bytes order as their code points do.
    const int order = foldedCase(std::string(a)).compare(foldedCase(std::string(b)));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace Foundation
