// build/bin/PathScope as the desktop and WorkHost start it, under Xvfb, each run on a store and runtime folder of
// its own: one instance per user, a second start handing its job over (from another folder, with a relative
// path) and ending with 0, a second start without a job opening nothing, and WorkHost's argument vector. What the running instance opened
// is read back from its recent-file list in the store.

#include "CAppProfile.h"
#include "ChildProcess.h"
#include "LocalSocketClient.h"
#include "OpenHandOver.h"
#include "PathScopeProfile.h"
#include "ProcessWait.h"
#include "TempFolder.h"
#include "TextFileIo.h"
#include "MachineLoad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>

namespace {

using namespace std::chrono_literals;

const std::string kProgram = PATHSCOPE_PROGRAM;

using pathscope_test::WaitFor;

class PathScopeProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(folder / "run");
        std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        std::filesystem::create_directories(folder / "jobs/sub");
        std::string ignored;
        ReplaceFileContents(folder / "jobs/a.nc", "M90\r\nG01 X10 Y10 F100\r\nM02\r\n", ignored);
        ReplaceFileContents(folder / "jobs/sub/b.nc", "M90\r\nG01 X20 Y5 F100\r\nM02\r\n", ignored);
        ReplaceFileContents(folder / "line.qva", "[PATHS]\r\nTRPath=" + (folder / "jobs/") + "\r\n", ignored);
        profile.WriteProfileString("", "ProjectFile", folder / "line.qva");
        profile.WriteProfileInt("", "CheckAssociations", 0);
        profile.WriteProfileString("Settings", "CNCExtension", "nc");
        oldFolder = std::filesystem::current_path();
    }
    void TearDown() override
    {
        std::filesystem::current_path(oldFolder);
        if (first > 0)
            platform::ChildProcess::Stop(first, 10s);
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            ::unsetenv(name);
    }
    std::string Recent(int slot) const
    {
        return profile.GetProfileString("Recent File List", "File" + std::to_string(slot));
    }
    // Starts a program that is expected to end; its exit code, or -1 when it did not end in time.
    static int RunToEnd(const std::vector<std::string>& argv)
    {
        const auto started = platform::ChildProcess::Start(argv);
        if (!started.Started())
            return -2;
        return platform::ChildProcess::Wait(started.id, 60s).value_or(-1);
    }

    TempFolder folder{true};
    CAppProfile profile = pathscope_profile::MakeProfile();
    std::filesystem::path oldFolder;
    pid_t first = -1;
};

TEST_F(PathScopeProcessTest, ASecondStartHandsItsJobToTheRunningInstance)
{
    // Started without a job, so that no read is under way when the job comes (an open during a read is refused
    // with a message that waits for the user).
    first = platform::ChildProcess::Start({kProgram}).id;
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitFor([] { return !platform::LocalSocketClient::FindEndpoints(kOpenMessageName).empty(); }));
    // The same process started itself again with huge pages for its heap.
    std::ifstream environ("/proc/" + std::to_string(first) + "/environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    EXPECT_NE(environment.find(std::string("GLIBC_TUNABLES=glibc.malloc.hugetlb=1") + '\0'), std::string::npos);

    // Started from another folder with a path relative to it.
    std::filesystem::current_path(folder / "jobs");
    EXPECT_EQ(RunToEnd({kProgram, "sub/b.nc"}), 0);
    // The reply came after the open: the running instance already shows it.
    EXPECT_EQ(Recent(1), folder / "jobs/sub/b.nc");
    EXPECT_EQ(profile.GetProfileString("", "IPCOpen"), folder / "jobs/sub/b.nc");

    // Without a job: the value is emptied and nothing opens.
    EXPECT_EQ(RunToEnd({kProgram}), 0);
    EXPECT_EQ(profile.GetProfileString("", "IPCOpen", "<none>"), "");
    EXPECT_EQ(Recent(1), folder / "jobs/sub/b.nc");
    EXPECT_EQ(Recent(2), "");
    EXPECT_TRUE(platform::ChildProcess::IsRunning(first));
}

TEST_F(PathScopeProcessTest, WorkHostsFormOpensTheJob)
{
    // WorkHost's argument vector: /E and the job's absolute path, in UTF-8 or in the Windows-1252 bytes a name
    // copied from a Windows share keeps.
    for (const std::string name : {"a.nc", "Gr\xF6\xDF" "e.nc"}) {
        const std::string path = folder / ("jobs/" + name);
        std::string ignored;
        ReplaceFileContents(path, "M90\r\nG01 X10 Y10 F100\r\nM02\r\n", ignored);
        first = platform::ChildProcess::Start({kProgram, "/E", path}).id;
        ASSERT_GT(first, 0);
        EXPECT_TRUE(WaitFor([&] { return Recent(1) == path; })) << Recent(1);
        platform::ChildProcess::Stop(first, 10s);
        first = -1;
    }
}

}  // namespace
