/*
 * Fills a session record from an answer's arguments and checks that values keep the kind they came
 * with. The seed ratio limit is the exception: an exact decimal is rounded to two places, and its
 * kind is logged to stderr during the fill, which is why several tests capture that stream around
 * the call. Each fill replaces the whole record, so nothing survives from an earlier answer.
 */
#include "SessionGetInfo.h"

#include "Fixture.h"

#include <gtest/gtest.h>

using Foundation::Value;

namespace {

// One seed ratio limit as sent, with the kind and text it must have after the fill and the lines
// the fill must log.
struct RatioCase {
    Value sent;
    Value::Kind kind;
    const char* text;
    const char* logged;
};

class SeedRatio : public testing::TestWithParam<RatioCase> { };

TEST_P(SeedRatio, ExactDecimalsAreRoundedToTwoPlaces)
{
    Value arguments = Value::dictionary({ { "seedRatioLimited", Value::boolean(true) } });
    arguments.set("seedRatioLimit", GetParam().sent);
    SessionGetInfo info;
    // Capturing has to start before the fill, since that is when the lines are written.
    testing::internal::CaptureStderr();
    info.fillFromArguments(arguments);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().logged);
    EXPECT_EQ(info.seedRatioLimit().kind(), GetParam().kind);
    EXPECT_EQ(info.seedRatioLimit().text(), GetParam().text);
}

// Halves round away from zero: 2.345 becomes 2.35 and -1.005 becomes -1.01. The second needs exact
// decimal arithmetic, as the nearest double to 1.005 lies slightly below it and would round to
// 1.00. 2.0049999 rounds to 2.00 and is written without trailing zeros. Integers, booleans and
// texts pass through unrounded, so the text "2.345" keeps its three places.
INSTANTIATE_TEST_SUITE_P(Table, SeedRatio,
    testing::Values(
        RatioCase { decimal("1.5"), Value::Kind::Decimal, "1.5", "NSNumber\nNSDecimalNumber\n" },
        RatioCase { decimal("2.345"), Value::Kind::Decimal, "2.35", "NSNumber\nNSDecimalNumber\n" },
        RatioCase { decimal("2.344"), Value::Kind::Decimal, "2.34", "NSNumber\nNSDecimalNumber\n" },
        RatioCase {
            decimal("-1.005"), Value::Kind::Decimal, "-1.01", "NSNumber\nNSDecimalNumber\n" },
        RatioCase {
            decimal("2.0049999"), Value::Kind::Decimal, "2", "NSNumber\nNSDecimalNumber\n" },
        RatioCase { Value::integer(2), Value::Kind::Integer, "2", "NSNumber\n" },
        RatioCase { Value::integer(123456789), Value::Kind::Integer, "123456789", "NSNumber\n" },
        RatioCase { Value::boolean(true), Value::Kind::Boolean, "1", "NSNumber\n" },
        RatioCase { Value("2.345"), Value::Kind::Text, "2.345", "NSString\n" },
        RatioCase { Value(), Value::Kind::Absent, "", "" }));

TEST(SessionGetInfo, TakesTheLimitsAsTheyCame)
{
    SessionGetInfo info;
    info.fillFromArguments(Value::dictionary({
        { "alt-speed-enabled", Value::boolean(true) },
        { "alt-speed-down", Value::integer(50) },
        { "alt-speed-up", Value::integer(25) },
        { "speed-limit-down", Value::integer(100) },
        { "speed-limit-down-enabled", Value::boolean(false) },
        { "speed-limit-up", Value::integer(80) },
        { "speed-limit-up-enabled", Value::boolean(true) },
        { "seedRatioLimited", Value::boolean(false) },
    }));
    // The text of a boolean is "1" or "0", as for an integer, so the kind is checked separately.
    EXPECT_TRUE(info.altSpeedEnabled().isBoolean());
    EXPECT_EQ(info.altSpeedEnabled().text(), "1");
    EXPECT_EQ(info.altSpeedDown().integerValue(), 50);
    EXPECT_EQ(info.altSpeedUp().integerValue(), 25);
    EXPECT_EQ(info.speedLimitDown().integerValue(), 100);
    EXPECT_EQ(info.speedLimitDownEnabled().text(), "0");
    EXPECT_EQ(info.speedLimitUp().integerValue(), 80);
    EXPECT_TRUE(info.speedLimitUpEnabled().boolValue());
    EXPECT_TRUE(info.seedRatioLimited().isBoolean());
    EXPECT_FALSE(info.seedRatioLimited().boolValue());
    // The flag was sent without a limit, and the limit stays absent instead of turning into 0.
    EXPECT_TRUE(info.seedRatioLimit().isAbsent());
}

TEST(SessionGetInfo, EachAnswerOverwritesEveryField)
{
    SessionGetInfo info;
    testing::internal::CaptureStderr();
    info.fillFromArguments(Value::dictionary({
        { "alt-speed-enabled", Value::boolean(true) },
        { "speed-limit-up", Value::integer(80) },
        { "seedRatioLimit", decimal("1.5") },
    }));
    // This answer lacks the three keys sent before, so their fields must become absent again.
    info.fillFromArguments(Value::dictionary({ { "speed-limit-down", Value::integer(10) } }));
    // Both lines come from the first fill; the second has no ratio limit and logs nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NSNumber\nNSDecimalNumber\n");
    EXPECT_TRUE(info.altSpeedEnabled().isAbsent());
    EXPECT_TRUE(info.speedLimitUp().isAbsent());
    EXPECT_TRUE(info.seedRatioLimit().isAbsent());
    EXPECT_EQ(info.speedLimitDown().integerValue(), 10);
}

TEST(SessionGetInfo, FillsFromARealAnswer)
{
    const Value arguments = capturedReply("session-get.json")["arguments"];
    ASSERT_TRUE(arguments.isDictionary());
    SessionGetInfo info;
    testing::internal::CaptureStderr();
    info.fillFromArguments(arguments);
    // A single line shows that the other settings in the answer are not logged.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NSNumber\n");
    EXPECT_TRUE(info.seedRatioLimit().isInteger());
    // Compares with the reply itself rather than fixed numbers, so the captured limits may change
    // as long as the ratio limit remains an integer.
    EXPECT_EQ(info.seedRatioLimit(), arguments["seedRatioLimit"]);
    EXPECT_EQ(info.altSpeedDown(), arguments["alt-speed-down"]);
    EXPECT_EQ(info.speedLimitDown(), arguments["speed-limit-down"]);
    EXPECT_TRUE(info.altSpeedEnabled().isBoolean());
    EXPECT_EQ(info.altSpeedEnabled().text(), arguments["alt-speed-enabled"].text());
}

} // namespace
