/*
 * Gives the same text to readJson and to plainReadJson and demands identical results, so no
 * expected values are written here and a text that both refuse counts as agreement. The inputs are
 * a fixed list of odd texts, nests around the depth limit, seeded random texts with mutations, and
 * one large array that the odd texts are then appended to. They all go through expectSameAsPlain,
 * whose failure does not end the test, so a loop reports each text that differs.
 */
#include "Foundation/JsonReader.h"

#include "support/PlainJsonReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Foundation::readJson;
using Foundation::Value;

namespace {

// The input as a C string literal would write it, for the failure message.
std::string shown(const std::string& json)
{
    // Copies printable ASCII as it stands and writes other bytes as \x and two hex digits. Only
    // the first 300 bytes are shown; a longer text ends with its full size, so that a large input
    // does not flood the log.
    std::string out;
    for (const char c : json.substr(0, 300)) {
        // Where plain char is signed, the byte 0xC3 would be negative and print as ffffffc3, more
        // than the buffer below holds. Going through unsigned char keeps it to c3.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that one standing in the input is not mistaken for the
        // start of an escape added here.
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return json.size() > 300 ? out + "... (" + std::to_string(json.size()) + " bytes)" : out;
}

// Both results are printed under the input, since neither reader is taken as right in the message:
// the failure only says that they differ.
void expectSameAsPlain(const std::string& json)
{
    const Value fast = readJson(json);
    const Value plain = plainReadJson(json);
    EXPECT_TRUE(identicalValues(fast, plain))
        << shown(json) << "\n  readJson: " << testing::PrintToString(fast)
        << "\n  plain:    " << testing::PrintToString(plain);
}

// The list mixes valid and malformed texts without marking which is which. Two tests use it: one
// reads each text alone, the other reads it as the last element of a large array, so an entry
// added here is tried both ways.
const std::vector<std::string>& oddTexts()
{
    // Built once, on the first call, and alive until the program ends, so the returned reference
    // stays valid. Entries holding a zero byte pass their length (4 for [1] and the zero byte),
    // because a string made from a bare literal stops at the first zero.
    static const std::vector<std::string> texts = {
        // Scalars alone and with space around them.
        "0",
        "-0",
        "-0.0",
        "0.0",
        "1",
        " 7 ",
        "\t\r\n7\n",
        "true",
        "false",
        "null",
        "\"\"",
        "\"a\"",
        "truex",
        "nul",
        "nulll",
        "True",
        "-",
        "+1",
        "--1",
        "01",
        "-01",
        "00",
        "1.",
        ".5",
        "1.e5",
        "1e",
        "1e+",
        "1e-",
        "1E+2",
        "1e-2",
        "1.5E3",
        "0e0",
        "-0e-0",
        "0.0000",
        "1.0000000000000000000000000000000000000000001",
        // Around 64 bits and past 38 digits.
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "99999999999999999999",
        "1234567890123456789",
        "12345678901234567890",
        "123456789012345678901234567890123456789012345",
        "0.99999999999999999999999999999999999999999",
        "1e127",
        "1e128",
        "1e-128",
        "1e-129",
        "1e999999999999",
        "1e-999999999999",
        "10e126",
        "100000000000000000000e110",
        "12345678901234567890.12345678901234567890e-10",
        "1.5e+0009",
        "[1e2,2E-2,-0.000]",
        // Strings and escapes.
        R"("\"\\\/\b\f\n\r\t")",
        R"("\u0041\u00e9\u20ac")",
        R"("\u0000")",
        R"("\uD83D\uDE00")",
        R"("\ud83d\ude00")",
        R"("\ud800")",
        R"("\udc00")",
        R"("\ud800\u0041")",
        R"("\ud800\ud800")",
        R"("\udbff\udfff")",
        R"("\ud800x")",
        R"("\ud800\")",
        R"("\u12")",
        R"("\u12g4")",
        R"("\x")",
        R"("\")",
        R"("\'")",
        R"("a\)",
        "\"a\nb\"",
        "\"a\tb\"",
        "\"\x7f\"",
        "\"\x1f\"",
        "\"unterminated",
        "\"a\"b",
        "\"a\" \"b\"",
        "\"\\\\\"",
        "\"caf\xc3\xa9\"",
        "\"\xe6\x97\xa5\xe6\x9c\xac\"",
        "\"\xf0\x9f\x98\x80\"",
        // Invalid UTF-8, inside and outside strings.
        "\xff",
        "\"\xc3\"",
        "\"\xc0\xaf\"",
        "\"\xe0\x80\xaf\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xf8\x88\x80\x80\x80\"",
        "[\"\xc3\xa9\",\xc3\xa9]",
        "1\x80",
        // Containers.
        "[]",
        "{}",
        "[[]]",
        "[{}]",
        "{\"a\":[]}",
        " [ 1 , 2 ] ",
        "[1,]",
        "[,1]",
        "[1 2]",
        "[1,,2]",
        "{,}",
        "{\"a\"}",
        "{\"a\":}",
        "{\"a\" 1}",
        "{1:2}",
        "{\"a\":1,}",
        "{\"a\":1 \"b\":2}",
        "{\"a\"::1}",
        "[1:2]",
        "{\"a\",1}",
        "[}",
        "{]",
        "[1]]",
        "[[1]",
        "{\"a\":{\"b\":1}}}",
        "1 2",
        "1, 2",
        "1] [2",
        "[1] x",
        "{} {}",
        std::string("[1]\0", 4),
        std::string("[\0]", 3),
        std::string("\"a\0b\"", 5),
        // Duplicate keys, the same key written differently, empty keys.
        R"({"a":1,"b":2,"a":3})",
        R"({"a":1,"a":2,"a":3})",
        R"({"a":{"a":1},"a":[{"a":2}]})",
        R"({"\u0061":1,"a":2})",
        R"({"a":1,"\u0061":2})",
        R"({"":1,"":2})",
        R"({"":{"":1}})",
        R"([{"a":1,"b":2},{"b":3,"a":4},{"a":5,"a":6},{"\u0062":7,"b":8}])",
        R"([{"é":1},{"\u00e9":2},{"\u00E9":3,"é":4}])",
        R"([{"ab":1},{"a":2},{"abc":3},{"ab":4}])",
        R"([{"abcdefgh":1},{"abcdefgi":2},{"abcdefghi":3},{"abcdefgh":4}])",
    };
    return texts;
}

