/*
 * Checks that documentsDirectory() follows XDG_DATA_HOME, which is pointed at a temporary folder
 * for the length of the test.
 */
#include "Foundation/Paths.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// Points XDG_DATA_HOME at a folder of the test's own and puts the old value back after.
class DataHome final {
public:
    explicit DataHome(const std::string& path)
    {
        // The old value is copied, because the pointer from getenv may no longer be valid after
        // setenv.
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            m_previous = old;
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~DataHome()
    {
        // An unset variable is not the same as an empty one, so it is removed again rather than
        // set to "".
        if (m_previous)
            setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

private:
    std::optional<std::string> m_previous;
};

TEST(Paths, DocumentsDirectoryIsTheApplicationsDataFolderAndExists)
{
    TemporaryFolder folder;
    // Declared after folder and so destroyed before it: the variable is restored while the folder
    // object still exists.
    DataHome home(folder.path());
    const std::string documents = Foundation::Paths::documentsDirectory();
    EXPECT_EQ(documents, folder.file("Swarmlyte"));
    EXPECT_TRUE(std::filesystem::is_directory(documents));
    EXPECT_EQ(Foundation::Paths::documentsDirectory(), documents) << "a second call finds it";
}

} // namespace
