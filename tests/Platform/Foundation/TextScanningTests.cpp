/*
 * Feeds strings to the prefix readers and compares the results exactly. The readers skip leading
 * white space, take the number the text starts with and ignore what follows; with no number there
 * they give 0. Three tables cover integers, doubles and floats, and a last test repeats some
 * readings while a German locale is in force.
 */
#include "Foundation/TextScanning.h"

#include "GermanLocale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace TextScanning = Foundation::TextScanning;

namespace {

constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();

// One text with the results of both integer readers, which part once the value leaves the 32-bit
// range.
struct IntegerCase {
    const char* text;
    std::int64_t integer;
    int int32;
};

class IntegerPrefix : public testing::TestWithParam<IntegerCase> { };

TEST_P(IntegerPrefix, ReadsTheLeadingInteger)
{
    EXPECT_EQ(TextScanning::integerPrefix(GetParam().text), GetParam().integer);
    EXPECT_EQ(TextScanning::intPrefix(GetParam().text), GetParam().int32);
}

// Values out of range stop at the nearest limit instead of wrapping: 2147483648 fits 64 bits, but
// intPrefix gives 2147483647. A sign must be single and directly before a digit, so "--5" and "-
// 5" give 0. Leading zeros do not mean octal.
INSTANTIATE_TEST_SUITE_P(Table, IntegerPrefix,
    testing::Values(IntegerCase { "", 0, 0 }, IntegerCase { "  12", 12, 12 },
        IntegerCase { "\t\n 12 34", 12, 12 }, IntegerCase { "-7x", -7, -7 },
        IntegerCase { "+3", 3, 3 }, IntegerCase { "abc", 0, 0 }, IntegerCase { "-", 0, 0 },
        IntegerCase { "--5", 0, 0 }, IntegerCase { "- 5", 0, 0 }, IntegerCase { "3.9", 3, 3 },
        IntegerCase { "007", 7, 7 },
        IntegerCase { "2147483648", 2147483648, std::numeric_limits<int>::max() },
        IntegerCase { "-2147483649", -2147483649, std::numeric_limits<int>::min() },
        IntegerCase { "9223372036854775807", largest, std::numeric_limits<int>::max() },
        IntegerCase { "9223372036854775808", largest, std::numeric_limits<int>::max() },
        IntegerCase { "99999999999999999999999", largest, std::numeric_limits<int>::max() },
        IntegerCase { "-9223372036854775808", smallest, std::numeric_limits<int>::min() },
        IntegerCase { "-9223372036854775809", smallest, std::numeric_limits<int>::min() }));

struct DoubleCase {
    const char* text;
    double real;
};

class DoublePrefix : public testing::TestWithParam<DoubleCase> { };

TEST_P(DoublePrefix, ReadsTheLeadingNumber)
{
    EXPECT_EQ(TextScanning::doublePrefix(GetParam().text), GetParam().real);
}

// An exponent counts only with digits after it: "1e" reads as 1, "1e-2" as 0.01. Forms that strtod
// accepts are not numbers here: "inf" gives 0, and "0x10" gives 0 rather than 16.
INSTANTIATE_TEST_SUITE_P(Table, DoublePrefix,
    testing::Values(DoubleCase { "", 0 }, DoubleCase { "1.5e3xyz", 1500 },
        DoubleCase { " -0.25", -0.25 }, DoubleCase { "e5", 0 }, DoubleCase { "1e", 1 },
        DoubleCase { "1e-2", 0.01 }, DoubleCase { "+.5", 0.5 }, DoubleCase { "1.2.3", 1.2 },
        DoubleCase { "0.045", 0.045 }, DoubleCase { "1,5", 1 }, DoubleCase { "inf", 0 },
        DoubleCase { "nan", 0 }, DoubleCase { "0x10", 0 }, DoubleCase { "abc", 0 }));

struct FloatCase {
    const char* text;
    float real;
};

class FloatPrefix : public testing::TestWithParam<FloatCase> { };

TEST_P(FloatPrefix, ReadsTheLeadingNumberInSinglePrecision)
{
    EXPECT_EQ(TextScanning::floatPrefix(GetParam().text), GetParam().real);
}

// Too large a number gives the largest finite float, not infinity. The last text lies just above
// the midpoint between 1 and the next float; its nearest double is that midpoint, which would then
// round down to 1.
INSTANTIATE_TEST_SUITE_P(Table, FloatPrefix,
    testing::Values(FloatCase { "", 0 }, FloatCase { " 1.13", 1.13f }, FloatCase { "2.5x", 2.5f },
        FloatCase { "-0.1", -0.1f }, FloatCase { "abc", 0 },
        FloatCase { "9e99", std::numeric_limits<float>::max() },
        FloatCase { "-9e99", -std::numeric_limits<float>::max() }, FloatCase { "1e-99", 0 },
        // The nearest float of the text itself, not of its nearest double.
        FloatCase { "1.00000005960464477550", 1.0000001f }));

TEST(TextScanning, ReadsAPointInAGermanLocale)
{
    GermanLocale german;
    if (!german.isActive())
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    double parsed = 0;
    // Proves that the C library now expects a comma; otherwise the checks below would pass even
    // for a reader that follows the locale.
    ASSERT_EQ(std::sscanf("1,5", "%lf", &parsed), 1);
    ASSERT_EQ(parsed, 1.5) << "the locale reads a comma";

    EXPECT_EQ(TextScanning::doublePrefix("1.5"), 1.5);
    EXPECT_EQ(TextScanning::doublePrefix(" -0.25"), -0.25);
    EXPECT_EQ(TextScanning::doublePrefix("1,5"), 1);
    EXPECT_EQ(TextScanning::floatPrefix("1.5"), 1.5f);
}

} // namespace
