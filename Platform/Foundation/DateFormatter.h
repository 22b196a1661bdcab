#pragma once

#include "Foundation/Value.h"

#include <string>

namespace Foundation {

// Writes dates by a pattern of Unicode date-field letters, in a locale and a time zone: the
// user's own (Qt's default locale, the desktop's unless changed, and the system's time zone)
// unless set. "EEEE, d.MMMM yyyy HH:mm" writes "Friday, 5.January 2024 14:03" in English.
// The letters understood: E to EEE (short weekday), EEEE (weekday), c to ccc and cccc (the
// same, standing alone), M and MM (month number), MMM and MMMM (month name), L to LLLL (the
// same, standing alone), d, dd, y, yy, yyyy, H, HH, h, hh (12-hour), m, mm, s, ss and a (AM or
// PM); text between apostrophes stands as it is, two apostrophes are one. Any other letter is
// written as it stands and noted in the system log.
class DateFormatter final {
public:
    const std::string& dateFormat() const { return m_dateFormat; }
    void setDateFormat(std::string format) { m_dateFormat = std::move(format); }
    // A locale's name ("de_DE"); the empty text for the user's own.
    const std::string& localeIdentifier() const { return m_locale; }
    void setLocaleIdentifier(std::string identifier) { m_locale = std::move(identifier); }
    // A time zone's IANA name ("Europe/Berlin"); the empty text for the system's. An unknown name
    // is refused: false, and the zone stays as it was.
    const std::string& timeZoneName() const { return m_timeZone; }
    bool setTimeZoneName(std::string name);

    // A date value (seconds since 1970) written by the pattern, to the millisecond; the empty
    // text for any other value and for a date out of the calendar's range.
    std::string stringFromDate(const Value& date) const;

private:
    std::string m_dateFormat;
    std::string m_locale;
    std::string m_timeZone;
};

} // namespace Foundation
