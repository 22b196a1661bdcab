/*
 * Searches byte by byte when both strings are pure ASCII; as soon as either holds any other byte,
 * both are converted from UTF-8 to QString and searched there.
 */
#include "Foundation/TextSearch.h"

#include <QString>

#include <algorithm>
#include <cctype>

namespace Foundation::TextSearch {

namespace {

bool isAscii(std::string_view text)
{
    // Where plain char is signed, a byte such as 0xC3 would be negative and pass as below 0x80
    // without the cast.
    return std::all_of(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

bool containsIgnoringCase(std::string_view text, std::string_view searched)
{
    // std::search finds an empty pattern at the very start, so without this check it would match
    // every non-empty text.
    if (searched.empty())
        return false;
    // Most names are ASCII: those need no conversion to compare.
    if (isAscii(text) && isAscii(searched)) {
        const auto lower = [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a))
                == std::tolower(static_cast<unsigned char>(b));
        };
        return std::search(text.begin(), text.end(), searched.begin(), searched.end(), lower)
            != text.end();
    }
    return QString::fromUtf8(text.data(), qsizetype(text.size()))
        .contains(
            QString::fromUtf8(searched.data(), qsizetype(searched.size())), Qt::CaseInsensitive);
}

} // namespace Foundation::TextSearch
