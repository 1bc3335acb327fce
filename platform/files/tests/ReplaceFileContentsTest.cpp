// Saving through a temporary file: the temporary files a killed save left beside the file go at the next save
// of that file, while one of a save still under way (locked), other files' and look-alikes stay.

#include "FileReplacement.h"
#include "TextFileIo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

TEST_F(ReplaceFileContentsTest, TheNextSaveRemovesWhatAKilledSaveLeftAndNothingElse)
{
    Write("panel.pdk", "old");
    Write("panel.pdk.a1B2c3", std::string(4096, 'x'));  // a save killed half-way
    Write("panel.pdk.Zz9Yy8", "");
    Write("panel.pdk.bak", "the user's own");          // not six letters and digits
    Write("panel.pdk.ab-123", "the user's own");
    Write("other.pdk.a1B2c3", "another file's");
    Write("panel.pdk.Locked", "a save under way");
    const int held = ::open((folder / "panel.pdk.Locked").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    std::string error;
    ASSERT_TRUE(ReplaceFileContents((folder / "panel.pdk").string(), "new", error)) << error;
    ::close(held);

    EXPECT_EQ(Names(), (std::vector<std::string>{"other.pdk.a1B2c3", "panel.pdk", "panel.pdk.Locked",
                                                 "panel.pdk.ab-123", "panel.pdk.bak"}));
    EXPECT_EQ(ReadFileBytes((folder / "panel.pdk").string()), std::optional<std::string>("new"));
}

// A save killed between writing its temporary file and the rename, in a child process: the next save in
// this process cleans up after it, and a clean save leaves nothing beside the file.
TEST_F(ReplaceFileContentsTest, ASaveKilledInAChildLeavesNothingAfterTheNextSave)
{
    const std::string path = (folder / "panel.pdk").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string temp = path + ".XXXXXX";
        const int fd = ::mkstemp(temp.data());
        ::flock(fd, LOCK_EX);
        (void)!::write(fd, "partial", 7);
        ::_exit(0);  // as if killed: neither renamed nor removed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(Names().size(), 1u);

    std::string error;
    ASSERT_TRUE(ReplaceFileContents(path, "whole", error)) << error;
    EXPECT_EQ(Names(), std::vector<std::string>{"panel.pdk"});
    ASSERT_TRUE(ReplaceFileContents(path, "again", error)) << error;
    EXPECT_EQ(Names(), std::vector<std::string>{"panel.pdk"});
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
