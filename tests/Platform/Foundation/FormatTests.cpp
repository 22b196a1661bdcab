/*
 * Checks format() and fixedText() in two ways. Where the C library can write the same thing,
 * cLibrary() supplies the expected text through snprintf; for Value arguments, %@ and missing
 * arguments the expected texts are written out. The last test switches the process locale to show
 * that format() does not follow it, and leaves it to GermanLocale to switch back.
 */
#include "Foundation/Format.h"

#include "Foundation/Decimal.h"
#include "GermanLocale.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

using Foundation::Decimal;
using Foundation::format;
using Foundation::Value;

namespace {

// The result follows the process locale, unlike format(). The buffer holds the longest text asked
// for here: the largest double has 309 digits before the point, which with a sign, the point and
// four decimals makes 315 characters.
std::string cLibrary(const char* pattern, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

class FormatReal : public testing::TestWithParam<double> { };

TEST_P(FormatReal, GivesTheCLibrarysDigits)
{
    const double value = GetParam();
    EXPECT_EQ(format("%.2lf", value), cLibrary("%.2lf", value));
    EXPECT_EQ(format("%.2lf KB", value), cLibrary("%.2lf KB", value));
    EXPECT_EQ(format("%.2lf%%", value), cLibrary("%.2lf%%", value));
    EXPECT_EQ(format("%8.3f|", value), cLibrary("%8.3f|", value));
    EXPECT_EQ(format("%.2lf", Value::real(value)), cLibrary("%.2lf", value));
}

// 1.005 and 2.675 have no exact double and are stored slightly below the tie, so they round down.
// 0.125 and 0.375 are exact ties and go to the even digit, 0.12 and 0.38.
INSTANTIATE_TEST_SUITE_P(Table, FormatReal,
    testing::Values(1.005, 2.675, 0.125, 0.375, -0.0, -5.0, 999.995, 12.3456, 1e300));

// The quick way of a plain precision must give the C library's text for every double: the
// daemon's fractions times a hundred, exact ties at the last kept digit (which go to even),
// values a hair off a tie, and random bit patterns (huge, tiny, subnormal, infinite, not a number).
TEST(Format, FixedTextIsTheCLibrarysTextForEveryKindOfDouble)
{
    std::vector<double> values;
    for (int tenThousandths = 0; tenThousandths <= 10000; ++tenThousandths)
        values.push_back(tenThousandths / 10000.0 * 100);
    for (int eighths = -8000; eighths <= 8000; ++eighths) {
        // Eighths are exact doubles, so 0.125 is a true tie at two decimals. Divided by 100 it
        // becomes 0.00125, close to a tie at four decimals but mostly not exact, and its
        // neighbouring doubles are tested as well.
        const double tie = eighths / 8.0 / 100;
        values.insert(values.end(),
            { eighths / 8.0, tie, std::nextafter(tie, 1.0), std::nextafter(tie, -1.0) });
    }
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(2024);
    for (int i = 0; i < 150000; ++i) {
        values.push_back(std::bit_cast<double>(random()));
        values.push_back(double(random() % 100000000) / 1000000 * 1.0000001);
    }
    values.insert(values.end(),
        { 0.0, -0.0, 1e300, -1e-320, std::numeric_limits<double>::max(),
            std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), std::nan(""), -std::nan("") });
    for (const double value : values) {
        for (const int decimals : { 2, 0, 4 }) {
            const std::string pattern = "%." + std::to_string(decimals) + "f";
            // ASSERT stops at the first mismatch, as there are over 370000 values with three
            // precisions each. The hexfloat output names the exact double, which a decimal print
            // might round.
            ASSERT_EQ(Foundation::fixedText(value, decimals), cLibrary(pattern.c_str(), value))
                << std::hexfloat << value;
        }
    }
    EXPECT_EQ(format("%.2lf%%", 12.345), cLibrary("%.2lf%%", 12.345));
    EXPECT_EQ(format("%.80f", 0.1), cLibrary("%.80f", 0.1))
        << "more digits than the quick way takes";
}

TEST(Format, KnownTexts)
{
    EXPECT_EQ(format("%.2lf", 1.005), "1.00");
    EXPECT_EQ(format("%.2lf", 2.675), "2.67");
    EXPECT_EQ(format("%.2lf", 0.125), "0.12");
    // The sign of a negative zero is kept, as the C library does, whereas Decimal drops it.
    EXPECT_EQ(format("%.2lf", -0.0), "-0.00");
    EXPECT_EQ(format("%.2lf%%", 0.123456 * 100), "12.35%");
}

TEST(Format, IntegersFromValuesAndTexts)
{
    EXPECT_EQ(format("%d", Value::integer(42)), "42");
    // This number needs more than 32 bits, so %d must not narrow its argument to an int.
    EXPECT_EQ(format("%d", Value::integer(-9000000000)), "-9000000000");
    EXPECT_EQ(format("%d", Value::decimal(*Decimal::fromText("2.9"))), "2");
    EXPECT_EQ(format("%d", Value::boolean(true)), "1");
    EXPECT_EQ(format("%d", "42"), "42");
    // A text is read in the manner of strtol: leading space is skipped and reading stops at the
    // first character that is no digit.
    EXPECT_EQ(format("%d", std::string(" 7 torrents")), "7");
    EXPECT_EQ(format("%d", Value()), "0");
    EXPECT_EQ(format("%d", 2.9), "2");
    EXPECT_EQ(format("%ld of %ld", 3L, 10L), "3 of 10");
    EXPECT_EQ(format("%5d|%-5d|", 42, 42), "   42|42   |");
    EXPECT_EQ(format("%.2lf", Value::integer(3)), "3.00");
    EXPECT_EQ(format("%.2lf", "1.5"), "1.50");
}

TEST(Format, ObjectsByTheirTextForm)
{
    EXPECT_EQ(format("%@", Value("alpha.bin")), "alpha.bin");
    EXPECT_EQ(format("%@", Value::integer(51413)), "51413");
    EXPECT_EQ(format("%@", Value::decimal(*Decimal::fromText("2.50"))), "2.5");
    EXPECT_EQ(format("%@", Value::boolean(false)), "0");
    // An absent Value and a null one both write nothing, not a word such as "null".
    EXPECT_EQ(format("[%@]", Value()), "[]");
    EXPECT_EQ(format("[%@]", Value::null()), "[]");
    EXPECT_EQ(format("IP:%@:%@", Value("127.0.0.1"), Value::integer(9091)), "IP:127.0.0.1:9091");
    EXPECT_EQ(format("%@ %s", std::string("a"), "b"), "a b");
}

TEST(Format, PercentSignsAndMissingArguments)
{
    EXPECT_EQ(format("100%%"), "100%");
    EXPECT_EQ(format("%%d"), "%d");
    EXPECT_EQ(format("no conversions"), "no conversions");
    // A conversion that has no argument left writes nothing, and the text around it is kept.
    EXPECT_EQ(format("%d and %@", 1), "1 and ");
    EXPECT_EQ(format("trailing %"), "trailing %");
    EXPECT_EQ(format(""), "");
}

TEST(Format, WritesAPointInAGermanLocale)
{
    GermanLocale german;
    if (!german.isActive())
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    // Makes sure the switch took effect; if the C library still wrote a point, the expectations
    // below would pass without testing anything.
    ASSERT_EQ(cLibrary("%.2lf", 1.5), "1,50") << "the locale writes a comma";

    EXPECT_EQ(format("%.2lf KB", 1.5), "1.50 KB");
    EXPECT_EQ(format("%.2lf%%", 12.5), "12.50%");
    EXPECT_EQ(format("%@", Value::real(2.5)), "2.5");
    EXPECT_EQ(format("%@", Value::decimal(*Decimal::fromText("0.045"))), "0.045");
    // Here the text is also read as a number: strtod in this locale would stop at the point and
    // give 1.
    EXPECT_EQ(format("%.2lf", "1.5"), "1.50");
    EXPECT_EQ(cLibrary("%.2lf", 1.5), "1,50") << "the process locale is left as it was";
}

} // namespace
