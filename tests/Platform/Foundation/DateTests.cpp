/*
 * Checks that Date counts wall-clock seconds from 1970 and that intervals shift it. The one-second
 * tolerance allows for time passing between the calls.
 */
#include "Foundation/Date.h"

#include <gtest/gtest.h>

namespace {

using Foundation::Date;

TEST(Date, NowIsTheWallClockAndIntervalsCountFromIt)
{
    const Date now = Date::now();
    EXPECT_GT(now.timeIntervalSince1970(), 1.6e9) << "seconds since 1970, not since some boot";
    const Date earlier = now.dateByAddingTimeInterval(-7.5);
    EXPECT_NEAR(earlier.timeIntervalSinceNow(), -7.5, 1);
    EXPECT_LT(earlier, now);
    EXPECT_LE(now, Date::now());
    EXPECT_EQ(Date(12.5).timeIntervalSince1970(), 12.5);
}

} // namespace
