/*
 * Creates the C locale object on the first call and shares it afterwards.
 */
#include "Foundation/CLocale.h"

namespace Foundation {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace Foundation
