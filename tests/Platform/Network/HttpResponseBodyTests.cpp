/*
 * Checks how a received body becomes UTF-8 text: its content codings are undone, its charset is
 * converted, and a body that cannot be decoded or is too long gives no text at all. One table
 * pairs bodies and headers with the expected result, and a separate test pins the length bound.
 * The last test compares the function with Qt's own decoder over malformed and random bodies, each
 * sent plain and gzipped, so a shortcut for bytes that are already UTF-8 cannot change the text.
 */
#include "Network/HttpResponseBody.h"
#include "support/Compression.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <optional>
#include <random>

using Network::HttpResponseBody;

namespace {

// The é is the two UTF-8 bytes C3 A9, so a wrong charset conversion shows up in the compared text;
// pure ASCII would hide it.
const std::string kJson = "{\"result\":\"success\",\"name\":\"caf\xC3\xA9\"}";
// Built from kJson, so it must stay below it: globals in one source file are initialised from top
// to bottom.
const std::string kGzip = compressed(kJson, CompressedForm::Gzip);

struct BodyCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits only, as GoogleTest requires.
    const char* what;
    std::string body;
    const char* contentType;
    const char* contentEncoding;
    // Empty optional: the body must be refused. This differs from an empty string, which is a
    // valid text of length zero.
    std::optional<std::string> text;
};

class HttpResponseBodyTest : public ::testing::TestWithParam<BodyCase> { };

TEST_P(HttpResponseBodyTest, GivesTheTextOrNothing)
{
    const BodyCase& c = GetParam();
    // Comparing optionals keeps the two kinds of empty apart: a refused body does not equal "".
    EXPECT_EQ(HttpResponseBody::decodedText(c.body, c.contentType, c.contentEncoding), c.text);
}

// Codings are listed in the order they were applied, so "gzip, identity, deflate" is undone from
// the right: inflate the zlib layer, skip identity, then gunzip. Deflate is accepted both with and
// without its zlib wrapper, and gzip members in a row are joined. Without a charset the bytes
// count as Latin-1, so E9 becomes C3 A9. Damaged, cut or unknown codings give nothing rather than
// a partial text, but a wholly empty body marked gzip gives the empty text.
INSTANTIATE_TEST_SUITE_P(Bodies, HttpResponseBodyTest,
    ::testing::Values(BodyCase { "Plain", kJson, "application/json; charset=UTF-8", "", kJson },
        BodyCase { "Identity", "caf\xE9", "", "identity", "caf\xC3\xA9" },
        BodyCase { "Gzip", kGzip, "application/json; charset=utf-8", "gzip", kJson },
        BodyCase { "GzipUnderAnyCase", kGzip, "application/json; charset=utf-8", " GZip ", kJson },
        BodyCase { "XGzip", kGzip, "application/json; charset=utf-8", "x-gzip", kJson },
        BodyCase { "GzipThenCharset", compressed("caf\xE9", CompressedForm::Gzip), "text/plain",
            "gzip", "caf\xC3\xA9" },
        BodyCase { "TwoGzipMembers", kGzip + compressed("tail", CompressedForm::Gzip),
            "text/plain; charset=utf-8", "gzip", kJson + "tail" },
        BodyCase { "DeflateAsZlib", compressed(kJson, CompressedForm::Zlib),
            "text/plain; charset=utf-8", "deflate", kJson },
        BodyCase { "DeflateRaw", compressed(kJson, CompressedForm::RawDeflate),
            "text/plain; charset=utf-8", "deflate", kJson },
        BodyCase { "TwoCodingsUndoneLastFirst",
            compressed(compressed(kJson, CompressedForm::Gzip), CompressedForm::Zlib),
            "text/plain; charset=utf-8", "gzip, identity, deflate", kJson },
        BodyCase { "EmptyBodyOfAHeadAnswer", "", "text/plain", "gzip", "" },
        BodyCase {
            "EmptyGzipMember", compressed("", CompressedForm::Gzip), "text/plain", "gzip", "" },
        BodyCase { "GzipCutInHalf", kGzip.substr(0, kGzip.size() / 2), "text/plain", "gzip",
            std::nullopt },
        BodyCase { "GzipWithoutItsLength", kGzip.substr(0, kGzip.size() - 4), "text/plain", "gzip",
            std::nullopt },
        BodyCase { "GzipWithAWrongChecksum",
            [] {
                std::string bad = kGzip;
                // A gzip member ends with four checksum bytes and then four length bytes, so
                // size() - 8 is the first checksum byte. Flipping one bit there leaves the
                // compressed data intact, and only the checksum comparison can reject the body.
                bad[bad.size() - 8] = char(bad[bad.size() - 8] ^ 1);
                return bad;
            }(),
            "text/plain", "gzip", std::nullopt },
        BodyCase {
            "GzipFollowedByOtherBytes", kGzip + "trailing", "text/plain", "gzip", std::nullopt },
        BodyCase { "NotGzipAtAll", "\x1f\x8bnot gzip at all", "text/plain", "gzip", std::nullopt },
        BodyCase { "PlainTextSaidToBeGzip", kJson, "text/plain", "gzip", std::nullopt },
        BodyCase { "DeflateCut", compressed(kJson, CompressedForm::Zlib).substr(0, 10),
            "text/plain", "deflate", std::nullopt },
        BodyCase { "CodingNotAskedFor", kJson, "text/plain", "br", std::nullopt },
        BodyCase { "TooManyCodings", kGzip, "text/plain", "gzip, identity, gzip, gzip, gzip, gzip",
            std::nullopt }),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.what; });

