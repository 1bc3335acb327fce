/*
 * Runs real child processes through ChildProcess: arguments passed verbatim, a missing program
 * reported, exit codes and signals, and stopping children that obey or ignore SIGTERM. Each
 * fixture test gets its own temporary folder, removed afterwards.
 */
#include "ChildProcess.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using platform::ChildProcess;

class ChildProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cncsuite-process-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern then names the folder it created.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::filesystem::path m_folder;
};

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ChildProcessTest, EveryArgumentArrivesAsOneArgumentWithoutAShellLookingAtIt)
{
    const auto out = m_folder / "args.txt";
    const std::vector<std::string> awkward = {"/E", "C:\\Jobs\\my part.plt", "a\"b'c", "$(touch x); `y` *", ""};
    // The script writes each remaining argument in brackets to the file named by $0, which is out,
    // so the file shows exactly how each argument arrived.
    std::vector<std::string> argv = {"/bin/sh", "-c", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$0\"",
                                     out.string()};
    argv.insert(argv.end(), awkward.begin(), awkward.end());

    const auto started = ChildProcess::Start(argv);
    ASSERT_TRUE(started.Started()) << started.error;
    EXPECT_EQ(ChildProcess::Wait(started.id, 20s), 0);
    EXPECT_EQ(ReadAll(out), "[/E][C:\\Jobs\\my part.plt][a\"b'c][$(touch x); `y` *][]");
    // Had a shell read "$(touch x)", a file x would now exist in the working directory.
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(ChildProcessTest, AMissingProgramIsReportedWithItsError)
{
    const auto started = ChildProcess::Start({(m_folder / "no-such-program").string(), "/E"});
    EXPECT_FALSE(started.Started());
    EXPECT_EQ(started.error, ENOENT);
    EXPECT_EQ(ChildProcess::Start({}).error, EINVAL);
}

TEST_F(ChildProcessTest, WaitGivesTheExitCodeOrTheSignal)
{
    const auto exits = ChildProcess::Start({"sh", "-c", "exit 7"});
    ASSERT_TRUE(exits.Started());
    EXPECT_EQ(ChildProcess::Wait(exits.id, 20s), 7);
    // The first Wait reaped the child, so its id now counts as not ours.
    EXPECT_EQ(ChildProcess::Wait(exits.id, 0ms), std::nullopt);   // reaped: no child of ours any more

    const auto killed = ChildProcess::Start({"sh", "-c", "kill -9 $$"});
    ASSERT_TRUE(killed.Started());
    // sh kills itself with signal 9, which Wait reports as 128 + 9.
    EXPECT_EQ(ChildProcess::Wait(killed.id, 20s), 128 + 9);
}

TEST_F(ChildProcessTest, StopEndsAChildAndReapsIt)
{
    const auto started = ChildProcess::Start({"sleep", "60"});
    ASSERT_TRUE(started.Started());
    EXPECT_TRUE(ChildProcess::IsRunning(started.id));
    EXPECT_TRUE(ChildProcess::Stop(started.id, 20s));
    EXPECT_FALSE(ChildProcess::IsRunning(started.id));
    // Already reaped by the first Stop, so nothing is signalled.
    EXPECT_FALSE(ChildProcess::Stop(started.id, 20s));
}

TEST_F(ChildProcessTest, StopKillsAChildThatIgnoresTheRequestAfterTheGrace)
{
    const auto ready = m_folder / "ready";
    const auto started = ChildProcess::Start(
        {"sh", "-c", "trap '' TERM; touch \"$0\"; while :; do sleep 1; done", ready.string()});
    ASSERT_TRUE(started.Started());
    ASSERT_TRUE(platform::PollUntil([&] { return std::filesystem::exists(ready); }, platform::LoadScaled(20s), 5ms));
    EXPECT_TRUE(ChildProcess::Stop(started.id, 100ms));
    EXPECT_FALSE(ChildProcess::IsRunning(started.id));
}

TEST_F(ChildProcessTest, AnIdThatIsNoChildOfOursIsNeverSignalled)
{
    // This process and process 1 are not our children, so Stop returns false without signalling
    // either.
    EXPECT_FALSE(ChildProcess::Stop(::getpid(), 10ms));
    EXPECT_FALSE(ChildProcess::Stop(1, 10ms));
    EXPECT_FALSE(ChildProcess::IsRunning(-1));
}

TEST(ChildProcessCommandLine, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(ChildProcess::CommandLine({"/opt/bin/PathScope", "/E", "/home/op/my part.plt"}),
              "/opt/bin/PathScope /E \"/home/op/my part.plt\"");
    // The empty argument appears as a pair of quotes, so it stays visible in the log line.
    EXPECT_EQ(ChildProcess::CommandLine({"RunWatch", ""}), "RunWatch \"\"");
}

}  // namespace
