/*
 * Writes values and records with KeyedArchiver, reads them back with KeyedUnarchiver and checks
 * how both report what they can't handle. Writing errors surface at finishEncoding(). Reading has
 * two stages: fromData() may refuse the bytes, and decoding may fail later, through the result of
 * decodeRecords() or through error() after decodeObject(). Well-formed input comes from the
 * archiver itself, while odd and damaged input is built as XML by the ArchiveXml helpers or made
 * by altering bytes. TestNode is the record used for nesting, sharing and damage.
 */
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "support/DamagedArchives.h"

#include <gtest/gtest.h>

#include <random>

using Foundation::KeyedArchiver;
using Foundation::KeyedUnarchiver;
using Foundation::Value;
using namespace ArchiveXml;

namespace {

// A small record kind that can hold records of its own, so that shared and cyclic references
// between records can be written down.
class TestNode final : public Foundation::Coding {
public:
    // The damaged archives further down are built with this class name and with the key "name", so
    // a change here has to be made there as well.
    static constexpr std::string_view className = "TestNode";

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeObject("name", name);
        coder.encodeRecords("children", children);
    }
    // Builds the node from the two keys that encodeWithCoder() writes. A child list that can't be
    // decoded isn't reported from here: the node is returned without children.
    static std::shared_ptr<TestNode> createWithCoder(KeyedUnarchiver& coder)
    {
        auto node = std::make_shared<TestNode>();
        node->name = coder.decodeObject("name");
        if (auto children = coder.decodeRecords<TestNode>("children"))
            node->children = children.value();
        return node;
    }

    Value name;
    // Shared pointers let one node stand in several lists, which the sharing test compares by
    // address.
    std::vector<std::shared_ptr<TestNode>> children;
};

std::shared_ptr<TestNode> node(std::string name)
{
    auto made = std::make_shared<TestNode>();
    made->name = Value(name);
    return made;
}

// Packs the nodes under the key "root", which the reading tests ask for. A failed encoding is
// recorded and gives an empty string, since a function with a result can't use ASSERT.
std::string archiveOf(const std::vector<std::shared_ptr<TestNode>>& nodes)
{
    KeyedArchiver archiver;
    archiver.encodeRecords("root", nodes);
    auto bytes = archiver.finishEncoding();
    EXPECT_TRUE(bytes.ok());
    return bytes ? bytes.value() : std::string();
}

} // namespace

TEST(KeyedArchiveTest, ValuesRoundTrip)
{
    // The first string of a pair is both the archive key and the label in a failure message, so it
    // must be unique. Texts holding U+0000 need an explicit length, or they would end at the first
    // zero byte. The 8 in the second one counts 1 + 2 + 1 + 3 bytes and the literal's closing
    // zero, so that text ends in U+0000 too.
    const std::vector<std::pair<std::string, Value>> cases = {
        { "text", Value("Serveur d'été 日本") },
        { "empty text", Value("") },
        { "text holding U+0000", Value(std::string_view("a\0b", 3)) },
        { "non-ASCII text holding U+0000", Value(std::string_view("\0é\0日", 8)) },
        { "long text", Value(std::string(300, 'x')) },
        { "long non-ASCII text", Value(std::string(40, 'x') + "é") },
        { "character beyond U+FFFF", Value("turtle \xF0\x9F\x90\xA2") },
        { "text starting with U+FEFF", Value("\xEF\xBB\xBF\xEF\xBF\xBC name") },
        { "integer", Value::integer(9091) },
        { "negative integer", Value::integer(-42) },
        { "large integer", Value::integer(std::numeric_limits<std::int64_t>::max()) },
        { "smallest integer", Value::integer(std::numeric_limits<std::int64_t>::min()) },
        { "integer of two bytes", Value::integer(65535) },
        { "integer of four bytes", Value::integer(65536) },
        { "real", Value::real(0.25) },
        { "true", Value::boolean(true) },
        { "false", Value::boolean(false) },
        { "nested list",
            Value::list({ Value("a"), Value::integer(1), Value::list({ Value("b") }) }) },
        { "empty list", Value::list() },
    };
    // One archive takes the whole table, so a value that is written with a wrong length or
    // reference can also show up as damage to its neighbours.
    KeyedArchiver archiver;
    for (const auto& [key, value] : cases)
        archiver.encodeObject(key, value);
    archiver.encodeObject("absent", Value());
    auto bytes = archiver.finishEncoding();
    ASSERT_TRUE(bytes.ok());
    // The header of a binary property list, so the archiver writes the binary form and not XML.
    ASSERT_EQ(bytes.value().substr(0, 8), "bplist00");

    auto unarchiver = KeyedUnarchiver::fromData(bytes.value());
    ASSERT_TRUE(unarchiver.ok()) << unarchiver.error().localizedDescription();
    for (const auto& [key, value] : cases) {
        const Value decoded = unarchiver.value().decodeObject(key);
        EXPECT_EQ(decoded, value) << key;
        // The kind is compared as well, so that a boolean read back as a number fails even if the
        // two should compare equal.
        EXPECT_EQ(decoded.kind(), value.kind()) << key;
    }
    // An absent value that was written keeps its key, while a key that was not written is missing.
    // Both decode as absent without an error, so containsValueForKey() is what tells them apart.
    EXPECT_TRUE(unarchiver.value().containsValueForKey("absent"));
    EXPECT_TRUE(unarchiver.value().decodeObject("absent").isAbsent());
    EXPECT_FALSE(unarchiver.value().containsValueForKey("missing"));
    EXPECT_TRUE(unarchiver.value().decodeObject("missing").isAbsent());
    EXPECT_FALSE(unarchiver.value().error());
}

