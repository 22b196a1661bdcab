/*
 * Pins what readJson returns against values written out by hand: the kinds of numbers, scalars,
 * member order and duplicate keys, decoded strings, and the absent value that stands for a refused
 * text. Most tests walk a table and put the input in the failure message. The tests on large
 * answers build their text from piece, compare each element with the same piece read alone, and
 * check that values kept from an answer stay intact once it is gone.
 */
#include "Foundation/JsonReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using Foundation::readJson;
using Foundation::Value;

namespace {

// The expected number is given in 64 bits so that both ends of the range can stand in the table.
struct IntegerCase {
    const char* json;
    std::int64_t expected;
};

TEST(JsonReaderNumbers, PlainIntegersWithin64BitsAreIntegers)
{
    // Both ends of the 64-bit range must still be integers; one step further out is a decimal. As
    // an integer has no negative zero, -0 reads as 0, and space around the number is ignored.
    const IntegerCase cases[] = {
        { "0", 0 },
        { "-0", 0 },
        { "42", 42 },
        { "-17", -17 },
        { "1797641066", 1797641066 },
        { "85211979776", 85211979776 },
        { "9223372036854775807", std::numeric_limits<std::int64_t>::max() },
        { "-9223372036854775808", std::numeric_limits<std::int64_t>::min() },
        { " 7 ", 7 },
    };
    for (const IntegerCase& c : cases) {
        const Value value = readJson(c.json);
        EXPECT_TRUE(value.isInteger()) << c.json;
        EXPECT_EQ(value.integerValue(), c.expected) << c.json;
    }
}

// Three views of one number: the JSON as written, the text the decimal must give, and the double
// it must convert to.
struct DecimalCase {
    const char* json;
    const char* text;
    double number;
};

TEST(JsonReaderNumbers, FractionsExponentsAndHugeIntegersAreExactDecimals)
{
    // A fraction or an exponent makes a decimal even when the value is whole, so 1.0 is a decimal
    // with the text 1. The text is plain notation without needless zeros: -1.5E-3 is 15 times ten
    // to the minus 4, hence -0.0015. Without either, only the size decides, as with
    // 9223372036854775808, one past the largest 64-bit integer.
    const DecimalCase cases[] = {
        { "9223372036854775808", "9223372036854775808", 9223372036854775808.0 },
        { "-9223372036854775809", "-9223372036854775809", -9223372036854775809.0 },
        { "123456789012345678901234567890", "123456789012345678901234567890",
            1.2345678901234568e29 },
        { "1.0", "1", 1.0 },
        { "0.0450", "0.045", 0.045 },
        { "1.2345", "1.2345", 1.2345 },
        { "-0.5", "-0.5", -0.5 },
        { "1e2", "100", 100.0 },
        { "-1.5E-3", "-0.0015", -0.0015 },
        { "2.5e+1", "25", 25.0 },
        { "0e0", "0", 0.0 },
        { "-0.0", "0", 0.0 },
        { "1E3", "1000", 1000.0 },
        { "0.000000000000000000000012345", "0.000000000000000000000012345", 1.2345e-23 },
        { "12345678901234567890.5", "12345678901234567890.5", 12345678901234567890.5 },
        { "0.12345678901234567890123", "0.12345678901234567890123", 0.12345678901234567890123 },
    };
    for (const DecimalCase& c : cases) {
        const Value value = readJson(c.json);
        EXPECT_TRUE(value.isDecimal()) << c.json;
        EXPECT_EQ(value.text(), c.text) << c.json;
        // This comparison allows a few units in the last place; exactness is checked through the
        // text.
        EXPECT_DOUBLE_EQ(value.doubleValue(), c.number) << c.json;
    }
}

TEST(JsonReaderNumbers, DecimalsKeepTheirWrittenDigitsInsideContainers)
{
    const Value value = readJson(R"({"ratio":[0.1,0.2]})");
    EXPECT_EQ(value["ratio"].at(0).text(), "0.1");
    // The parts 2 and -1 mean 2 times ten to the minus 1. A double cannot hold 0.2 exactly, so
    // comparing decimals shows that the digits did not pass through one.
    EXPECT_EQ(value["ratio"].at(1).decimalValue(), Foundation::Decimal::fromParts(2, -1, false));
}

// A boolean gives the text of a number, 1 or 0, so the text cannot tell true from the integer 1;
// isBoolean can.
TEST(JsonReaderScalars, BooleansAreBooleanNumbers)
{
    const Value yes = readJson("true");
    const Value no = readJson("false");
    EXPECT_TRUE(yes.isBoolean());
    EXPECT_TRUE(no.isBoolean());
    EXPECT_EQ(yes.text(), "1");
    EXPECT_EQ(no.text(), "0");
    EXPECT_TRUE(yes.boolValue());
    EXPECT_FALSE(no.boolValue());
}

// A member whose value is null is present, while looking up a missing key gives absent. A refused
// text gives absent too, so a caller can tell the valid document null from a failure.
TEST(JsonReaderScalars, NullIsNotAbsent)
{
    const Value value = readJson(R"({"error":null})");
    EXPECT_TRUE(value["error"].isNull());
    EXPECT_TRUE(value["missing"].isAbsent());
    EXPECT_TRUE(readJson("null").isNull());
}

TEST(JsonReaderContainers, NestedValuesKeepKindsAndOrder)
{
    // Space stands between all tokens, and b comes before a so that sorted entries would be
    // noticed.
    const Value value = readJson(R"( { "b" : [ 1 , "two" , { "c" : [ ] } , { } ] , "a" : "" } )");
    ASSERT_TRUE(value.isDictionary());
    ASSERT_EQ(value.count(), 2u);
    EXPECT_EQ(value.entries()[0].key.text(), "b");
    EXPECT_EQ(value.entries()[1].key.text(), "a");
    const Value& list = value["b"];
    ASSERT_EQ(list.count(), 4u);
    EXPECT_TRUE(list.at(0).isInteger());
    EXPECT_EQ(list.at(1).text(), "two");
    // An empty list and an empty object both have a count of zero, so the kind is checked beside
    // the count.
    EXPECT_TRUE(list.at(2)["c"].isList());
    EXPECT_EQ(list.at(2)["c"].count(), 0u);
    EXPECT_TRUE(list.at(3).isDictionary());
    EXPECT_TRUE(value["a"].isText());
    EXPECT_EQ(value["a"].text(), "");
}

TEST(JsonReaderContainers, TopLevelListIsReturnedAsIs)
{
    const Value value = readJson("[1,[2,[3]]]");
    ASSERT_TRUE(value.isList());
    EXPECT_EQ(value,
        Value::list({ Value::integer(1),
            Value::list({ Value::integer(2), Value::list({ Value::integer(3) }) }) }));
}

// Here firstKey is the key expected at position 0, and a is the number found under the key a after
// the read.
struct DuplicateCase {
    const char* json;
    const char* firstKey;
    std::int64_t a;
};

TEST(JsonReaderContainers, LaterDuplicateKeyReplacesEarlierInPlace)
{
    // The first case ends with a = 3 and b = 2, in that order: the later value takes the place of
    // the earlier one and the key keeps its position. In the second case b was first and stays
    // first.
    const DuplicateCase cases[] = {
        { R"({"a":1,"b":2,"a":3})", "a", 3 },
        { R"({"b":2,"a":1,"a":3})", "b", 3 },
        // The same key inside a member in between must not hide the duplicate.
        { R"({"a":1,"b":{"a":7},"a":3})", "a", 3 },
        { R"({"b":{"a":7},"a":1,"a":3})", "b", 3 },
        { R"({"a":1,"b":[{"a":7},{"a":8,"a":9}],"a":3})", "a", 3 },
    };
    for (const DuplicateCase& c : cases) {
        const Value value = readJson(c.json);
        ASSERT_EQ(value.count(), 2u) << c.json;
        EXPECT_EQ(value.entries()[0].key.text(), c.firstKey) << c.json;
        EXPECT_EQ(value["a"].integerValue(), c.a) << c.json;
    }
    // The rule holds for inner objects as well: {"a":8,"a":9} is left with one member, 9.
    const Value nested = readJson(R"({"a":1,"b":[{"a":7},{"a":8,"a":9}],"a":3})");
    EXPECT_EQ(nested["b"].at(1).count(), 1u);
    EXPECT_EQ(nested["b"].at(1)["a"].integerValue(), 9);
}

// Checks identity, since equal keys held as separate objects would pass a plain comparison. The
// key id is first in one object and second in the next, so sharing may not depend on position.
TEST(JsonReaderContainers, KeysOfOneDocumentAreShared)
{
    const Value value = readJson(R"([{"id":1,"name":"a"},{"name":"b","id":2},{"id":3}])");
    const Value& first = value.at(0).entries()[0].key;
    EXPECT_TRUE(value.at(1).entries()[1].key.isSameObject(first));
    EXPECT_TRUE(value.at(2).entries()[0].key.isSameObject(first));
    EXPECT_TRUE(value.at(1).entries()[0].key.isSameObject(value.at(0).entries()[1].key));
}

// The objects of a list mostly repeat each other's keys; each object still holds exactly its own.
TEST(JsonReaderContainers, KeysRepeatedAcrossTheObjectsOfAListAreTheirOwn)
{
    // The expected side is a built value, so the reader is not checked against its own output.
    struct Case {
        const char* json;
        Value expected;
    };
    // Adds the members through set in the order given, so the expected objects are made without
    // any JSON text.
    const auto object = [](std::initializer_list<std::pair<const char*, int>> members) {
        Value dictionary = Value::dictionary();
        for (const auto& [key, number] : members)
            dictionary.set(key, Value::integer(number));
        return dictionary;
    };
    // The objects repeat the keys of the one before in the same order, in another order, in part,
    // or beside a new key. An object must not take over a member it lacks: after {"a":1,"b":2},
    // the object {"b":3} has one member. Empty keys follow the rule on duplicates, so {"":5,"":6}
    // keeps only 6.
    const Case cases[] = {
        { R"([{"a":1,"b":2},{"a":3,"b":4}])",
            Value::list(
                { object({ { "a", 1 }, { "b", 2 } }), object({ { "a", 3 }, { "b", 4 } }) }) },
        { R"([{"a":1,"b":2},{"b":3,"a":4}])",
            Value::list(
                { object({ { "a", 1 }, { "b", 2 } }), object({ { "b", 3 }, { "a", 4 } }) }) },
        { R"([{"a":1,"b":2},{"b":3},{"c":4,"a":5}])",
            Value::list({ object({ { "a", 1 }, { "b", 2 } }), object({ { "b", 3 } }),
                object({ { "c", 4 }, { "a", 5 } }) }) },
        // The empty key has no storage of its own.
        { R"([{"":1},{"":2}])", Value::list({ object({ { "", 1 } }), object({ { "", 2 } }) }) },
        { R"([{"":1,"a":2},{"a":3,"":4},{"":5,"":6}])",
            Value::list({ object({ { "", 1 }, { "a", 2 } }), object({ { "a", 3 }, { "", 4 } }),
                object({ { "", 6 } }) }) },
        { R"([{"a":1},{"":2},{"a":3}])",
            Value::list(
                { object({ { "a", 1 } }), object({ { "", 2 } }), object({ { "a", 3 } }) }) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(readJson(c.json), c.expected) << c.json;
}

TEST(JsonReaderContainers, RepeatedKeysWrittenWithEscapesReadAsTheirText)
{
    // The first two objects write the accented key as an escape and the third as raw bytes, so
    // that part is an ordinary literal, where \xc3 stands for a byte. Both spellings must lead to
    // the same key.
    const Value value
        = readJson(R"([{"\u00e9":1,"a\"b":2,"c\\":3},{"\u00e9":4,"a\"b":5,"c\\":6},)"
                   "{\"\xc3\xa9\":7,\"a\\\"b\":8,\"c\\\\\":9},{\"c\\\\\":10,\"c\":11}]");
    ASSERT_EQ(value.count(), 4u);
    for (std::size_t at = 0; at < 3; ++at) {
        const Value& object = value.at(at);
        ASSERT_EQ(object.count(), 3u) << at;
        // The numbers run on across the objects: the one at index 1 holds 4, 5 and 6.
        EXPECT_EQ(object["\xc3\xa9"].integerValue(), std::int64_t(at * 3 + 1)) << at;
        EXPECT_EQ(object["a\"b"].integerValue(), std::int64_t(at * 3 + 2)) << at;
        EXPECT_EQ(object["c\\"].integerValue(), std::int64_t(at * 3 + 3)) << at;
    }
    // One key is c and a backslash, the other just c. Neither may be taken for the other, although
    // the first is written with c at its start.
    EXPECT_EQ(value.at(3)["c\\"].integerValue(), 10);
    EXPECT_EQ(value.at(3)["c"].integerValue(), 11);
}

// The expected text is a std::string because it may hold a zero byte, which a plain C string would
// end at.
struct TextCase {
    const char* json;
    std::string text;
};

TEST(JsonReaderStrings, EscapesAndUnicodeAreDecoded)
{
    const TextCase cases[] = {
        { R"("plain")", "plain" },
        { R"("a\"b\\c\/d")", "a\"b\\c/d" },
        { R"("\n\r\t\b\f")", "\n\r\t\b\f" },
        { R"("\u0041\u00e9")", "A\xc3\xa9" },
        { R"("\u20ac")", "\xe2\x82\xac" },
        { R"("\ud83d\ude00")", "\xf0\x9f\x98\x80" },
        { "\"caf\xc3\xa9 \xe6\x97\xa5\"", "caf\xc3\xa9 \xe6\x97\xa5" },
        { R"("\u0000x")", std::string("\0x", 2) },
    };
    for (const TextCase& c : cases) {
        const Value value = readJson(c.json);
        EXPECT_TRUE(value.isText()) << c.json;
        EXPECT_EQ(value.text(), c.text) << c.json;
    }
    // Keys are decoded as values are, so the lookup uses the decoded bytes.
    EXPECT_EQ(readJson(R"({"\u00e9t\u00e9":1})")["\xc3\xa9t\xc3\xa9"].integerValue(), 1);
}