TEST(HttpResponseBody, ABodyLongerThanTheBoundOnceInflatedGivesNothing)
{
    // 1 << 20 is 1048576 equal bytes, which deflate packs at roughly a thousand to one.
    const std::string big(1 << 20, 'x');
    const std::string bomb = compressed(big, CompressedForm::Gzip);
    // The compressed form must be far below the bound, or the next checks could not tell a limit
    // on the inflated size from one on the received size.
    ASSERT_LT(bomb.size(), 2048u);
    // The bound is inclusive: a text of exactly that many bytes is still given, and one byte less
    // room gives nothing.
    EXPECT_EQ(HttpResponseBody::decodedText(bomb, "text/plain", "gzip", big.size()), big);
    EXPECT_EQ(
        HttpResponseBody::decodedText(bomb, "text/plain", "gzip", big.size() - 1), std::nullopt);
    // The bound holds for a body without any coding as well, where nothing is inflated.
    EXPECT_EQ(HttpResponseBody::decodedText(big, "text/plain", "", big.size() - 1), std::nullopt);
    EXPECT_EQ(HttpResponseBody::decodedText(big, "text/plain", "", big.size())->size(), big.size());
}

// Every body decoded by the charset's own decoder into a QString, then written as UTF-8: what the
// text must be whether or not the bytes are passed on as they are.
std::string decodedThroughQString(const std::string& body, const char* charset)
{
    // No charset in the header means Latin-1, the same default the tested function must use.
    QStringDecoder decoder(*charset ? charset : "ISO-8859-1");
    // A name Qt has no decoder for, such as "no-such-charset", also falls back to Latin-1, where
    // each byte maps to one character.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    // The length is passed explicitly so that a body with a zero byte inside is decoded to its
    // end.
    const QString text = decoder.decode(QByteArrayView(body.data(), qsizetype(body.size())));
    return text.toStdString();
}

std::vector<std::string> oddBodies()
{
    // The byte order mark and "after" are separate literals because a hex escape takes every hex
    // digit that follows, and the "a" would join \xBF. The body with a zero byte needs its length,
    // 4 + 1 + 7 = 12, since a plain C string would end at the zero.
    std::vector<std::string> bodies
        = { "", "plain ascii {\"a\":1}", "caf\xC3\xA9", "\xE2\x82\xAC and \xF0\x9F\x98\x80",
              "\xEF\xBB\xBF"
              "after a byte order mark",
              "\xEF\xBB\xBF", "a mark \xEF\xBB\xBF inside", "\xEF\xBB", "lone \x80 continuation",
              "cut two \xC3", "cut three \xE2\x82", "cut four \xF0\x9F\x98", "overlong \xC0\x80",
              "overlong \xE0\x80\x80", "surrogate \xED\xA0\x80", "beyond \xF4\x90\x80\x80",
              "\xF5\x80\x80\x80", "\xFF\xFE", "nonchar \xEF\xBF\xBF \xEF\xBF\xBE",
              std::string("nul \0 inside", 12), "caf\xE9", "\x7F\x80\x9F\xA0" };
    // Mostly ASCII, as answers are, with now and then a byte of any value.
    std::mt19937 random(20261219);
    // The generator has a fixed seed, so each call and each run gives the same bodies and a
    // failure can be repeated.
    for (int n = 0; n < 300; ++n) {
        std::string body(random() % 64, ' ');
        // About one byte in eight may have any value from 0 to 255; the others run from 0x20 to
        // 0x7E, the printable ASCII range.
        for (char& byte : body)
            byte = char(random() % 8 == 0 ? random() % 256 : 0x20 + random() % 0x5f);
        bodies.push_back(std::move(body));
    }
    return bodies;
}

// An expected text is a plain string, so even malformed bytes must give some text here; a refused
// body would fail the comparison.
TEST(HttpResponseBody, TextIsWhatTheCharsetsDecoderMakesOfAnyBody)
{
    const char* charsets[] = { "", "utf-8", "UTF8", "Utf-8", "ISO-8859-1", "latin1", "windows-1252",
        "utf-16", "no-such-charset" };
    for (const char* charset : charsets) {
        // The empty entry leaves the charset parameter out altogether instead of sending an empty
        // one.
        const std::string contentType
            = *charset ? std::string("text/plain; charset=") + charset : std::string("text/plain");
        for (const std::string& body : oddBodies()) {
            const std::string expected = decodedThroughQString(body, charset);
            EXPECT_EQ(HttpResponseBody::decodedText(body, contentType, ""), expected)
                << "charset " << charset << ", body " << ::testing::PrintToString(body);
            // The same body behind gzip must give the same text, so inflating may not bypass or
            // alter the charset step.
            EXPECT_EQ(HttpResponseBody::decodedText(
                          compressed(body, CompressedForm::Gzip), contentType, "gzip"),
                expected)
                << "gzip, charset " << charset << ", body " << ::testing::PrintToString(body);
        }
    }
}

} // namespace