TEST(JsonReaderDifferential, OddTextsReadAsThePlainReaderReadsThem)
{
    for (const std::string& json : oddTexts())
        expectSameAsPlain(json);
}

// Puts core inside the given number of open and close pairs. One pair may hold several containers,
// with close undoing open from the inside out: two levels of [{"k": and }] around [] give
// [{"k":[{"k":[]}]}], which is five containers deep.
std::string nested(std::size_t levels, const char* open, const char* close, const char* core)
{
    std::string json;
    for (std::size_t i = 0; i < levels; ++i)
        json += open;
    json += core;
    for (std::size_t i = 0; i < levels; ++i)
        json += close;
    return json;
}

// The deepest nesting that is read is 1024 containers, so the counts sit just below, at and just
// above it, with 5000 far past it.
TEST(JsonReaderDifferential, NestingAroundTheLimit)
{
    for (const std::size_t levels : { 1023, 1024, 1025, 1026, 5000 }) {
        expectSameAsPlain(nested(levels, "[", "]", ""));
        // A scalar core adds no container: with levels at 1025 this is 1024 lists around a number.
        expectSameAsPlain(nested(levels - 1, "[", "]", "1"));
        // The empty object in the middle is a level of its own, hence one wrapper fewer.
        expectSameAsPlain(nested(levels - 1, "{\"a\":", "}", "{}"));
        // Lists and objects alternate and the core adds one more, so the depth is twice levels / 2
        // plus one: 1023 for 1023, but 1025 for both 1024 and 1025.
        expectSameAsPlain(nested(levels / 2, "[{\"k\":", "}]", "[]"));
        // Openers alone: the text ends with all its lists still open.
        expectSameAsPlain(std::string(levels, '['));
        // The full nest is levels * 2 bytes long, so this drops just the outermost closing
        // bracket.
        expectSameAsPlain(nested(levels, "[", "]", "").substr(0, levels * 2 - 1));
    }
}

// Deterministic, so every run reads the same texts.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }
    // Returns a number from 0 to bound - 1. The bound must not be zero, since the remainder would
    // then be undefined; callers with a length that could be zero add one or check first.
    std::uint64_t operator()(std::uint64_t bound)
    {
        // Unsigned arithmetic wraps by definition, so the sequence depends on the seed alone and
        // is the same on each platform. The state moves on with each call, which makes the order
        // of calls part of the result.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return (z ^ (z >> 31)) % bound;
    }