TEST(JsonReaderFailures, MalformedTextsGiveAbsent)
{
    // One error refuses the whole text, wherever it is: [[1 2],3] gives absent and not a shorter
    // list. The cases cover empty and cut-off input, number forms that JSON lacks, faults inside
    // nested containers, text after a complete value, broken UTF-8, and a raw newline in a string.
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "[",
        "[1,",
        "{\"a\":}",
        "{\"a\"}",
        "{\"a\" 1}",
        "{1:2}",
        "tru",
        "nul",
        "truex",
        "01",
        "[01]",
        "1.",
        "1.e5",
        ".5",
        "-",
        "+1",
        "1e",
        "1e+",
        "0x10",
        "NaN",
        "Infinity",
        "\"\\x\"",
        "\"\\u12\"",
        "\"unterminated",
        "[1,]",
        "{\"a\":1,}",
        "[1 2]",
        "[[1 2],3]",
        "{\"a\":[1 2]}",
        "[{\"a\":1 \"b\":2}]",
        "[{\"a\":1,\"b\"},2]",
        "[[],[1,[2,]]]",
        "{\"a\":{\"b\":tru}}",
        "1 2",
        "1, 2",
        "[1] x",
        "{} {}",
        "[1]]",
        "1] [2",
        "\xff",
        "\"\xc3\"",
        "[\"\xed\xa0\x80\"]",
        "{\"a\":\"\xfe\"}",
        std::string("\"a\nb\""),
    };
    for (const std::string& json : cases)
        EXPECT_TRUE(readJson(json).isAbsent()) << json;
}

