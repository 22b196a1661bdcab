#include "Foundation/Bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace Bundle = Foundation::Bundle;

namespace {

std::string projectVersion()
{
    std::ifstream lists(std::string(SWARMLYTE_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream contents;
    contents << lists.rdbuf();
    const std::string text = contents.str();
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(R"(project\(\s*Swarmlyte\s+VERSION\s+([0-9.]+))")))
        return {};
    return match[1];
}

TEST(Bundle, ShortVersionIsTheProjectsVersion)
{
    const std::string expected = projectVersion();
    ASSERT_FALSE(expected.empty());
    const Foundation::Value version = Bundle::infoValue("CFBundleShortVersionString");
    EXPECT_TRUE(version.isText());
    EXPECT_EQ(version.text(), expected);
}

TEST(Bundle, NameIsTheApplicationsAndOtherKeysAreAbsent)
{
    EXPECT_EQ(Bundle::infoValue("CFBundleName").text(), "Swarmlyte");
    EXPECT_TRUE(Bundle::infoValue("NoSuchKey").isAbsent());
}

TEST(Bundle, ResourcesHoldTheImages)
{
    EXPECT_TRUE(std::filesystem::exists(Bundle::resourcePath() + "/Settings.png"));
}

} // namespace
