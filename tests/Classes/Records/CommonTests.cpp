/*
 * Checks how byte counts become short texts and what is logged for each kind of value. toSize()
 * takes the step between units directly, while bytesToSize() takes it from the speed bytes of a
 * units record; both use 1000 when no usable step is given. The two size tables run the same calls
 * with steps of 1000 and 1024, and the later tests vary where the step comes from.
 */
#include "Common.h"

#include "Fixture.h"
#include "TransmissionUnits.h"

#include <gtest/gtest.h>

#include <limits>

using Foundation::Value;

namespace {

struct SizeCase {
    double size;
    const char* text;
};

class SizeAtThousand : public testing::TestWithParam<SizeCase> { };

// The unit is chosen before rounding: 999.999 is below 1000, so it stays in bytes and then rounds
// to "1000.00 B" instead of becoming "1.00 KB".
TEST_P(SizeAtThousand, ChoosesTheUnitOnTheRawValue)
{
    EXPECT_EQ(Common::toSize(GetParam().size, Value::integer(1000)), GetParam().text);
    EXPECT_EQ(Common::toSize(GetParam().size, Value()), GetParam().text) << "absent step";
    EXPECT_EQ(Common::toSize(GetParam().size, Value::integer(0)), GetParam().text) << "zero step";
    EXPECT_EQ(Common::bytesToSize(GetParam().size, nullptr), GetParam().text) << "no units";
}

// TB is the largest unit, so 5e15 grows to 5000.00 TB. Negative sizes lie below the first step and
// stay in bytes, however large their magnitude.
INSTANTIATE_TEST_SUITE_P(Table, SizeAtThousand,
    testing::Values(SizeCase { 0, "0.00 B" }, SizeCase { 999, "999.00 B" },
        SizeCase { 999.999, "1000.00 B" }, SizeCase { 1000, "1.00 KB" },
        SizeCase { 1536, "1.54 KB" }, SizeCase { 999999, "1000.00 KB" },
        SizeCase { 1000000, "1.00 MB" }, SizeCase { 2.5e9, "2.50 GB" },
        SizeCase { 1e12, "1.00 TB" }, SizeCase { 5e15, "5000.00 TB" }, SizeCase { -5, "-5.00 B" },
        SizeCase { -5e9, "-5000000000.00 B" },
        SizeCase { std::numeric_limits<double>::quiet_NaN(), "nan B" }));

class SizeAtKibi : public testing::TestWithParam<SizeCase> { };

TEST_P(SizeAtKibi, StepsOf1024)
{
    EXPECT_EQ(Common::toSize(GetParam().size, Value::integer(1024)), GetParam().text);
    TransmissionUnits units;
    units.setSpeedBytes(Value::integer(1024));
    EXPECT_EQ(Common::bytesToSize(GetParam().size, &units), GetParam().text);
}

// 1048575 is one byte short of a megabyte, so it stays in KB and rounds up to 1024.00.
INSTANTIATE_TEST_SUITE_P(Table, SizeAtKibi,
    testing::Values(SizeCase { 1023, "1023.00 B" }, SizeCase { 1024, "1.00 KB" },
        SizeCase { 1536, "1.50 KB" }, SizeCase { 1048575, "1024.00 KB" },
        SizeCase { 1048576, "1.00 MB" }, SizeCase { 1099511627776.0, "1.00 TB" }));

TEST(Common, StepMayBeAnyNumberKind)
{
    EXPECT_EQ(Common::toSize(1536, decimal("1024.0")), "1.50 KB");
    EXPECT_EQ(Common::toSize(1536, Value::real(1024)), "1.50 KB");
}

TEST(Common, UnitsWithoutTheirStepUseAThousand)
{
    const TransmissionUnits plain;
    EXPECT_EQ(Common::bytesToSize(1536, &plain), "1.54 KB");
    // Looks up a key in an empty dictionary, which stands for an answer that carries no units.
    const auto fromAnswerWithoutUnits
        = TransmissionUnits::createWithUnits(Value::dictionary()["units"]);
    EXPECT_EQ(Common::bytesToSize(1536, fromAnswerWithoutUnits.get()), "1.54 KB");
    EXPECT_EQ(Common::bytesToSize(999999, fromAnswerWithoutUnits.get()), "1000.00 KB");
}

TEST(Common, SizesGoBySpeedBytesNotSizeBytes)
{
    // Only the speed step is 1000, so the result shows which one was used: 1536 gives 1.54 KB with
    // it and would give 1.50 KB with 1024.
    const auto units = TransmissionUnits::createWithUnits(Value::dictionary({
        { "size-bytes", Value::integer(1024) },
        { "speed-bytes", Value::integer(1000) },
        { "memory-bytes", Value::integer(1024) },
    }));
    EXPECT_EQ(Common::bytesToSize(1536, units.get()), "1.54 KB");
    EXPECT_EQ(Common::bytesToSize(1048576, units.get()), "1.05 MB");
}

TEST(Common, UnitsOfARealDaemon)
{
    const auto units = TransmissionUnits::createWithUnits(
        capturedReply("session-get.json")["arguments"]["units"]);
    EXPECT_EQ(Common::bytesToSize(983000, units.get()), "983.00 KB");
    EXPECT_EQ(Common::bytesToSize(50069504, units.get()), "50.07 MB");
}

struct KindCase {
    Value value;
    const char* lines;
};

class LogObjType : public testing::TestWithParam<KindCase> { };

TEST_P(LogObjType, WritesALinePerKind)
{
    testing::internal::CaptureStderr();
    Common::logObjType(GetParam().value);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().lines);
}

// A decimal writes two lines, being logged as a number and as a decimal; absent, null and list
// values write nothing.
INSTANTIATE_TEST_SUITE_P(Table, LogObjType,
    testing::Values(KindCase { decimal("1.5"), "NSNumber\nNSDecimalNumber\n" },
        KindCase { Value::integer(2), "NSNumber\n" },
        KindCase { Value::boolean(false), "NSNumber\n" },
        KindCase { Value::real(0.5), "NSNumber\n" }, KindCase { Value("2"), "NSString\n" },
        KindCase { Value(""), "NSString\n" }, KindCase { Value(), "" },
        KindCase { Value::null(), "" }, KindCase { Value::list(), "" }));

} // namespace
