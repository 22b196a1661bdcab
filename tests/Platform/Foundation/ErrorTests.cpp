/*
 * Checks that an Error takes its description from its user information and that it keeps its
 * contents when wrapped in a Value, copied and compared.
 */
#include "Foundation/Error.h"

#include <gtest/gtest.h>

using Foundation::Error;
using Foundation::Value;

namespace {

TEST(Error, DescriptionComesFromTheUserInformation)
{
    const Error described = Error::withDescription("Error", 666, "Connection refused");
    EXPECT_EQ(described.domain(), "Error");
    EXPECT_EQ(described.code(), 666);
    EXPECT_EQ(described.localizedDescription(), "Connection refused");
    EXPECT_EQ(described.userInfo()[Error::localizedDescriptionKey], Value("Connection refused"));

    // Without the description key the text is empty, whether there is no user information at all
    // or only other keys.
    EXPECT_EQ(Error("Error", 666).localizedDescription(), "");
    EXPECT_EQ(
        Error("Error", 1, Value::dictionary({ { "other", Value("x") } })).localizedDescription(),
        "");
}

TEST(Error, TravelsInsideAValue)
{
    const Value error = Value::error(Error::withDescription("Error", 666, "no route"));
    const Value copy = error;
    ASSERT_TRUE(copy.isError());
    EXPECT_EQ(copy.errorValue().localizedDescription(), "no route");
    // Equality goes by contents: an error built separately is equal, and a different code or
    // description alone is enough to break it.
    EXPECT_EQ(copy, Value::error(Error::withDescription("Error", 666, "no route")));
    EXPECT_FALSE(copy == Value::error(Error::withDescription("Error", 667, "no route")));
    EXPECT_FALSE(copy == Value::error(Error::withDescription("Error", 666, "other")));
    // A Value that holds no error still answers, with code 0.
    EXPECT_EQ(Value().errorValue().code(), 0);
}

} // namespace
