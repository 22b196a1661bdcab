#include "Foundation/Format.h"

#include "Foundation/Decimal.h"
#include "GermanLocale.h"

#include <gtest/gtest.h>

#include <cstdio>

using Foundation::Decimal;
using Foundation::Value;
using Foundation::format;

namespace {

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

INSTANTIATE_TEST_SUITE_P(Table, FormatReal, testing::Values(1.005, 2.675, 0.125, 0.375, -0.0, -5.0, 999.995, 12.3456, 1e300));

TEST(Format, KnownTexts)
{
    EXPECT_EQ(format("%.2lf", 1.005), "1.00");
    EXPECT_EQ(format("%.2lf", 2.675), "2.67");
    EXPECT_EQ(format("%.2lf", 0.125), "0.12");
    EXPECT_EQ(format("%.2lf", -0.0), "-0.00");
    EXPECT_EQ(format("%.2lf%%", 0.123456 * 100), "12.35%");
}

TEST(Format, IntegersFromValuesAndTexts)
{
    EXPECT_EQ(format("%d", Value::integer(42)), "42");
    EXPECT_EQ(format("%d", Value::integer(-9000000000)), "-9000000000");
    EXPECT_EQ(format("%d", Value::decimal(*Decimal::fromText("2.9"))), "2");
    EXPECT_EQ(format("%d", Value::boolean(true)), "1");
    EXPECT_EQ(format("%d", "42"), "42");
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
    EXPECT_EQ(format("%d and %@", 1), "1 and ");
    EXPECT_EQ(format("trailing %"), "trailing %");
    EXPECT_EQ(format(""), "");
}

TEST(Format, WritesAPointInAGermanLocale)
{
    GermanLocale german;
    if (!german.isActive())
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    ASSERT_EQ(cLibrary("%.2lf", 1.5), "1,50") << "the locale writes a comma";

    EXPECT_EQ(format("%.2lf KB", 1.5), "1.50 KB");
    EXPECT_EQ(format("%.2lf%%", 12.5), "12.50%");
    EXPECT_EQ(format("%@", Value::real(2.5)), "2.5");
    EXPECT_EQ(format("%@", Value::decimal(*Decimal::fromText("0.045"))), "0.045");
    EXPECT_EQ(format("%.2lf", "1.5"), "1.50");
    EXPECT_EQ(cLibrary("%.2lf", 1.5), "1,50") << "the process locale is left as it was";
}

} // namespace