TEST(JsonReaderFailures, ReadingAgainAfterAFailureStartsClean)
{
    // Stops with several containers open and a member half read. The counts of one below would be
    // higher if anything of it were carried into the next read.
    EXPECT_TRUE(readJson(R"([[1,2],{"a":[3,{"b":)").isAbsent());
    const Value value = readJson(R"([{"a":4}])");
    ASSERT_EQ(value.count(), 1u);
    ASSERT_EQ(value.at(0).count(), 1u);
    EXPECT_EQ(value.at(0)["a"].integerValue(), 4);
}

// With closed set, three levels give [[[]]]; without it the text stops after the openers.
std::string nested(std::size_t levels, bool closed)
{
    std::string json(levels, '[');
    if (closed)
        json.append(levels, ']');
    return json;
}

TEST(JsonReaderFailures, DeepNestingPastTheLimitGivesAbsent)
{
    // Such a depth must end in an ordinary refusal, closed or not, and must not use up the stack.
    EXPECT_TRUE(readJson(nested(100000, false)).isAbsent());
    EXPECT_TRUE(readJson(nested(100000, true)).isAbsent());
    // One level past the limit and otherwise well formed, so the depth alone is the reason for
    // refusing it.
    EXPECT_TRUE(readJson(nested(1025, true)).isAbsent());
    // Objects count towards the limit just as lists do.
    std::string objects;
    for (int i = 0; i < 5000; ++i)
        objects += "{\"a\":";
    EXPECT_TRUE(readJson(objects + "1" + std::string(5000, '}')).isAbsent());
}

