/*
 * Checks that encoding and decoding are each other's inverse, from short published examples to a
 * megabyte of binary data, and that malformed text decodes to nothing instead of a partial result.
 */
#include "Foundation/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace Base64 = Foundation::Base64;

namespace {

struct VectorCase {
    const char* bytes;
    const char* text;
};

// The pairs run from zero to six bytes, which covers the three possible endings: no padding, one
// sign and two.
class Base64Vectors : public testing::TestWithParam<VectorCase> { };

TEST_P(Base64Vectors, MatchesTheStandard)
{
    EXPECT_EQ(Base64::encode(GetParam().bytes), GetParam().text);
    EXPECT_EQ(Base64::decode(GetParam().text), std::optional<std::string>(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Vectors,
    testing::Values(VectorCase { "", "" }, VectorCase { "f", "Zg==" }, VectorCase { "fo", "Zm8=" },
        VectorCase { "foo", "Zm9v" }, VectorCase { "foob", "Zm9vYg==" },
        VectorCase { "fooba", "Zm9vYmE=" }, VectorCase { "foobar", "Zm9vYmFy" }));

TEST(Base64, EveryByteSurvivesTheRoundTrip)
{
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes.push_back(char(byte));
    const std::string text = Base64::encode(bytes);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    EXPECT_EQ(Base64::decode(text), bytes);
}

TEST(Base64, AMegabyteIsOneLine)
{
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7919 % 251);
    const std::string text = Base64::encode(bytes);
    // Three bytes become four characters, rounded up: 1048576 bytes make 349526 groups and so
    // 1398104 characters.
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Base64::decode(text), bytes);
}

class Base64Invalid : public testing::TestWithParam<const char*> { };

TEST_P(Base64Invalid, DecodingGivesNothing)
{
    EXPECT_EQ(Base64::decode(GetParam()), std::nullopt) << GetParam();
}

// Covers foreign characters, white space, the URL alphabet's "-" and "_", wrong lengths and
// padding that is short, early or followed by more text.
INSTANTIATE_TEST_SUITE_P(Table, Base64Invalid,
    testing::Values("Zm9v!", "Zm 9v", "Zm9v\n", "Zm-_", "Z", "Zg=", "Z===", "Zg==Zg==", "=Zm9"));

} // namespace
