/*
 * Takes moments from the system clock, so an interval from now shifts when that clock is set.
 */
#include "Foundation/Date.h"

#include <chrono>

namespace Foundation {

Date Date::now()
{
    return Date(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
}

double Date::timeIntervalSinceNow() const
{
    return m_seconds - now().m_seconds;
}

} // namespace Foundation
