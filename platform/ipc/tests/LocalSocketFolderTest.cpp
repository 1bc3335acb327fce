/*
 * Checks where LocalSocketFolder::Open puts the per-user folder and when it refuses one. The
 * folder is made with mode 0700 in the runtime directory, or under TMPDIR with the effective user
 * id in its name when no runtime directory is set. It is refused when it is open to the group or
 * to others, is a link or a plain file, or belongs to another user. The last test checks how
 * endpoint and file names are made from message names.
 */
#include "LocalSocketFolder.h"
#include "TempRuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

namespace platform {
namespace {

class LocalSocketFolderTest : public TempRuntimeDir {};

mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0);
    // Only the permission bits, setuid, setgid and sticky included, are compared; lstat reports a
    // link itself, not its target.
    return status.st_mode & 07777;
}

TEST_F(LocalSocketFolderTest, FolderIsMadeInTheRuntimeDirectoryForThisUserOnly)
{
    const auto folder = LocalSocketFolder::Open();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, runtimeDir / "cncsuite");
    EXPECT_EQ(ModeOf(*folder), 0700u);
    EXPECT_TRUE(LocalSocketFolder::Open());   // a second open finds it fit
}

TEST_F(LocalSocketFolderTest, WithoutARuntimeDirectoryTheFolderGoesUnderTheTemporaryFolder)
{
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", runtimeDir.c_str(), 1);
    const auto folder = LocalSocketFolder::Open();
    // TMPDIR is cleared right after Open, so nothing later in the process sees it.
    unsetenv("TMPDIR");
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, runtimeDir / ("cncsuite-" + std::to_string(geteuid())));
    EXPECT_EQ(ModeOf(*folder), 0700u);
}

TEST_F(LocalSocketFolderTest, FolderThatOthersCouldReachIsNotUsed)
{
    const auto folder = runtimeDir / "cncsuite";
    const auto elsewhere = runtimeDir / "elsewhere";
    const std::vector<std::pair<const char*, std::function<void()>>> kCases = {
        {"open to the group", [&] { mkdir(folder.c_str(), 0770); chmod(folder.c_str(), 0770); }},
        {"open to everybody", [&] { mkdir(folder.c_str(), 0777); chmod(folder.c_str(), 0777); }},
        {"a link to a private folder", [&] {
             mkdir(elsewhere.c_str(), 0700);
             std::filesystem::create_directory_symlink(elsewhere, folder);
         }},
        {"a file", [&] { std::ofstream(folder) << "x"; }},
    };
    for (const auto& [name, plant] : kCases) {
        // remove_all clears what the previous case planted; on a link it removes the link, not the
        // folder the link points to.
        std::filesystem::remove_all(folder);
        plant();
        std::string error;
        EXPECT_FALSE(LocalSocketFolder::Open(&error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST_F(LocalSocketFolderTest, FolderOfAnotherUserIsNotUsed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder away";
    const auto folder = runtimeDir / "cncsuite";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The folder is handed to another user id, which only root may do.
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(LocalSocketFolder::Open());
}

TEST_F(LocalSocketFolderTest, EndpointNamesKeepToLettersAndDigits)
{
    EXPECT_EQ(LocalSocketFolder::EndpointPath("/f", "Zellmark Common Application Message", 12, 3),
              std::filesystem::path("/f/Zellmark-Common-Application-Message.12-3.sock"));
    // Dots and slashes become hyphens too, so no stem can name a path outside the folder.
    EXPECT_EQ(LocalSocketFolder::FileStem("../a/b"), "---a-b");
}

}  // namespace
}  // namespace platform
