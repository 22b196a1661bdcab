/*
 * Checks on captured standard error that each write adds just its text and a newline, honouring a
 * view's length.
 */
#include "Foundation/SystemLog.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemLog, WritesOnePlainLinePerCall)
{
    testing::internal::CaptureStderr();
    Foundation::SystemLog::write("NSNumber");
    Foundation::SystemLog::write(std::string_view("NSStringXYZ", 8));
    Foundation::SystemLog::write("");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NSNumber\nNSString\n\n");
}

} // namespace