TEST(KeyedArchiveTest, ReadsTheXmlForm)
{
    // uid(n) refers to entry n of the archive's object table. Entry 0 stands for no object, so the
    // two given here are 1, the text, and 2, the number, and "nothing" reads as absent.
    const std::string bytes = keyedArchive("<key>greeting</key>" + uid(1) + "<key>count</key>"
            + uid(2) + "<key>nothing</key>" + uid(0),
        "<string>hello</string><integer>7</integer>");
    auto unarchiver = KeyedUnarchiver::fromData(bytes);
    ASSERT_TRUE(unarchiver.ok()) << unarchiver.error().localizedDescription();
    EXPECT_EQ(unarchiver.value().decodeObject("greeting"), Value("hello"));
    EXPECT_EQ(unarchiver.value().decodeObject("count"), Value::integer(7));
    EXPECT_TRUE(unarchiver.value().decodeObject("nothing").isAbsent());
    EXPECT_FALSE(unarchiver.value().error());
}

TEST(KeyedArchiveTest, ValuesThatNoArchiveHoldsFailTheEncoding)
{
    // Null, dictionary and date are kinds that Value can hold but the archiver refuses.
    for (const Value& value :
        { Value::null(), Value::dictionary({ { "a", Value("b") } }), Value::date(0) }) {
        KeyedArchiver archiver;
        // A good value goes in first to show that a single bad one fails the whole archive instead
        // of being left out.
        archiver.encodeObject("kept", Value("fine"));
        archiver.encodeObject("odd", value);
        const auto bytes = archiver.finishEncoding();
        ASSERT_FALSE(bytes.ok());
        EXPECT_EQ(bytes.error().code(), Foundation::archiveWriteInvalidError);
    }
}

// A text that is not UTF-8 has no form in the archive: nothing is written rather than a file that
// reads back cut or refused. A sequence cut off at the end is no UTF-8 either.
TEST(KeyedArchiveTest, TextsThatAreNotUtf8FailTheEncoding)
{
    // Besides stray Latin-1 bytes and sequences cut short, this includes ED A0 80. Those bytes
    // have the shape of a three-byte sequence but give U+D800, a surrogate, which UTF-8 doesn't
    // allow.
    for (const std::string_view bytes : { std::string_view("caf\xe9"), std::string_view("\xc3"),
             std::string_view("\xed\xa0\x80 lone surrogate"), std::string_view("Home NA\xea"),
             std::string_view("5 \xe2\x82") }) {
        KeyedArchiver archiver;
        archiver.encodeObject("text", Value(bytes));
        const auto written = archiver.finishEncoding();
        ASSERT_FALSE(written.ok()) << bytes;
        EXPECT_EQ(written.error().code(), Foundation::archiveWriteInvalidError);
        EXPECT_EQ(written.error().localizedDescription(), "A text to be archived is not UTF-8.")
            << bytes;
    }
}

struct Latin1Case {
    const char* name;
    // The bytes of the ASCII-typed string, as another tool wrote them.
    std::string_view bytes;
    // What they read as: Latin-1, in UTF-8.
    std::string_view text;
};

class Latin1TextTest : public testing::TestWithParam<Latin1Case> { };

