#include "Network/HttpResponseBody.h"
#include "support/Compression.h"

#include <gtest/gtest.h>

#include <optional>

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

} // namespace
