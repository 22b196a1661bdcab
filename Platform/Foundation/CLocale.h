#pragma once

#include <locale.h>

namespace Foundation {

// The C locale as an object, so that numbers are read and written with a point whatever locale
// the user's desktop sets.
locale_t cLocale();

} // namespace Foundation
