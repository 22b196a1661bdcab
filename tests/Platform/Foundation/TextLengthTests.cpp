#include "Foundation/TextLength.h"

#include <gtest/gtest.h>

namespace {

struct LengthCase {
    const char* text;
    int length;
};

class TextLength : public testing::TestWithParam<LengthCase> { };

TEST_P(TextLength, CountsUtf16Units)
{
    EXPECT_EQ(Foundation::textLength(GetParam().text), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(Table, TextLength,
    testing::Values(LengthCase { "", 0 }, LengthCase { "1234", 4 },
        LengthCase { "\xC3\xA9t\xC3\xA9", 3 }, // two-byte characters
        LengthCase { "\xE2\x82\xAC", 1 }, // a three-byte character
        LengthCase { "a\xF0\x9F\x98\x80", 3 })); // beyond the basic plane: a surrogate pair

} // namespace
