/*
 * Formats fixed moments with DateFormatter and compares the text for several patterns, languages
 * and time zones. Most tests set locale and zone explicitly, so they don't depend on the machine;
 * one changes the process's defaults on purpose and restores them.
 */
#include "Foundation/DateFormatter.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using Foundation::DateFormatter;
using Foundation::Value;

namespace {

constexpr const char* kDetailsPattern = "EEEE, d.MMMM yyyy HH:mm";

// Checks that the zone is accepted, since a refused one would leave the formatter in another zone
// and make the later comparison misleading.
DateFormatter formatter(const char* locale, const char* zone, const char* pattern = kDetailsPattern)
{
    DateFormatter result;
    result.setDateFormat(pattern);
    result.setLocaleIdentifier(locale);
    EXPECT_TRUE(result.setTimeZoneName(zone)) << zone;
    return result;
}

TEST(DateFormatter, WritesTheDetailsPatternInTheLocaleAndTimeZone)
{
    // 1704463380 is 14:03:00 UTC. Berlin adds one hour in January, giving 15:03, and two in July,
    // giving 16:03. The second entry is 59.999 seconds later and still shows 14:03.
    const struct {
        const char* locale;
        const char* zone;
        double seconds;
        const char* expected;
    } cases[] = {
        { "en_US", "UTC", 1704463380, "Friday, 5.January 2024 14:03" },
        { "en_US", "UTC", 1704463439.999,
            "Friday, 5.January 2024 14:03" }, // to the minute, never rounded up
        { "de_DE", "Europe/Berlin", 1704463380, "Freitag, 5.Januar 2024 15:03" },
        { "de_DE", "Europe/Berlin", 1720188180, "Freitag, 5.Juli 2024 16:03" }, // summer time
        { "fr_FR", "America/New_York", 1704463380, "vendredi, 5.janvier 2024 09:03" },
        { "en_GB", "Asia/Kolkata", 0, "Thursday, 1.January 1970 05:30" },
        { "en_US", "Pacific/Kiritimati", 1704463380,
            "Saturday, 6.January 2024 04:03" }, // the day after
        { "en_US", "UTC", -86400, "Wednesday, 31.December 1969 00:00" },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(formatter(entry.locale, entry.zone).stringFromDate(Value::date(entry.seconds)),
            entry.expected)
            << entry.locale << " " << entry.zone << " " << entry.seconds;
}

TEST(DateFormatter, FieldsQuotesAndOtherText)
{
    const double moment = 1704463385; // Friday, 5 January 2024 14:03:05 UTC
    // Quoted letters are copied as they stand, and two quotes in a row give one, inside quoted
    // text as well as outside.
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        { "dd/MM/yy h:mm:ss a", "05/01/24 2:03:05 PM" },
        { "EEE d MMM y, hh 'o''clock' ''", "Fri 5 Jan 2024, 02 o'clock '" },
        { "LLLL, M.d, H", "January, 1.5, 14" },
        { "'d.M' yyyy", "d.M 2024" },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(formatter("en_US", "UTC", entry.pattern).stringFromDate(Value::date(moment)),
            entry.expected)
            << entry.pattern;
}

TEST(DateFormatter, LocaleAndZoneDefaultToTheUsersOwn)
{
    const QLocale before;
    const char* zone = std::getenv("TZ");
    // Copied because setenv() may invalidate the text that getenv() returned. Afterwards the
    // pointer just tells whether TZ was set at all.
    const std::string savedZone = zone ? zone : "";
    QLocale::setDefault(QLocale("de_DE"));
    setenv("TZ", "Asia/Kolkata", 1);
    tzset();
    DateFormatter own;
    own.setDateFormat(kDetailsPattern);
    EXPECT_EQ(own.stringFromDate(Value::date(1704463380)), "Freitag, 5.Januar 2024 19:33");
    QLocale::setDefault(before);
    // An empty TZ isn't the same as none, so a variable that was unset is removed again.
    if (zone)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(DateFormatter, RefusesAnUnknownZoneAndWritesNothingForWhatIsNoDate)
{
    DateFormatter dates = formatter("en_US", "UTC");
    EXPECT_FALSE(dates.setTimeZoneName("Mars/Olympus"));
    // A refused name leaves the earlier zone in place.
    EXPECT_EQ(dates.timeZoneName(), "UTC");
    EXPECT_EQ(dates.stringFromDate(Value::integer(1704463380)), "");
    EXPECT_EQ(dates.stringFromDate(Value()), "");
    // A date too far away for a calendar gives an empty text, like a value of another kind.
    EXPECT_EQ(dates.stringFromDate(Value::date(1e300)), "");
}

} // namespace
