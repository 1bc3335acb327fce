// Saving through a temporary file: the temporary files a killed save left beside the file go at the next save
// of that file, while one of a save still under way (locked), other files', look-alikes and the user's own stay.

#include "FileReplacement.h"
#include "TextFileIo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ReplaceFileContentsTest : public testing::Test {
protected:
    ReplaceFileContentsTest()
    {
        std::string pattern = (fs::temp_directory_path() / "replace-contents-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    ~ReplaceFileContentsTest() override { fs::remove_all(folder); }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

// Only names this code writes for its temporaries are taken for a killed save's: the user's own files beside
// the target stay, whatever their suffix, including ones of six letters or digits.
TEST_F(ReplaceFileContentsTest, TheNextSaveRemovesWhatAKilledSaveLeftAndNothingElse)
{
    struct Case {
        std::string target;
        std::vector<std::string> usersFiles;
    };
    const std::vector<Case> cases = {
        {"Mine.pdk",
         {"Mine.pdk.backup", "Mine.pdk.before", "Mine.pdk.251216", "Mine.pdk.Notes1", "Mine.pdk.a1B2c3",
          "Mine.pdk.bak", ".Mine.pdk.saving-ab-123", ".Mine.pdk.saving-abc", ".Other.pdk.saving-a1B2c3",
          "Other.pdk.a1B2c3"}},
        {"out.tjb", {"out.tjb.backup", "out.tjb.251216", ".out.tjb.backup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        fs::remove_all(folder);
        fs::create_directory(folder);
        Write(c.target, "old");
        for (const std::string& name : c.usersFiles)
            Write(name, "the user's own");
        Write("." + c.target + ".saving-a1B2c3", std::string(4096, 'x'));  // saves killed half-way
        Write("." + c.target + ".saving-Zz9Yy8", "");
        const std::string underWay = "." + c.target + ".saving-Locked";
        Write(underWay, "a save under way");
        const int held = ::open((folder / underWay).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);

        std::string error;
        ASSERT_TRUE(ReplaceFileContents((folder / c.target).string(), "new", error)) << error;
        ::close(held);

        std::vector<std::string> expected = c.usersFiles;
        expected.push_back(c.target);
        expected.push_back(underWay);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(), expected);
        EXPECT_EQ(ReadFileBytes((folder / c.target).string()), std::optional<std::string>("new"));
        for (const std::string& name : c.usersFiles)
            EXPECT_EQ(ReadFileBytes((folder / name).string()), std::optional<std::string>("the user's own")) << name;
    }
}

// A save killed between writing its temporary file and the rename, in a child process: the next save in
// this process cleans up after it and leaves the user's files beside it, and a clean save leaves nothing else.
TEST_F(ReplaceFileContentsTest, ASaveKilledInAChildLeavesNothingAfterTheNextSave)
{
    const std::string path = (folder / "panel.pdk").string();
    Write("panel.pdk.backup", "the user's own");
    Write("panel.pdk.251216", "the user's own");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileReplacement killed(path);
        const bool written = killed.File() && std::fputs("partial", killed.File()) >= 0 && std::fflush(killed.File()) == 0;
        ::_exit(written ? 0 : 1);  // as if killed: neither renamed nor removed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(Names().size(), 3u);  // the user's two and the killed save's temporary

    std::string error;
    ASSERT_TRUE(ReplaceFileContents(path, "whole", error)) << error;
    EXPECT_EQ(Names(), (std::vector<std::string>{"panel.pdk", "panel.pdk.251216", "panel.pdk.backup"}));
    ASSERT_TRUE(ReplaceFileContents(path, "again", error)) << error;
    EXPECT_EQ(Names(), (std::vector<std::string>{"panel.pdk", "panel.pdk.251216", "panel.pdk.backup"}));
}

// A streamed replacement: the old contents stay until the commit, and one abandoned or failed leaves the old
// file whole and no temporary file behind.
TEST_F(ReplaceFileContentsTest, AStreamedReplacementShowsOnlyOnceCommitted)
{
    Write("job.tr", "old");
    const std::string path = (folder / "job.tr").string();
    std::string error;
    {
        FileReplacement abandoned(path);
        ASSERT_NE(abandoned.File(), nullptr);
        std::fputs("half a job", abandoned.File());
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"job.tr"});
    {
        FileReplacement replacement(path);
        ASSERT_NE(replacement.File(), nullptr);
        std::fputs("whole job", replacement.File());
        std::ifstream before(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "old");
        ASSERT_TRUE(replacement.Commit(error)) << error;
        EXPECT_FALSE(replacement.Commit(error));  // once only
    }
    std::ifstream after(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), "whole job");
    EXPECT_EQ(Names(), std::vector<std::string>{"job.tr"});

    FileReplacement nowhere((folder / "missing" / "job.tr").string());
    EXPECT_EQ(nowhere.File(), nullptr);
    EXPECT_FALSE(nowhere.Commit(error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

struct PermissionCase {
    const char* name;
    mode_t mode;
    bool replaced;
};

// The target's own permission decides, though the folder would allow the rename; a refusal makes no temporary
// file and leaves the old contents and mode.
TEST_F(ReplaceFileContentsTest, AFileTheUserMayNotWriteIsRefusedBeforeAnyTemporaryIsMade)
{
    const PermissionCase cases[] = {
        {"read-only for all", 0444, false},
        {"read and run only", 0555, false},
        {"no access at all", 0000, false},
        {"owner may write", 0644, true},
        {"owner only may write", 0600, true},
    };
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write("project.qva", "old");
        const std::string path = (folder / "project.qva").string();
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        std::string error;
        {
            FileReplacement replacement(path);
            EXPECT_EQ(replacement.File() != nullptr, c.replaced);
            if (!c.replaced) {
                EXPECT_EQ(Names(), std::vector<std::string>{"project.qva"}) << "a temporary was made";
            }
        }
        EXPECT_EQ(ReplaceFileContents(path, "new", error), c.replaced);
        EXPECT_EQ(error, c.replaced ? "" : "Permission denied");
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        ::chmod(path.c_str(), 0644);
        std::ifstream after(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), c.replaced ? "new" : "old");
        EXPECT_EQ(Names(), std::vector<std::string>{"project.qva"});
        fs::remove(path);
    }
}

// A limit on file size, which by default ends the process with a signal, fails the save with the system's text:
// run in a child that starts with the default disposition, as a program does.
TEST_F(ReplaceFileContentsTest, AFileSizeLimitIsAWriteErrorNotTheEndOfTheProgram)
{
    Write("job.tr", "old");
    const std::string path = (folder / "job.tr").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = ReplaceFileContents(path, std::string(1 << 20, 'x'), error);
        ::_exit(!saved && error == "File too large" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    std::ifstream after(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"job.tr"});
}

}  // namespace