TEST(JsonReaderContainers, NestingWithinTheLimitIsRead)
{
    for (const std::size_t levels : { std::size_t(500), std::size_t(1024) }) {
        Value value = readJson(nested(levels, true));
        std::size_t depth = 0;
        const Value* level = &value;
        // Steps into the only element until a list is empty. Three levels take two steps, so the
        // step count plus one must equal the number of levels. The pointer leads into value, which
        // has to stay alive during the walk.
        while (level->isList() && level->count() == 1) {
            level = &level->at(0);
            ++depth;
        }
        EXPECT_TRUE(level->isList()) << levels;
        EXPECT_EQ(level->count(), 0u) << levels;
        EXPECT_EQ(depth + 1, levels);
    }
}

// Pieces of JSON of every shape, read alone (small texts, on the heap) and inside one large text
// (whose containers share an arena's blocks): both reads must give equal values.
std::string piece(int i)
{
    const std::string n = std::to_string(i);
    // The index picks the shape and is also the number inside it, so neighbours differ in both.
    // For 7 the remainder is 2 and the piece is {"a":1,"a":2,"b":{"a":[7]}}; for 4 it is 4e-2,
    // which reads as a decimal.
    switch (i % 5) {
    case 0:
        return R"({"id":)" + n + R"(,"name":"T\u00e9l\u00e9 )" + n + R"(","ratio":0.)" + n
            + R"(,"tags":[1,"a",null,true]})";
    case 1:
        return "[" + n + ",[[],{}],{\"k\":{\"k\":[" + n + "]}}]";
    case 2:
        return R"({"a":1,"a":2,"b":{"a":[)" + n + "]}}";
    case 3:
        return "\"text " + n + "\"";
    default:
        return n + "e-2";
    }
}

