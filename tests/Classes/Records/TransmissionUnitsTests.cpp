/*
 * Checks how the unit sizes and unit names of a daemon's session reply become a record. A directly
 * constructed record holds nothing, while createWithUnits fills the fields checked here with
 * integers and lists even when keys are missing or have the wrong type.
 */
#include "TransmissionUnits.h"

#include "Fixture.h"

#include <gtest/gtest.h>

using Foundation::Value;

namespace {

// Absent means never filled, unlike the zero and the empty list that createWithUnits stores for a
// missing key.
TEST(TransmissionUnits, APlainRecordHasEveryFieldAbsent)
{
    const TransmissionUnits units;
    EXPECT_TRUE(units.speedBytes().isAbsent());
    EXPECT_TRUE(units.sizeBytes().isAbsent());
    EXPECT_TRUE(units.memoryBytes().isAbsent());
    EXPECT_TRUE(units.speedUnits().isAbsent());
    EXPECT_TRUE(units.sizeUnits().isAbsent());
    EXPECT_TRUE(units.memoryUnits().isAbsent());
}

TEST(TransmissionUnits, TakesTheDaemonsUnits)
{
    const Value units = capturedReply("session-get.json")["arguments"]["units"];
    ASSERT_TRUE(units.isDictionary());
    const auto record = TransmissionUnits::createWithUnits(units);
    EXPECT_TRUE(record->speedBytes().isInteger());
    EXPECT_EQ(record->speedBytes().integerValue(), 1000);
    EXPECT_EQ(record->sizeBytes().integerValue(), 1000);
    EXPECT_EQ(record->memoryBytes().integerValue(), 1024);
    EXPECT_EQ(record->speedUnits(),
        Value::list({ Value("kB/s"), Value("MB/s"), Value("GB/s"), Value("TB/s") }));
    EXPECT_EQ(record->sizeUnits(), units["size-units"]);
    EXPECT_EQ(record->memoryUnits(), units["memory-units"]);
    // Equal content is not enough: a list shared with the reply would let a change to one show in
    // the other.
    EXPECT_FALSE(record->sizeUnits().isSameObject(units["size-units"]))
        << "the lists are new lists";
}

TEST(TransmissionUnits, MissingKeysGiveZeroAndEmptyLists)
{
    // An absent value, an empty dictionary and one holding just size-bytes must agree on the
    // remaining keys.
    for (const Value& units : { Value(), Value::dictionary(),
             Value::dictionary({ { "size-bytes", Value::integer(1024) } }) }) {
        const auto record = TransmissionUnits::createWithUnits(units);
        EXPECT_TRUE(record->speedBytes().isInteger());
        EXPECT_EQ(record->speedBytes().integerValue(), 0);
        EXPECT_EQ(record->memoryBytes().integerValue(), 0);
        EXPECT_TRUE(record->speedUnits().isList());
        EXPECT_EQ(record->speedUnits().count(), 0u);
        EXPECT_TRUE(record->sizeUnits().isList());
        EXPECT_TRUE(record->memoryUnits().isList());
    }
}

TEST(TransmissionUnits, NumbersAreThirtyTwoBitIntegers)
{
    // Each value is converted on its own: 1024.9 loses its fraction, 2 to the power 40 is held at
    // 2147483647 instead of wrapping to 0, the text 1024 is read as a number, and text in place of
    // a list gives an empty list.
    const auto record = TransmissionUnits::createWithUnits(Value::dictionary({
        { "speed-bytes", Value::real(1024.9) },
        { "size-bytes", Value::integer(std::int64_t(1) << 40) },
        { "memory-bytes", Value("1024") },
        { "speed-units", Value("not a list") },
    }));
    EXPECT_EQ(record->speedBytes(), Value::integer(1024));
    EXPECT_EQ(record->sizeBytes(), Value::integer(2147483647));
    EXPECT_EQ(record->memoryBytes(), Value::integer(1024));
    EXPECT_EQ(record->speedUnits(), Value::list());
}

} // namespace
