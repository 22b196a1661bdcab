#include "Network/HttpResponseBody.h"
#include "support/Compression.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

using Network::HttpResponseBody;

namespace {

const std::string kJson = "{\"result\":\"success\",\"name\":\"caf\xC3\xA9\"}";
const std::string kGzip = compressed(kJson, CompressedForm::Gzip);

struct BodyCase {
    const char* what;
    std::string body;
    const char* contentType;
    const char* contentEncoding;
    std::optional<std::string> text;
};

class HttpResponseBodyTest : public ::testing::TestWithParam<BodyCase> { };

TEST_P(HttpResponseBodyTest, GivesTheTextOrNothing)
{
    const BodyCase& c = GetParam();
    EXPECT_EQ(HttpResponseBody::decodedText(c.body, c.contentType, c.contentEncoding), c.text);
}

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
    const std::string big(1 << 20, 'x');
    const std::string bomb = compressed(big, CompressedForm::Gzip);
    ASSERT_LT(bomb.size(), 2048u);
    EXPECT_EQ(HttpResponseBody::decodedText(bomb, "text/plain", "gzip", big.size()), big);
    EXPECT_EQ(
        HttpResponseBody::decodedText(bomb, "text/plain", "gzip", big.size() - 1), std::nullopt);
    EXPECT_EQ(HttpResponseBody::decodedText(big, "text/plain", "", big.size() - 1), std::nullopt);
    EXPECT_EQ(HttpResponseBody::decodedText(big, "text/plain", "", big.size())->size(), big.size());
}

// The text as Qt's decoder gives it for `charset`, ISO-8859-1 when there is none or Qt knows none.
std::string decodedByQt(const std::string& body, const char* charset)
{
    QStringDecoder decoder(*charset ? charset : "ISO-8859-1");
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    const QString text = decoder.decode(QByteArrayView(body.data(), qsizetype(body.size())));
    return text.toStdString();
}

// Byte sequences at the edges of UTF-8 and of ASCII.
const std::vector<std::string> kOddSequences { "", "plain ASCII", std::string("\0nul\0", 5),
    "\x7F", "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xC2\x80", "\xDF\xBF", "\xE0\x80\x80",
    "\xE0\x9F\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
    "\xEE\x80\x80", "\xEF\xBB\xBF", "\xEF\xB7\x90", "\xEF\xBF\xBE", "\xEF\xBF\xBF",
    "\xF0\x80\x80\x80", "\xF0\x90\x80\x80", "\xF0\x9F\x90\xA2", "\xF4\x8F\xBF\xBF",
    "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFE", "\xFF", "\xE2\x82",
    "\xF0\x9F\x90", "caf\xC3\xA9", "caf\xE9" };

// The bodies most answers are taken as they are; every one must come out as Qt's decoder gives it.
TEST(HttpResponseBody, EveryBodyDecodesAsQtsDecoderGivesIt)
{
    const struct {
        const char* contentType;
        const char* charset;
    } types[] = { { "application/json", "" }, { "application/json; charset=UTF-8", "UTF-8" },
        { "text/plain; charset=utf8", "utf8" }, { "text/plain; charset=\"utf-8\"", "utf-8" },
        { "text/plain; charset=ISO-8859-1", "ISO-8859-1" }, { "text/plain; charset=latin1", "latin1" },
        { "text/plain; charset=windows-1252", "windows-1252" },
        { "text/plain; charset=UTF-16LE", "UTF-16LE" }, { "text/plain; charset=bogus", "bogus" } };
    std::vector<std::string> bodies;
    for (const std::string& odd : kOddSequences) {
        bodies.push_back(odd);
        bodies.push_back("a" + odd + "b");
        bodies.push_back(odd + odd);
        // Past the first block of the ASCII test, and on its edge.
        bodies.push_back(std::string(5000, 'x') + odd);
        bodies.push_back(std::string(4095, 'x') + odd + std::string(10, 'y'));
    }
    std::mt19937 random(20240613);
    const std::string alphabet = "a{\"\x7F\x80\xBF\xC2\xC3\xE0\xED\xEF\xBB\xF0\xF4\x90\xFF";
    for (int i = 0; i < 3000; ++i) {
        std::string body(random() % 12, ' ');
        for (char& c : body)
            c = alphabet[random() % alphabet.size()];
        bodies.push_back(body);
    }
    for (const auto& type : types) {
        for (const std::string& body : bodies) {
            EXPECT_EQ(HttpResponseBody::decodedText(body, type.contentType, ""),
                decodedByQt(body, type.charset))
                << type.contentType << ", body " << ::testing::PrintToString(body);
        }
    }
}

} // namespace