// Another tool's ASCII-typed string may hold bytes above 127 that are no UTF-8: they read as
// Latin-1, and the text can then be written again and reads back the same.
TEST_P(Latin1TextTest, ReadsAsLatin1AndIsWrittenAgain)
{
    const Latin1Case& latin1 = GetParam();
    const std::string placeholder(latin1.bytes.size(), '~');
    KeyedArchiver archiver;
    archiver.encodeObject("name", Value(placeholder));
    archiver.encodeObject("valid", Value("plain"));
    std::string bytes = archiver.finishEncoding().value();
    bytes.replace(bytes.find(placeholder), placeholder.size(), latin1.bytes);

    auto unarchiver = KeyedUnarchiver::fromData(bytes);
    ASSERT_TRUE(unarchiver.ok());
    const Value name = unarchiver.value().decodeObject("name");
    EXPECT_EQ(name, Value(latin1.text));
    // The string beside the patched one must read as before, which shows that the patch changed
    // nothing else.
    EXPECT_EQ(unarchiver.value().decodeObject("valid"), Value("plain"));

    // Writing fails for text that isn't UTF-8, so success here shows that the first read really
    // converted the bytes.
    KeyedArchiver again;
    again.encodeObject("name", name);
    const auto written = again.finishEncoding();
    ASSERT_TRUE(written.ok()) << written.error().localizedDescription();
    auto reread = KeyedUnarchiver::fromData(written.value());
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread.value().decodeObject("name"), Value(latin1.text));
}

// In Latin-1 a byte is the code point of its character: E9 becomes U+00E9, é. The last case turns
// E2 82 into two characters, U+00E2 and U+0082, which take four bytes in UTF-8: C3 A2 C2 82.
INSTANTIATE_TEST_SUITE_P(Cases, Latin1TextTest,
    testing::Values(Latin1Case { "BytesInsideTheText", "Caf\xe9 d'\xe9t\xe9", "Café d'été" },
        // A decoder that waits for more input took a sequence cut off at the end for UTF-8 still
        // to come, and the text went on as bytes that could not be written again.
        Latin1Case { "LeadOfThreeBytesAtTheEnd", "Home NA\xea", "Home NAê" },
        Latin1Case { "LeadOfTwoBytesAtTheEnd", "/rpc\x10$Q3\xd7", "/rpc\x10$Q3×" },
        Latin1Case { "SequenceCutShortAtTheEnd", "5 \xe2\x82", "5 \xc3\xa2\xc2\x82" }),
    [](const testing::TestParamInfo<Latin1Case>& info) { return std::string(info.param.name); });

TEST(KeyedArchiveTest, RecordsKeepTheirOrderAndSharing)
{
    auto shared = node("shared");
    // The shared node is reachable twice, as the parent's first child and as the second entry of
    // the root list.
    auto parent = node("parent");
    parent->children = { shared, node("only child") };
    const std::string bytes = archiveOf({ parent, shared, node("last") });

    auto unarchiver = KeyedUnarchiver::fromData(bytes);
    ASSERT_TRUE(unarchiver.ok());
    auto nodes = unarchiver.value().decodeRecords<TestNode>("root");
    ASSERT_TRUE(nodes.ok()) << nodes.error().localizedDescription();
    ASSERT_EQ(nodes.value().size(), 3u);
    EXPECT_EQ(nodes.value()[0]->name, Value("parent"));
    ASSERT_EQ(nodes.value()[0]->children.size(), 2u);
    EXPECT_EQ(nodes.value()[0]->children[1]->name, Value("only child"));
    EXPECT_EQ(nodes.value()[2]->name, Value("last"));
    // Compares the pointers, not the names: two equal copies would fail here.
    EXPECT_EQ(nodes.value()[0]->children[0], nodes.value()[1])
        << "one object written once reads as one object";
}

// A key that isn't there is no error for a list. It gives a successful, empty result, which is
// different from a list that is present but damaged.
TEST(KeyedArchiveTest, MissingListReadsAsEmpty)
{
    KeyedArchiver archiver;
    archiver.encodeObject("other", Value("x"));
    auto unarchiver = KeyedUnarchiver::fromData(archiver.finishEncoding().value());
    ASSERT_TRUE(unarchiver.ok());
    auto nodes = unarchiver.value().decodeRecords<TestNode>("root");
    ASSERT_TRUE(nodes.ok());
    EXPECT_TRUE(nodes.value().empty());
}

class DamagedArchiveTest : public testing::TestWithParam<DamagedArchive> { };

