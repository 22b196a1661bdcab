/*
 * Ties a folder on disk to the life of one object, so a test cleans up even when it ends early.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder final {
public:
    TemporaryFolder()
    {
        // mkdtemp overwrites the six X in place, so it needs a writable string, and that string
        // then holds the real path.
        std::string pattern
            = (std::filesystem::temp_directory_path() / "swarmlyte-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::filesystem::filesystem_error(
                "mkdtemp", std::make_error_code(std::errc::io_error));
        m_path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        // A test may have taken away rights on the folder, and without write and search rights its
        // entries can't be removed.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};
