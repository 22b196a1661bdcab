#include "Foundation/TextLength.h"

namespace Foundation {

std::size_t utf16Length(std::string_view text)
{
    std::size_t length = 0;
    for (const char byte : text) {
        const auto unit = static_cast<unsigned char>(byte);
        if ((unit & 0xC0) != 0x80)
            length += unit >= 0xF0 ? 2 : 1;
    }
    return length;
}

} // namespace Foundation
