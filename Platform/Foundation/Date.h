#pragma once

#include <compare>

namespace Foundation {

// A moment in time, as seconds since 1 January 1970 (UTC), read from the wall clock.
class Date final {
public:
    explicit Date(double secondsSince1970)
        : m_seconds(secondsSince1970)
    {
    }
    static Date now();

    double timeIntervalSince1970() const { return m_seconds; }
    // Negative for a moment in the past.
    double timeIntervalSinceNow() const;
    Date dateByAddingTimeInterval(double seconds) const { return Date(m_seconds + seconds); }

    auto operator<=>(const Date&) const = default;

private:
    double m_seconds;
};

} // namespace Foundation
