/*
 * Counts from lead bytes alone: continuation bytes (10xxxxxx) add nothing, and lead bytes from
 * 0xF0 add 2.
 */
#include "Foundation/TextLength.h"

namespace Foundation {

int textLength(std::string_view text)
{
    int length = 0;
    for (const char byte : text) {
        const auto unit = static_cast<unsigned char>(byte);
        if ((unit & 0xC0) != 0x80)
            length += unit >= 0xF0 ? 2 : 1;
    }
    return length;
}

} // namespace Foundation