TEST(JsonReaderLargeAnswers, ReadAsTheirPiecesReadAlone)
{
    std::string large = "[";
    for (int i = 0; i < 3000; ++i)
        large += (i ? "," : "") + piece(i);
    large += "]";
    // Guards the test itself: if the pieces shrank, the text might no longer fill several blocks
    // and the comparison would prove less.
    ASSERT_GT(large.size(), 64u * 1024) << "large enough for several blocks";
    const Value value = readJson(large);
    ASSERT_EQ(value.count(), 3000u);
    // Stops at the first difference, as one misplaced element could make thousands of later ones
    // fail too.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(value.at(std::size_t(i)), readJson(piece(i))) << piece(i);
}

// What is kept of a large answer outlives it: a text, an inner container (and the block it sits
// in), a container changed after the read. The sanitizers check every byte of it.
TEST(JsonReaderLargeAnswers, WhatIsKeptOutlivesTheAnswer)
{
    std::string large = R"({"torrents":[)";
    for (int i = 0; i < 2000; ++i)
        large += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i)
            + R"(,"name":"torrent )" + std::to_string(i) + R"(","files":[1,2,3]})";
    large += "]}";
    Value name;
    Value inner;
    Value changed;
    {
        // The answer lives only in this scope. The checks come after it, when just the three kept
        // values remain.
        Value answer = readJson(large);
        ASSERT_EQ(answer["torrents"].count(), 2000u);
        name = answer["torrents"].at(1500)["name"];
        inner = answer["torrents"].at(10);
        changed = answer["torrents"].at(11);
        // One kept object gets a new member, a replaced text and a longer list while the answer is
        // alive; the object at index 10 is left alone and must read as it was written.
        changed.set("added", Value::integer(1));
        changed.set("id", Value("eleven"));
        // The list is taken out, extended and set back under its key, so the member ends with four
        // numbers.
        Value files = changed["files"];
        files.append(Value::integer(4));
        changed.set("files", files);
    }
    EXPECT_EQ(name, Value("torrent 1500"));
    EXPECT_EQ(inner, readJson(R"({"id":10,"name":"torrent 10","files":[1,2,3]})"));
    EXPECT_EQ(
        changed, readJson(R"({"id":"eleven","name":"torrent 11","files":[1,2,3,4],"added":1})"));
}

// The blocks of an answer gone are used again for the next ones: a container kept from an
// earlier answer sits in a block that is not handed out again while it lives.
TEST(JsonReaderLargeAnswers, AContainerKeptFromAnEarlierAnswerSurvivesTheNextOnes)
{
    // The element at i is piece(i + round), so successive answers differ in content while staying
    // about the same size. In round 3 the element at 7 is piece(10).
    const auto answer = [](int round) {
        std::string text = "[";
        for (int i = 0; i < 3000; ++i)
            text += (i ? "," : "") + piece(i + round);
        return text + "]";
    };
    Value kept = readJson(answer(0)).at(1234);
    const Value expected = readJson(piece(1234));
    ASSERT_EQ(kept, expected);
    for (int round = 1; round <= 20; ++round) {
        const Value next = readJson(answer(round));
        ASSERT_EQ(next.at(7), readJson(piece(7 + round))) << round;
        ASSERT_EQ(kept, expected) << "after answer " << round;
    }
}

} // namespace