private:
    std::uint64_t m_state;
};

// A random JSON text, mostly valid: small keys that repeat, escapes, numbers of every form,
// whitespace between tokens.
void appendRandom(std::string& json, Random& random, int depth)
{
    static const char* const pieces[] = { "a", "id", "name", "\\u00e9", "\\\"", "\\\\", "\\n",
        "\xc3\xa9", "\xe2\x82\xac", "\\ud83d\\ude00", " ", "" };
    static const char* const numbers[] = { "0", "-0", "1", "-17", "0.5", "1e3", "-2.5E-3",
        "9223372036854775807", "9223372036854775808", "123456789012345678901234567890", "1.0",
        "0.0450", "1e200", "1e-200" };
    static const char* const spaces[] = { "", "", "", " ", "\n", "\t", "\r\n " };
    const auto space = [&] { json += spaces[random(std::size(spaces))]; };
    const auto text = [&] {
        json += '"';
        // The count is drawn once, at the start of the loop: none to three pieces, where none
        // gives the empty string.
        for (std::uint64_t n = random(4); n > 0; --n)
            json += pieces[random(std::size(pieces))];
        json += '"';
    };
    space();
    // Past depth 4 the draw is 2 to 5, which leaves out both container kinds. This is what ends
    // the recursion.
    const std::uint64_t kind = depth > 4 ? 2 + random(4) : random(6);
    switch (kind) {
    case 0:
    case 1: {
        const bool object = kind == 0;
        json += object ? '{' : '[';
        // Zero to four members, drawn before the loop. Zero gives an empty container, with perhaps
        // some space inside.
        for (std::uint64_t n = random(5), i = 0; i < n; ++i) {
            if (i)
                json += ',';
            if (object) {
                space();
                text();
                space();
                json += ':';
            }
            appendRandom(json, random, depth + 1);
        }
        space();
        json += object ? '}' : ']';
        break;
    }
    case 2:
        text();
        break;
    case 3:
    case 4:
        json += numbers[random(std::size(numbers))];
        break;
    default:
        // One in three is true; the rest splits evenly, so each of the three words is equally
        // likely.
        json += random(3) == 0 ? "true" : (random(2) ? "false" : "null");
        break;
    }
    space();
}

TEST(JsonReaderDifferential, RandomTextsAndTheirMutations)
{
    static const char mutations[] = { '"', '\\', ',', ':', '[', ']', '{', '}', '0', '-', 'e', '.',
        ' ', '\0', 'u', 'a', '\x80', '\xc3', '\xff' };
    Random random(20261219);
    for (int round = 0; round < 400; ++round) {
        std::string json;
        appendRandom(json, random, 0);
        expectSameAsPlain(json);
        // The draw runs from 0 to the full size, so the cut may leave nothing, the whole text, or
        // a token broken in the middle.
        expectSameAsPlain(json.substr(0, random(json.size() + 1)));
        for (int change = 0; change < 8 && !json.empty(); ++change) {
            // Starts from the unchanged text each time, so a mutated text is one edit away from
            // its source and the edits do not pile up.
            std::string changed = json;
            const std::size_t at = random(json.size());
            // One edit in four removes a byte and the others overwrite one. Either may split a
            // UTF-8 sequence or an escape.
            if (random(4) == 0)
                changed.erase(at, 1);
            else
                changed[at] = mutations[random(std::size(mutations))];
            expectSameAsPlain(changed);
        }
    }
}

// Large texts take another path (their containers share an arena): the same pieces inside one.
TEST(JsonReaderDifferential, LargeTextsReadAsThePlainReaderReadsThem)
{
    Random random(7);
    std::string large = "[";
    while (large.size() < 20 * 1024) {
        // The size is still 1 just after the opening bracket, so the first element gets no comma
        // before it.
        if (large.size() > 1)
            large += ',';
        // Starts at depth 1, since the elements already sit inside the outer list.
        appendRandom(large, random, 1);
    }
    large += ']';
    expectSameAsPlain(large);
    // Takes off the closing bracket and adds the odd text as the last element. A malformed one is
    // thus met after many containers have been built, and a valid one is read in a large text as
    // well as alone.
    for (const std::string& odd : oddTexts())
        expectSameAsPlain(large.substr(0, large.size() - 1) + "," + odd + "]");
}

} // namespace
