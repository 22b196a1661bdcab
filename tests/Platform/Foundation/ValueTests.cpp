/*
 * Pins down how Value behaves as a variant of absent, null, text, numbers, lists, dictionaries,
 * data, dates, URLs and errors. The tests go from presence and readings in other types, through
 * changing containers and sharing between copies, to equality, order and printing. Two rules run
 * through them: a reading that makes no sense gives an empty or absent result instead of failing,
 * and a change to one Value never shows in another. Tables hold the many cases of readings and
 * equality.
 */
#include "Foundation/Error.h"
#include "Foundation/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using Foundation::Decimal;
using Foundation::Value;

// Fails the build if a new member makes Value grow, as it is passed and stored by value.
static_assert(sizeof(Value) == 16);

namespace {

// The text must be a valid decimal: the parsed result is dereferenced without a check.
Value decimal(std::string_view text)
{
    return Value::decimal(*Decimal::fromText(text));
}

// A default Value is absent, meaning nothing is there, while null is a value that is present. Only
// bool, isAbsent and comparison tell them apart here; as text both read empty, and absent gives 0
// as a number.
TEST(Value, AbsentIsNotNull)
{
    const Value absent;
    const Value null = Value::null();
    EXPECT_TRUE(absent.isAbsent());
    EXPECT_FALSE(bool(absent));
    EXPECT_FALSE(null.isAbsent());
    EXPECT_TRUE(bool(null));
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(absent == null);
    EXPECT_EQ(absent.text(), "");
    EXPECT_EQ(null.text(), "");
    EXPECT_EQ(absent.integerValue(), 0);
    EXPECT_EQ(absent.doubleValue(), 0);
}

// Conversion to bool asks whether a value is present, not whether it has contents, so code that
// wants to skip empty texts must look at the text itself.
TEST(Value, TheEmptyTextIsPresent)
{
    const Value empty("");
    EXPECT_TRUE(empty.isText());
    EXPECT_TRUE(bool(empty));
    EXPECT_EQ(empty, Value(std::string()));
    EXPECT_FALSE(empty == Value());
}

// One value with its three expected readings; the doubles are compared exactly, without a
// tolerance.
struct FormCase {
    Value value;
    const char* text;
    std::int64_t integer;
    double real;
};

class ValueForms : public testing::TestWithParam<FormCase> { };

TEST_P(ValueForms, TextIntegerAndDoubleReadings)
{
    const FormCase& c = GetParam();
    EXPECT_EQ(c.value.text(), c.text);
    EXPECT_EQ(c.value.integerValue(), c.integer);
    EXPECT_EQ(c.value.doubleValue(), c.real);
}

// Integer readings cut toward zero, 2.9 to 2 and -2.9 to -2, and stop at the 64-bit limits, as
// 1e300 shows. Decimals lose trailing zeros in text, so "0.0450" becomes "0.045", but keep digits
// that a double can't hold. Texts read as numbers by their start: " 42abc" gives 42, "abc" gives
// 0.
INSTANTIATE_TEST_SUITE_P(Table, ValueForms,
    testing::Values(FormCase { Value::boolean(true), "1", 1, 1 },
        FormCase { Value::boolean(false), "0", 0, 0 },
        FormCase { Value::integer(-42), "-42", -42, -42 },
        FormCase { Value::integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808",
            std::numeric_limits<std::int64_t>::min(), -9223372036854775808.0 },
        FormCase { decimal("2.9"), "2.9", 2, 2.9 }, FormCase { decimal("-2.9"), "-2.9", -2, -2.9 },
        FormCase { decimal("0.0450"), "0.045", 0, 0.045 },
        FormCase { decimal("123456789012345678901234567890.5"), "123456789012345678901234567890.5",
            std::numeric_limits<std::int64_t>::max(), 123456789012345678901234567890.5 },
        FormCase { Value::real(0.1), "0.1", 0, 0.1 },
        FormCase { Value::real(-7.75), "-7.75", -7, -7.75 },
        FormCase { Value::real(1e300), "1e+300", std::numeric_limits<std::int64_t>::max(), 1e300 },
        FormCase { Value(" 42abc"), " 42abc", 42, 42 },
        FormCase { Value("-3.5kB"), "-3.5kB", -3, -3.5 }, FormCase { Value("abc"), "abc", 0, 0 },
        FormCase { Value::url("http://127.0.0.1:9091/"), "http://127.0.0.1:9091/", 0, 0 }));

// Clamping matters because the low 32 bits of 2 to the 40th are all zero: plain truncation would
// give 0 instead of 2147483647.
TEST(Value, IntValueClampsTo32Bits)
{
    EXPECT_EQ(Value::integer(std::int64_t(1) << 40).intValue(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value::integer(-(std::int64_t(1) << 40)).intValue(), std::numeric_limits<int>::min());
    EXPECT_EQ(Value::integer(1024).intValue(), 1024);
}

// Converting NaN to an integer is undefined in C++, so this reading needs a case of its own. The
// double and decimal readings keep NaN; std::isnan is used because NaN does not equal itself.
TEST(Value, RealNotANumberReadsAsZeroInteger)
{
    const Value nan = Value::real(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(nan.integerValue(), 0);
    EXPECT_TRUE(std::isnan(nan.doubleValue()));
    EXPECT_TRUE(nan.decimalValue().isNotANumber());
}

TEST(Value, MissingMembersAndElementsAreAbsent)
{
    const Value dictionary = Value::dictionary({ { "a", Value::integer(1) } });
    EXPECT_TRUE(dictionary["b"].isAbsent());
    EXPECT_TRUE(Value::integer(1)["a"].isAbsent());
    // Lookups can be chained without checks between them: an absent value gives an absent member,
    // and so on down.
    EXPECT_TRUE(Value()["a"]["b"].isAbsent());

    const Value list = Value::list({ Value("x"), Value::null() });
    EXPECT_EQ(list.at(0), Value("x"));
    EXPECT_TRUE(list.at(1).isNull());
    EXPECT_TRUE(list.at(2).isAbsent());
    // The largest index catches a bounds check that adds to the index and wraps around to 0.
    EXPECT_TRUE(list.at(std::numeric_limits<std::size_t>::max()).isAbsent());
    // Dictionary members have no position, so at() finds nothing although count() is 1.
    EXPECT_TRUE(dictionary.at(0).isAbsent());
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(dictionary.count(), 1u);
}

TEST(Value, SettingAbsentRemovesTheMember)
{
    Value dictionary
        = Value::dictionary({ { "a", Value::integer(1) }, { "b", Value::integer(2) } });
    // Storing an absent value removes the key, so no member is ever present with nothing in it;
    // the count drops from 2 to 1.
    dictionary.set("a", Value());
    EXPECT_TRUE(dictionary["a"].isAbsent());
    EXPECT_EQ(dictionary.count(), 1u);
    dictionary.remove("b");
    EXPECT_EQ(dictionary.count(), 0u);
    // Removing the last member leaves an empty dictionary, not an absent value.
    EXPECT_TRUE(dictionary.isDictionary());
    dictionary.set("b", Value::integer(3));
    // Setting a key again replaces its value and adds no second member.
    dictionary.set("b", Value::integer(4));
    EXPECT_EQ(dictionary.count(), 1u);
    EXPECT_EQ(dictionary["b"].integerValue(), 4);
}

// The first change decides the kind of an absent value: set makes it a dictionary, append a list.
// Callers can thus build a container from a default Value.
TEST(Value, SetAndAppendMakeContainersOfAbsentValues)
{
    Value dictionary;
    dictionary.set("k", Value("v"));
    EXPECT_TRUE(dictionary.isDictionary());
    EXPECT_EQ(dictionary["k"], Value("v"));

    Value list;
    list.append(Value::integer(1));
    EXPECT_TRUE(list.isList());
    EXPECT_EQ(list.count(), 1u);
}

TEST(Value, CopiesAreNotChangedThroughTheOriginal)
{
    Value original = Value::dictionary({ { "a", Value::integer(1) } });
    const Value copy = original;
    // Copying shares one object; the first change to either side must give that side its own. The
    // set calls below therefore split the two, and the copy keeps 1 and no "b".
    EXPECT_TRUE(copy.isSameObject(original));
    original.set("a", Value::integer(2));
    original.set("b", Value::integer(3));
    EXPECT_FALSE(copy.isSameObject(original));
    EXPECT_EQ(copy["a"].integerValue(), 1);
    EXPECT_TRUE(copy["b"].isAbsent());
    EXPECT_EQ(original["a"].integerValue(), 2);

    // Shares again after the split, to check that removing a member also makes a separate object
    // first and not only setting one.
    const Value copyAfter = original;
    original.remove("a");
    EXPECT_EQ(copyAfter["a"].integerValue(), 2);

    // Lists follow the same rule when something is appended.
    Value list = Value::list({ Value::integer(1) });
    const Value listCopy = list;
    list.append(Value::integer(2));
    EXPECT_EQ(listCopy.count(), 1u);
    EXPECT_EQ(list.count(), 2u);
}

TEST(Value, NestedCopiesAreIndependent)
{
    Value inner = Value::dictionary({ { "x", Value::integer(1) } });
    Value outer = Value::dictionary({ { "inner", inner } });
    // The outer dictionary holds the inner one as it was when put in, so the later 2 does not
    // reach it.
    inner.set("x", Value::integer(2));
    EXPECT_EQ(outer["inner"]["x"].integerValue(), 1);
}

TEST(Value, MovedFromIsAbsent)
{
    // With 21 characters the text can't fit inside the 16 bytes of a Value, so the move has to
    // hand over storage held elsewhere.
    Value text("some text long enough");
    Value moved = std::move(text);
    EXPECT_TRUE(
        text.isAbsent()); // NOLINT(bugprone-use-after-move): the moved-from state is promised
    EXPECT_EQ(moved.text(), "some text long enough");
    Value assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(moved.isAbsent()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(assigned.text(), "some text long enough");
    assigned = assigned; // self-assignment keeps the value
    EXPECT_EQ(assigned.text(), "some text long enough");
}

struct EqualityCase {
    Value left;
    Value right;
    bool equal;
};

class ValueEquality : public testing::TestWithParam<EqualityCase> { };

// Equality is checked both ways round, as each mixed pair of kinds may take a different path for
// each order. Equal values must also compare as 0, so that sorting and equality agree.
TEST_P(ValueEquality, NumbersCompareByValueWhateverTheirKind)
{
    const EqualityCase& c = GetParam();
    EXPECT_EQ(c.left == c.right, c.equal) << c.left.text() << " vs " << c.right.text();
    EXPECT_EQ(c.right == c.left, c.equal) << c.right.text() << " vs " << c.left.text();
    if (c.equal) {
        EXPECT_EQ(c.left.compare(c.right), 0);
    }
}

// NaN reads as integer 0, yet must not equal the integer 0 or other numbers.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Numbers of different kinds are equal when their values are, also inside lists and dictionaries.
// They are compared without loss: as doubles, 2 and 2.0000000000000000000000000000001 would be the
// same. Zeros after the point count, so 1.05 is not 1.5. A text never equals a number or a URL
// with the same characters, and the order of dictionary members does not matter. The data rows
// differ only after a zero byte, which must not end the comparison.
INSTANTIATE_TEST_SUITE_P(Table, ValueEquality,
    testing::Values(EqualityCase { Value::integer(1), decimal("1.0"), true },
        EqualityCase { Value::integer(1), Value::real(1.0), true },
        EqualityCase { Value::integer(1), Value::boolean(true), true },
        EqualityCase { decimal("0.5"), Value::real(0.5), true },
        EqualityCase { decimal("2.50"), decimal("2.5"), true },
        EqualityCase { decimal("1.05"), decimal("1.5"), false },
        EqualityCase { Value::integer(2), decimal("2.0000000000000000000000000000001"), false },
        EqualityCase { Value::integer(1), Value("1"), false },
        EqualityCase { Value("a"), Value("a"), true },
        EqualityCase { Value("a"), Value::url("a"), false },
        EqualityCase { Value::real(notANumber), Value::integer(0), false },
        EqualityCase { Value::real(notANumber), Value::real(1.5), false },
        EqualityCase { Value::real(notANumber), decimal("1"), false },
        EqualityCase { Value::list({ Value::integer(1), Value("b") }),
            Value::list({ decimal("1.0"), Value("b") }), true },
        EqualityCase { Value::list({ Value::integer(1) }),
            Value::list({ Value::integer(1), Value::integer(1) }), false },
        EqualityCase { Value::dictionary({ { "a", Value::integer(1) }, { "b", Value("x") } }),
            Value::dictionary({ { "b", Value("x") }, { "a", Value::real(1) } }), true },
        EqualityCase { Value::dictionary({ { "a", Value::integer(1) } }),
            Value::dictionary({ { "a", Value::integer(2) } }), false },
        EqualityCase { Value::dictionary({ { "a", Value::integer(1) } }),
            Value::dictionary({ { "b", Value::integer(1) } }), false },
        EqualityCase { Value::data(std::string("\x00\x01", 2)),
            Value::data(std::string("\x00\x02", 2)), false },
        EqualityCase { Value::data(std::string("\x00\x01", 2)),
            Value::data(std::string("\x00\x01", 2)), true },
        EqualityCase { Value::date(10), Value::date(10), true },
        EqualityCase { Value::date(10), Value::date(11), false }));

TEST(Value, OrdersNumbersByValueAndTextsByBytes)
{
    EXPECT_EQ(Value::integer(3).compare(decimal("2.5")), 1);
    EXPECT_EQ(decimal("-0.25").compare(Value::real(-0.2)), -1);
    // These neighbours become the same double, so integers have to be compared as integers.
    EXPECT_EQ(Value::integer(std::numeric_limits<std::int64_t>::max())
                  .compare(Value::integer(std::numeric_limits<std::int64_t>::max() - 1)),
        1);
    // Byte order puts "B" (0x42) before "a" (0x61), unlike a dictionary would, and a text before
    // any longer one that starts with it.
    EXPECT_EQ(Value("B").compare(Value("a")), -1);
    EXPECT_EQ(Value("alpha").compare(Value("alpha.bin")), -1);
    EXPECT_EQ(Value("same").compare(Value("same")), 0);
}

TEST(Value, DecimalsBeyondSixtyFourBitsKeepTheirDigits)
{
    // The 25 digits before the point exceed both 64-bit integers and the precision of a double.
    // Text and decimal are read from a copy, so copying must keep them all too.
    const Value large = decimal("-1234567890123456789012345.678");
    const Value copy = large;
    EXPECT_EQ(copy.text(), "-1234567890123456789012345.678");
    EXPECT_EQ(copy.decimalValue(), *Decimal::fromText("-1234567890123456789012345.678"));
    EXPECT_TRUE(Value::decimal(Decimal::notANumber()).decimalValue().isNotANumber());
}

} // namespace

namespace {

// Covers what the test framework shows for a Value in a failed expectation, where values that look
// alike, such as the number 1 and the text "1", must be told apart.
TEST(ValuePrinter, ShowsKindAndContentsAsText)
{
    struct Case {
        Value value;
        std::string printed;
    };
    // Texts stand in quotes, while reals, decimals, data, URLs and errors carry their kind in
    // front. Quotes and backslashes get a backslash; bytes outside printable ASCII appear in
    // hexadecimal, so "é" shows as its two bytes \xc3\xa9 and a newline as \x0a. Containers print
    // their elements by the same rules.
    const Case cases[] = {
        { Value(), "absent" },
        { Value::null(), "null" },
        { Value(""), "\"\"" },
        { Value("caf\xc3\xa9 \"q\" \\ \n"), R"("caf\xc3\xa9 \"q\" \\ \x0a")" },
        { Value::integer(-7), "-7" },
        { Value::real(0.5), "real 0.5" },
        { decimal("0.0450"), "decimal 0.045" },
        { Value::boolean(true), "true" },
        { Value::list({ Value::integer(1), Value("two"), Value::list() }), R"([1, "two", []])" },
        { Value::dictionary({ { "id", Value::integer(1) }, { "name", Value("a") } }),
            R"({"id": 1, "name": "a"})" },
        { Value::data(std::string("\x00\xff", 2)), R"(data "\x00\xff")" },
        { Value::url("http://127.0.0.1:9091/transmission/rpc"),
            R"(url "http://127.0.0.1:9091/transmission/rpc")" },
        { Value::error(Foundation::Error::withDescription("Error", 2, "The request timed out")),
            R"(error Error 2 {"NSLocalizedDescription": "The request timed out"})" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(testing::PrintToString(c.value), c.printed);
}

} // namespace
