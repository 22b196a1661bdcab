/*
 * Exercises Decimal through its public calls: parsing, rounding, conversion to and from float,
 * double and integer, and ordering. Three tables feed parameterised tests, and plain tests after
 * them cover the rest. Many expectations compare text(), which gives one spelling per number: no
 * exponent, no trailing zeros after the point and no negative zero. The tests share no state, so a
 * table row can be added or removed on its own.
 */
#include "Foundation/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using Foundation::Decimal;

namespace {

// A text that does not parse fails the running test without stopping it: EXPECT_TRUE records the
// failure, and not-a-number is handed back so that the caller's expression can still be evaluated.
Decimal parse(std::string_view text)
{
    const auto decimal = Decimal::fromText(text);
    EXPECT_TRUE(decimal.has_value()) << text;
    return decimal.value_or(Decimal::notANumber());
}

struct TextCase {
    const char* written;
    const char* text; // nullptr: not a decimal number
};

class DecimalFromText : public testing::TestWithParam<TextCase> { };

TEST_P(DecimalFromText, ReadsWhatJsonWrites)
{
    const auto decimal = Decimal::fromText(GetParam().written);
    if (GetParam().text == nullptr) {
        // value_or only feeds the failure message: if a bad text is taken for a number after all,
        // the message shows which number was read.
        EXPECT_FALSE(decimal.has_value()) << decimal.value_or(Decimal()).text();
        return;
    }
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(decimal.has_value());
    EXPECT_EQ(decimal->text(), GetParam().text);
}

// Exponents are worked into the digits: 25e-1 gives 2.5 and 1.5e-3 gives 0.0015. Rounding to 38
// digits happens once, on the whole remainder: the row ending in 7849 drops 49, which is less than
// half, and keeps the 8, whereas rounding digit by digit would turn 49 into 5 and then 8 into 9.
// In the row of nines the carry runs through all digits and adds one in front. The whole text must
// be a number, so a space at either end or an exponent without digits is refused.
INSTANTIATE_TEST_SUITE_P(Table, DecimalFromText,
    testing::Values(TextCase { "0", "0" }, TextCase { "-0", "0" }, TextCase { "-0.000", "0" },
        TextCase { "2.50", "2.5" }, TextCase { "2.0", "2" }, TextCase { "0.045", "0.045" },
        TextCase { "0.0450", "0.045" }, TextCase { "-1.005", "-1.005" }, TextCase { "100", "100" },
        TextCase { "1e3", "1000" }, TextCase { "1E+3", "1000" }, TextCase { "1.5e-3", "0.0015" },
        TextCase { "25e-1", "2.5" },
        TextCase { "0.000000000000000000000000000000000000000000000001",
            "0.000000000000000000000000000000000000000000000001" },
        // 39 and more significant digits: the 38th is rounded half away from zero.
        TextCase {
            "123456789012345678901234567890123456789", "123456789012345678901234567890123456790" },
        TextCase {
            "123456789012345678901234567890123456784", "123456789012345678901234567890123456780" },
        TextCase {
            "999999999999999999999999999999999999995", "1000000000000000000000000000000000000000" },
        TextCase { "-1.23456789012345678901234567890123456785",
            "-1.2345678901234567890123456789012345679" },
        TextCase { "0.1234567890123456789012345678901234567849",
            "0.12345678901234567890123456789012345678" },
        TextCase { "", nullptr }, TextCase { "-", nullptr }, TextCase { "1.", nullptr },
        TextCase { "1e", nullptr }, TextCase { "1e+", nullptr }, TextCase { "abc", nullptr },
        TextCase { " 1", nullptr }, TextCase { "1 ", nullptr }, TextCase { "1.5x", nullptr },
        TextCase { "0x10", nullptr }));

struct RoundingCase {
    const char* written;
    int scale;
    const char* text;
};

class DecimalRounding : public testing::TestWithParam<RoundingCase> { };

TEST_P(DecimalRounding, RoundsHalvesAwayFromZero)
{
    // The scale is an upper limit, not a width: 1.5 at scale 2 stays 1.5. The sign does not change
    // the direction, so -1.005 goes to -1.01, and -0.001 becomes 0 without a minus. 2.3449999
    // gives 2.34, since what is dropped is less than half however close it comes.
    EXPECT_EQ(parse(GetParam().written).rounded(GetParam().scale).text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, DecimalRounding,
    testing::Values(RoundingCase { "1.2345", 2, "1.23" }, RoundingCase { "1.5", 2, "1.5" },
        RoundingCase { "2.345", 2, "2.35" }, RoundingCase { "2.344", 2, "2.34" },
        RoundingCase { "2.3449999", 2, "2.34" }, RoundingCase { "-1.005", 2, "-1.01" },
        RoundingCase { "-1.004", 2, "-1" }, RoundingCase { "0.995", 2, "1" },
        RoundingCase { "-0.001", 2, "0" }, RoundingCase { "0.5", 0, "1" },
        RoundingCase { "-0.5", 0, "-1" }, RoundingCase { "2", 2, "2" },
        RoundingCase { "1e-100", 2, "0" },
        RoundingCase { "99999999999999999999999999999999999.999", 2,
            "100000000000000000000000000000000000" }));

struct FloatCase {
    float value;
    const char* text;
};

class DecimalFromFloat : public testing::TestWithParam<FloatCase> { };

TEST_P(DecimalFromFloat, HasTheFewestDigitsThatReadBackAsTheSameFloat)
{
    const Decimal decimal = Decimal::fromFloat(GetParam().value);
    EXPECT_EQ(decimal.text(), GetParam().text);
    // Infinity and NaN both become not-a-number, which has no float to read back, so the round
    // trip is checked for finite values only.
    if (!decimal.isNotANumber()) {
        EXPECT_EQ(float(decimal.doubleValue()), GetParam().value);
    }
}

// Near 123456792 floats lie 8 apart, so the shorter 123456790 still reads back as the same float
// and is preferred. In the same way the smallest subnormal, about 1.4e-45, needs just the one
// digit of 1e-45.
INSTANTIATE_TEST_SUITE_P(Table, DecimalFromFloat,
    testing::Values(FloatCase { 1.13f, "1.13" }, FloatCase { 2.5f, "2.5" }, FloatCase { 2.0f, "2" },
        FloatCase { 0.0f, "0" }, FloatCase { -0.1f, "-0.1" }, FloatCase { 1.0000001f, "1.0000001" },
        FloatCase { 123456792.0f, "123456790" },
        FloatCase { std::numeric_limits<float>::max(), "340282350000000000000000000000000000000" },
        FloatCase { std::numeric_limits<float>::denorm_min(),
            "0.000000000000000000000000000000000000000000001" },
        FloatCase { std::numeric_limits<float>::infinity(), "NaN" },
        FloatCase { std::numeric_limits<float>::quiet_NaN(), "NaN" }));

TEST(Decimal, DoubleValueIsTheNearestDouble)
{
    EXPECT_EQ(parse("0.045").doubleValue(), 0.045);
    EXPECT_EQ(parse("2.345").doubleValue(), 2.345);
    EXPECT_EQ(parse("-1.005").doubleValue(), -1.005);
    // Thirty digits are more than a double can hold, so the conversion has to round to the same
    // neighbour that the compiler picks for the literal.
    EXPECT_EQ(
        parse("123456789012345678901234567890").doubleValue(), 123456789012345678901234567890.0);
    EXPECT_TRUE(std::isnan(Decimal::notANumber().doubleValue()));
}

TEST(Decimal, IntegerValueTruncatesAndClamps)
{
    EXPECT_EQ(parse("2.9").integerValue(), 2);
    EXPECT_EQ(parse("-2.9").integerValue(), -2);
    EXPECT_EQ(parse("0.999").integerValue(), 0);
    EXPECT_EQ(parse("1e18").integerValue(), 1000000000000000000);
    EXPECT_EQ(
        parse("9223372036854775807").integerValue(), std::numeric_limits<std::int64_t>::max());
    // One past the largest std::int64_t gives the largest instead of wrapping around to a negative
    // number. The smallest, tested next, is in range and is reached exactly.
    EXPECT_EQ(
        parse("9223372036854775808").integerValue(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(
        parse("-9223372036854775808").integerValue(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parse("-1e30").integerValue(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parse("1e100").integerValue(), std::numeric_limits<std::int64_t>::max());
    // Not-a-number gives 0 as a plain zero does, so a caller who must tell them apart has to ask
    // isNotANumber() first.
    EXPECT_EQ(Decimal::notANumber().integerValue(), 0);
}

TEST(Decimal, EqualNumbersCompareEqualWhateverTheirDigits)
{
    // 1.0 and 10e-1 are written with other digits than 1 but are the same number, and operator==
    // must agree with compare() about that.
    EXPECT_EQ(parse("1.0"), Decimal::fromInteger(1));
    EXPECT_EQ(parse("1.0").compare(Decimal::fromInteger(1)), 0);
    EXPECT_EQ(parse("10e-1"), parse("1"));
    EXPECT_EQ(parse("-0"), Decimal());
}

TEST(Decimal, OrdersByValue)
{
    EXPECT_EQ(parse("1.5").compare(parse("1.25")), 1);
    EXPECT_EQ(parse("-1.5").compare(parse("-1.25")), -1);
    EXPECT_EQ(parse("-1").compare(parse("0")), -1);
    EXPECT_EQ(parse("0").compare(parse("0.001")), -1);
    EXPECT_EQ(parse("100").compare(parse("99.999")), 1);
    // The two differ by 1 in 1e20, which a double cannot show: both would become 1e20 and compare
    // equal.
    EXPECT_EQ(parse("1e20").compare(parse("99999999999999999999")), 1);
    // The magnitude of the smallest std::int64_t does not fit into that type, so a conversion that
    // simply negates it would overflow.
    EXPECT_EQ(Decimal::fromInteger(std::numeric_limits<std::int64_t>::min()).text(),
        "-9223372036854775808");
}

TEST(Decimal, NotANumberSortsFirstAndStaysItself)
{
    const Decimal nan = Decimal::notANumber();
    EXPECT_EQ(nan.compare(parse("-1e100")), -1);
    EXPECT_EQ(parse("-1e100").compare(nan), 1);
    // Unlike a floating-point NaN, this value equals itself and has a fixed place, below even
    // -1e100. A sort needs such a consistent order.
    EXPECT_EQ(nan.compare(nan), 0);
    EXPECT_NE(nan, Decimal());
    EXPECT_EQ(nan.text(), "NaN");
    EXPECT_TRUE(nan.rounded(2).isNotANumber());
}

} // namespace
