/*
 * Runs the file helpers on real files, each test in a TemporaryFolder of its own, and the path
 * functions on tables of plain text. An atomic write puts the contents into a neighbour named like
 * the target plus ".saving" and then renames it over the target. The tests therefore check, after
 * success and failure alike, that the target is either wholly new or wholly old and that no second
 * entry is left in its folder.
 */
#include "Foundation/FileManager.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace FileManager = Foundation::FileManager;

namespace {

// Counts direct entries only, without descending; "." and ".." are not among them, so a folder
// with one file gives 1.
std::size_t entryCount(const std::string& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(FileManager, WritingReplacesTheWholeFile)
{
    TemporaryFolder folder;
    const std::string path = folder.file("servers.plist");
    ASSERT_TRUE(FileManager::writeFileAtomically(path, "a long first version of the file"));
    // The second text is shorter than the first, so an overwrite in place without truncation would
    // show as a leftover tail.
    ASSERT_TRUE(FileManager::writeFileAtomically(path, "short"));
    EXPECT_EQ(FileManager::readFile(path), "short");
    EXPECT_EQ(entryCount(folder.path()), 1u) << "no temporary file is left behind";

    // Empty contents make an existing file of length zero. readFile gives an empty text for it,
    // which differs from the nullopt for a missing file.
    ASSERT_TRUE(FileManager::writeFileAtomically(path, ""));
    EXPECT_EQ(FileManager::readFile(path), "");
    EXPECT_TRUE(FileManager::fileExists(path));
    EXPECT_FALSE(FileManager::isDirectory(path));
}

TEST(FileManager, AWriteTakesUpTheTemporaryFileOfAKilledOne)
{
    TemporaryFolder folder;
    const std::string path = folder.file("servers.plist");
    ASSERT_TRUE(FileManager::writeFileAtomically(path, "old contents"));
    // What a writer killed before its rename leaves: a longer, unfinished file.
    ASSERT_TRUE(FileManager::writeFileAtomically(
        path + ".saving.tmp", "an unfinished and much longer file"));
    // The leftover is written under another name and then moved, because the next write uses
    // exactly this ".saving" name itself.
    std::filesystem::rename(path + ".saving.tmp", path + ".saving");

    // The leftover is longer than "new", so if it were opened without being emptied, its tail
    // would be renamed into the target along with the new contents.
    ASSERT_TRUE(FileManager::writeFileAtomically(path, "new"));
    EXPECT_EQ(FileManager::readFile(path), "new");
    EXPECT_FALSE(FileManager::fileExists(path + ".saving"));
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

TEST(FileManager, AWriteThroughALinkKeepsTheLinkAndThePermissions)
{
    TemporaryFolder folder;
    const std::string target = folder.file("kept/servers.plist");
    std::filesystem::create_directory(folder.file("kept"));
    ASSERT_TRUE(FileManager::writeFileAtomically(target, "old"));
    // Read and write for the owner alone is narrower than the usual mode of a new file, so a
    // replacement that does not carry the mode over is noticed.
    std::filesystem::permissions(
        target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(target, folder.file("link.plist"));

    // A rename onto the link's own path would put a plain file in place of the link and leave the
    // target old, so the link has to be followed before the rename.
    ASSERT_TRUE(FileManager::writeFileAtomically(folder.file("link.plist"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.plist")));
    EXPECT_EQ(FileManager::readFile(target), "new");
    EXPECT_EQ(std::filesystem::status(target).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The temporary file belongs beside the real target, not beside the link, so leftovers are
    // looked for here.
    EXPECT_EQ(entryCount(folder.file("kept")), 1u);
}

TEST(FileManager, KeepsBinaryBytes)
{
    TemporaryFolder folder;
    // The length is passed explicitly because the bytes contain a NUL, where a constructor given
    // only the pointer would stop.
    const std::string bytes("d8:announce\0\xff\x01e", 15);
    ASSERT_TRUE(FileManager::writeFileAtomically(folder.file("a.torrent"), bytes));
    EXPECT_EQ(FileManager::readFile(folder.file("a.torrent")), bytes);
}

TEST(FileManager, AWriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    TemporaryFolder folder;
    const std::string path = folder.file("servers.plist");
    ASSERT_TRUE(FileManager::writeFileAtomically(path, "old contents"));

    // A file size limit makes the write itself fail, for every user including root.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // Only the soft limit is lowered. A process may raise that again up to the hard limit, while a
    // lowered hard limit could not be undone without privileges.
    limited.rlim_cur = 4096;
    // SIGXFSZ has to be ignored before this, since its default action ends the process; once
    // ignored, a write beyond the limit returns an error instead.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // 1 << 20 is 1048576 bytes against a limit of 4096, so the write begins and then fails
    // partway.
    const bool written = FileManager::writeFileAtomically(path, std::string(1 << 20, 'x'));
    // The limit and the signal handler belong to the whole process, so both are put back before
    // any expectation can report or leave the test.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(FileManager::readFile(path), "old contents");
    EXPECT_EQ(entryCount(folder.path()), 1u) << "the unfinished temporary file is removed";
}

TEST(FileManager, AWriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TemporaryFolder folder;
    const std::string path = folder.file("servers.plist");
    ASSERT_TRUE(FileManager::writeFileAtomically(path, "old contents"));
    // Replacing the file needs a new entry in its folder, which this mode forbids although the
    // file itself stays writable. Read and execute remain so that the old contents can still be
    // opened.
    std::filesystem::permissions(
        folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(FileManager::writeFileAtomically(path, "new contents"));
    EXPECT_EQ(FileManager::readFile(path), "old contents");
}

TEST(FileManager, AWriteIntoAMissingFolderFails)
{
    TemporaryFolder folder;
    const std::string path = folder.file("missing/servers.plist");
    EXPECT_FALSE(FileManager::writeFileAtomically(path, "contents"));
    // The failed write must not have created the parent folder on the way.
    EXPECT_FALSE(FileManager::fileExists(folder.file("missing")));
}

TEST(FileManager, ReadingWhatIsNoFileGivesNothing)
{
    TemporaryFolder folder;
    EXPECT_EQ(FileManager::readFile(folder.file("missing")), std::nullopt);
    // Linux lets a folder be opened for reading and fails only at the read, so this case must not
    // come back as an empty text.
    EXPECT_EQ(FileManager::readFile(folder.path()), std::nullopt);
    EXPECT_TRUE(FileManager::isDirectory(folder.path()));
    EXPECT_FALSE(FileManager::fileExists(folder.file("missing")));
}

TEST(FileManager, CopyReplacesTheTarget)
{
    TemporaryFolder folder;
    ASSERT_TRUE(FileManager::writeFileAtomically(folder.file("from"), "new"));
    ASSERT_TRUE(FileManager::writeFileAtomically(folder.file("to"), "old and longer"));
    EXPECT_TRUE(FileManager::copyFile(folder.file("from"), folder.file("to")));
    EXPECT_EQ(FileManager::readFile(folder.file("to")), "new");
    // A missing source must be noticed before the target is touched, or the target would be
    // emptied by a copy that then fails.
    EXPECT_FALSE(FileManager::copyFile(folder.file("missing"), folder.file("to")));
    EXPECT_EQ(FileManager::readFile(folder.file("to")), "new");
}

struct JoinCase {
    const char* path;
    const char* component;
    const char* joined;
};

class AppendingPathComponent : public testing::TestWithParam<JoinCase> { };

TEST_P(AppendingPathComponent, JoinsWithOneSlash)
{
    EXPECT_EQ(FileManager::appendingPathComponent(GetParam().path, GetParam().component),
        GetParam().joined);
}

// Exactly one slash joins the parts, whichever side brings one, or both. An empty path adds none,
// as that would turn a relative name into an absolute one, and an empty component leaves the path
// as it is.
INSTANTIATE_TEST_SUITE_P(Table, AppendingPathComponent,
    testing::Values(JoinCase { "/tmp", "scratch.tiff", "/tmp/scratch.tiff" },
        JoinCase { "/tmp/", "scratch.tiff", "/tmp/scratch.tiff" },
        JoinCase { "/", "scratch.tiff", "/scratch.tiff" },
        JoinCase { "", "scratch.tiff", "scratch.tiff" },
        JoinCase { "/tmp", "/scratch.tiff", "/tmp/scratch.tiff" },
        JoinCase { "/tmp/", "/scratch.tiff", "/tmp/scratch.tiff" }, JoinCase { "/tmp", "", "/tmp" },
        JoinCase { "Documents", "Inbox/a.torrent", "Documents/Inbox/a.torrent" }));

struct LastCase {
    const char* path;
    const char* last;
};

class LastPathComponent : public testing::TestWithParam<LastCase> { };

TEST_P(LastPathComponent, GivesTheFileName)
{
    EXPECT_EQ(FileManager::lastPathComponent(GetParam().path), GetParam().last);
}

// Trailing slashes are dropped first, so "/tmp/" gives "tmp", where std::filesystem's filename()
// would give an empty name. A path of nothing but slashes gives a single one.
INSTANTIATE_TEST_SUITE_P(Table, LastPathComponent,
    testing::Values(LastCase { "/tmp/scratch.tiff", "scratch.tiff" },
        LastCase { "/tmp/scratch", "scratch" }, LastCase { "/tmp/", "tmp" },
        LastCase { "scratch///", "scratch" }, LastCase { "scratch", "scratch" },
        LastCase { "/", "/" }, LastCase { "///", "/" }, LastCase { "", "" }));

} // namespace