TEST_P(DamagedArchiveTest, GivesAFailureValue)
{
    const DamagedArchive& damaged = GetParam();
    auto unarchiver = KeyedUnarchiver::fromData(damaged.bytes);
    // Damage may be noticed when the bytes are opened or when the records are decoded. Either
    // stage will do, as long as the failure has the right code and description.
    std::optional<Foundation::Error> failure;
    if (!unarchiver.ok()) {
        failure = unarchiver.error();
    } else {
        auto nodes = unarchiver.value().decodeRecords<TestNode>("root");
        if (!nodes.ok())
            failure = nodes.error();
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code(), Foundation::archiveReadCorruptError);
    EXPECT_NE(failure->localizedDescription().find(damaged.description), std::string::npos)
        << failure->localizedDescription();
}

// The arguments are the list key, class name and text key that the test decodes with. The names of
// the cases become part of the test names, so gtest needs them unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedArchiveTest,
    testing::ValuesIn(damagedArchives("root", "TestNode", "name")),
    [](const testing::TestParamInfo<DamagedArchive>& info) { return info.param.name; });

TEST(KeyedArchiveTest, ListContainingItselfIsACycle)
{
    // Entry 1 is a list whose one element is entry 1 again, and its class description is entry 2,
    // the number passed to listOf().
    const std::string bytes
        = keyedArchive("<key>list</key>" + uid(1), listOf(uid(1), 2) + classEntry("NSArray"));
    auto unarchiver = KeyedUnarchiver::fromData(bytes);
    ASSERT_TRUE(unarchiver.ok());
    EXPECT_TRUE(unarchiver.value().decodeObject("list").isAbsent());
    // An absent value alone could also mean a missing key, so the error has to be checked to see
    // that the cycle was found.
    ASSERT_TRUE(unarchiver.value().error());
    EXPECT_NE(unarchiver.value().error()->localizedDescription().find("contains itself"),
        std::string::npos);
}

TEST(KeyedArchiveTest, DeepNestingFailsInsteadOfExhaustingTheStack)
{
    std::string objects;
    const int depth = 10000;
    // List 1 holds list 2 and so on up to list 10000, which is empty. The class entry shared by
    // the lists follows them as number 10001, hence depth + 1.
    for (int level = 1; level <= depth; ++level)
        objects += listOf(level < depth ? uid(level + 1) : "", depth + 1);
    const std::string bytes
        = keyedArchive("<key>list</key>" + uid(1), objects + classEntry("NSArray"));
    auto unarchiver = KeyedUnarchiver::fromData(bytes);
    // Opening succeeds because the object table itself is flat. The nesting is met when
    // decodeObject() follows the references.
    ASSERT_TRUE(unarchiver.ok());
    EXPECT_TRUE(unarchiver.value().decodeObject("list").isAbsent());
    EXPECT_TRUE(unarchiver.value().error());
}

TEST(KeyedArchiveTest, TruncatedAndMutatedBytesNeverCrash)
{
    auto parent = node("parent");
    parent->children = { node("child"), node("Serveur d'été 日本") };
    const std::string bytes = archiveOf({ parent, node("second") });

    // A binary property list ends in a trailer that locates its objects, so leaving off even the
    // last byte must make it unreadable.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(KeyedUnarchiver::fromData(bytes.substr(0, length)).ok()) << length;

    // The fixed seed repeats the same mutations from run to run with the same standard library, so
    // a failure can be reproduced.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::size_t> position(0, bytes.size() - 1);
    // Drawn as int because the standard doesn't define this distribution for char types.
    std::uniform_int_distribution<int> byte(0, 255);
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string mutated = bytes;
        // Overwrites one to four bytes, depending on the round. A draw may hit the same position
        // twice or write the value already there, so some rounds change less.
        for (int flip = 0; flip < 1 + round % 4; ++flip)
            mutated[position(random)] = char(byte(random));
        auto unarchiver = KeyedUnarchiver::fromData(mutated);
        // Refusing the bytes is a fine outcome; what matters is that the call returns.
        if (!unarchiver.ok())
            continue;
        auto nodes = unarchiver.value().decodeRecords<TestNode>("root");
        if (nodes.ok()) {
            ++decoded;
            // A list that decodes successfully must not hold null entries, as the other tests use
            // the nodes without checking for them.
            for (const auto& each : nodes.value())
                EXPECT_NE(each, nullptr);
        }
    }
    EXPECT_GT(decoded, 0) << "some mutations only touch texts and still read";
}
