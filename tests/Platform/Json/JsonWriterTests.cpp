/*
 * Checks the exact text writeJson gives for a value, and that it gives none when the value, or any
 * part inside it, has no JSON form. The result is an optional string, so a refusal differs from an
 * empty text. Expected output is mostly written out by hand; reals and texts are also read back,
 * to show that nothing is lost.
 */
#include "Foundation/JsonWriter.h"

#include "Foundation/Error.h"
#include "Foundation/JsonReader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

using Foundation::Decimal;
using Foundation::Value;
using Foundation::writeJson;

namespace {

TEST(JsonWriter, CallBodyIsCompactInMemberOrder)
{
    // The output has no space between tokens and keeps the order in which the members were given.
    const Value body = Value::dictionary({ { "method", "session-get" },
        { "arguments", Value::null() }, { "tag", Value::integer(200) } });
    EXPECT_EQ(writeJson(body), R"({"method":"session-get","arguments":null,"tag":200})");
}

TEST(JsonWriter, NestedContainers)
{
    const Value body = Value::dictionary({ { "arguments",
        Value::dictionary({ { "ids", Value::list({ Value::integer(1), Value::integer(7) }) },
            { "fields", Value::list({ "id", "name" }) }, { "empty", Value::list() },
            { "none", Value::dictionary() } }) } });
    EXPECT_EQ(writeJson(body),
        R"({"arguments":{"ids":[1,7],"fields":["id","name"],"empty":[],"none":{}}})");
}

struct ScalarCase {
    Value value;
    const char* json;
};

TEST(JsonWriter, ScalarsInTheirJsonForms)
{
    // A decimal is built from digits, a power of ten and a sign flag: 45, -3 and false give 0.045,
    // while true makes 25 and -1 into -2.5. Reals use the shortest form that still names them, so
    // 2 has no fraction and would read back as an integer.
    const ScalarCase cases[] = {
        { Value::integer(0), "0" },
        { Value::integer(-42), "-42" },
        { Value::integer(std::numeric_limits<std::int64_t>::max()), "9223372036854775807" },
        { Value::integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808" },
        { Value::boolean(true), "true" },
        { Value::boolean(false), "false" },
        { Value::null(), "null" },
        { Value::decimal(Decimal::fromParts(45, -3, false)), "0.045" },
        { Value::decimal(Decimal::fromParts(25, -1, true)), "-2.5" },
        { Value::decimal(*Decimal::fromText("123456789012345678901234567890")),
            "123456789012345678901234567890" },
        { Value::real(0.1), "0.1" },
        { Value::real(-2.5), "-2.5" },
        { Value::real(2), "2" },
        { Value::real(1e300), "1e+300" },
        { Value::real(5e-324), "5e-324" },
        { Value(""), R"("")" },
    };
    for (const ScalarCase& c : cases)
        EXPECT_EQ(writeJson(c.value), c.json) << c.json;
}

TEST(JsonWriter, RealsRoundTripExactly)
{
    // The values include a fraction that never ends in binary, the largest finite double and one
    // below the normal range, where lost digits would show.
    for (const double number : { 0.1, 1.0 / 3.0, 123456.789, 1.7976931348623157e308, -4.9e-320 }) {
        const std::optional<std::string> json = writeJson(Value::real(number));
        ASSERT_TRUE(json);
        double back = 0;
        // Parsed by the standard library, so the writer is checked without the project's reader. A
        // failed parse leaves 0, which equals none of the numbers.
        std::from_chars(json->data(), json->data() + json->size(), back);
        EXPECT_EQ(back, number) << *json;
    }
}

struct EscapeCase {
    std::string text;
    const char* json;
};

TEST(JsonWriter, TextsAreEscaped)
{
    const EscapeCase cases[] = {
        { "a\"b", R"("a\"b")" },
        { "back\\slash", R"("back\\slash")" },
        { "\n\r\t\b\f", R"("\n\r\t\b\f")" },
        { std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")" },
        { "/srv/torrents", R"("/srv/torrents")" },
        { "caf\xc3\xa9 \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xf0\x9f\x98\x80\"" },
        { "del\x7f", "\"del\x7f\"" },
        { "\"", R"("\"")" },
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(writeJson(Value(c.text)), c.json) << c.json;
        // A key must be escaped by the same rules as a value: a"b gives {"a\"b":1}.
        EXPECT_EQ(writeJson(Value::dictionary({ { c.text, Value::integer(1) } })),
            "{" + std::string(c.json) + ":1}");
        EXPECT_EQ(Foundation::readJson(*writeJson(Value(c.text))).text(), c.text) << c.json;
    }
}

TEST(JsonWriter, ValuesWithoutJsonFormAreRefused)
{
    const Value cases[] = {
        Value(),
        Value::data("bytes"),
        Value::url("http://127.0.0.1:9091/transmission/rpc"),
        Value::date(0),
        Value::error(Foundation::Error("Error", 1)),
        Value::real(std::numeric_limits<double>::quiet_NaN()),
        Value::real(std::numeric_limits<double>::infinity()),
        Value::real(-std::numeric_limits<double>::infinity()),
        Value::decimal(Decimal::notANumber()),
    };
    for (const Value& value : cases) {
        EXPECT_FALSE(writeJson(value)) << value.text();
        // The refused value follows one that can be written, so a started text such as [1, must
        // not come out.
        EXPECT_FALSE(writeJson(Value::list({ Value::integer(1), value }))) << value.text();
    }
}

TEST(JsonWriter, RefusalDeepInsideRefusesTheWhole)
{
    Value inner
        = Value::list({ Value::integer(1), Value::real(std::numeric_limits<double>::infinity()) });
    // Each turn puts the previous value under next, after a member that can be written. The
    // infinity ends up below 50 objects, and its refusal has to travel up through all of them.
    for (int level = 0; level < 50; ++level)
        inner = Value::dictionary({ { "ok", Value::integer(level) }, { "next", inner } });
    EXPECT_FALSE(writeJson(inner));
    EXPECT_FALSE(writeJson(Value::dictionary({ { "when", Value::date(10) } })));
}

} // namespace
