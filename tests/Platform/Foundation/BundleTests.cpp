/*
 * Compares what Bundle reports about the application with the project's own sources and looks for
 * an image in its resource folder.
 */
#include "Foundation/Bundle.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>

namespace Bundle = Foundation::Bundle;

namespace {

// Takes the version from the project() line of CMakeLists.txt, so the test needs no change at a
// release. An unreadable file or a line that doesn't match gives an empty string, which the caller
// treats as a failure.
std::string projectVersion()
{
    QFile lists(QStringLiteral(SWARMLYTE_SOURCE_DIR "/CMakeLists.txt"));
    if (!lists.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression project(
        QStringLiteral(R"(project\(\s*Swarmlyte\s+VERSION\s+([0-9.]+))"));
    return project.match(QString::fromUtf8(lists.readAll())).captured(1).toStdString();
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
