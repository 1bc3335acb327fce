// The second start's hand-over to the running instance, and the recent-file list of the profile.

#include "CRecentFileList.h"
#include "OpenHandOver.h"
#include "PathScopeProfile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

class OpenHandOverTest : public ::testing::Test {
protected:
    // XDG_RUNTIME_DIR points at an owner-only folder inside this test's own temporary folder. The
    // working directory is saved because some tests change it, and TearDown restores it.
    void SetUp() override
    {
        std::filesystem::create_directory(runtime / "run");
        std::filesystem::permissions(runtime / "run", std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (runtime / "run").c_str(), 1);
        oldFolder = std::filesystem::current_path();
    }
    void TearDown() override
    {
        std::filesystem::current_path(oldFolder);
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    // The server's open callback appends under the same mutex, so the list is copied while locked.
    std::vector<std::string> Opened()
    {
        std::lock_guard lock(mutex);
        return opened;
    }

    TempFolder home{true};
    TempFolder runtime;
    std::filesystem::path oldFolder;
    CAppProfile profile = pathscope_profile::MakeProfile();
    std::mutex mutex;
    std::vector<std::string> opened;
};

TEST_F(OpenHandOverTest, RelativePathArrivesAbsoluteAndEmptyOpensNothing)
{
    CAppProfile firstProfile = pathscope_profile::MakeProfile();
    // The callback records each path it is given and returns an empty string, which the server
    // treats as accepting the job; the refusal test returns a reason instead.
    COpenRequestServer server(firstProfile, [this](const std::string& path) {
        std::lock_guard lock(mutex);
        opened.push_back(path);
        return std::string();
    }, nullptr);
    ASSERT_TRUE(server.Start()) << server.LastError();

    std::filesystem::create_directory(home / "jobs");
    // From home/jobs, "../jobs/./b.nc" resolves to home/jobs/b.nc, and that absolute path is what
    // the running instance receives.
    std::filesystem::current_path(home / "jobs");
    // The call returns 1 when an instance is reached, and 0 in the no-instance test below.
    EXPECT_EQ(HandOverToRunningInstances(profile, "../jobs/./b.nc"), 1);
    EXPECT_EQ(Opened(), std::vector<std::string>{home / "jobs/b.nc"});
    EXPECT_EQ(profile.GetProfileString("", "IPCOpen"), home / "jobs/b.nc");

    // A second start without a file: the value becomes empty and nothing opens.
    EXPECT_EQ(HandOverToRunningInstances(profile, ""), 1);
    EXPECT_EQ(Opened().size(), 1u);
    EXPECT_EQ(profile.GetProfileString("", "IPCOpen", "<none>"), "");
}

TEST_F(OpenHandOverTest, ARefusedJobEndsTheSecondStartWithTheReason)
{
    CAppProfile firstProfile = pathscope_profile::MakeProfile();
    COpenRequestServer server(firstProfile, [](const std::string&) { return std::string("still reading"); }, nullptr);
    ASSERT_TRUE(server.Start()) << server.LastError();
    std::ostringstream errors;
    // The "/E" argument precedes the path, and the refusal is printed as "PathScope: <path>:
    // <reason>" followed by a newline.
    EXPECT_EQ(HandOverCommandLine({"/E", "/srv/b.nc"}, errors), 1);
    EXPECT_EQ(errors.str(), "PathScope: /srv/b.nc: still reading\n");

    std::ostringstream none;
    EXPECT_EQ(HandOverCommandLine({}, none), 0) << "nothing to refuse without a job";
    EXPECT_EQ(none.str(), "");
}

// A second start that the running instance does not take ends with a failure and says why: not taken in time
// (a box of the running window waits for an answer), no answer, or no instance to reach at all.
TEST_F(OpenHandOverTest, AJobNotTakenEndsTheSecondStartWithWhy)
{
    struct Case {
        const char* name;
        bool serve;
        bool holdCall;    // the call is never run (the window's own box stands)
        bool blockCall;   // the call runs and does not end before the second start stops waiting
        std::chrono::milliseconds wait;  // the second start's
        const char* says;
    };
    // The running instance lets a call wait 100 ms to start.
    const std::vector<Case> cases = {
        {"NotTakenInTime", true, true, false, std::chrono::seconds(60), "did not take the job in time"},
        {"NoAnswer", true, false, true, std::chrono::milliseconds(300), "did not answer within 300 ms"},
        {"NoInstance", false, false, false, std::chrono::seconds(60), "no window of it could be reached"},
    };
    for (const Case& c : cases) {
        std::promise<void> release;
        // Shared so that the handler lambda can wait on it. It is released at the end of each case
        // so that a blocked call can finish before the server is destroyed.
        std::shared_future<void> released = release.get_future().share();
        std::vector<std::function<void()>> held;
        platform::LocalSocketServer::Limits limits;
        // The 100 ms handler limit is how long the running instance lets a call wait to start.
        limits.handler = std::chrono::milliseconds(100);
        CAppProfile firstProfile = pathscope_profile::MakeProfile();
        std::optional<COpenRequestServer> server;
        if (c.serve) {
            server.emplace(
                firstProfile,
                [&](const std::string&) {
                    if (c.blockCall)
                        released.wait();
                    return std::string();
                },
                [&](std::function<void()> call) {
                    if (c.holdCall)
                        held.push_back(std::move(call));
                    else
                        call();
                },
                limits);
            ASSERT_TRUE(server->Start()) << server->LastError();
        }
        std::ostringstream errors;
        EXPECT_EQ(HandOverCommandLine({"/srv/b.nc"}, errors, c.wait), 1) << c.name;
        // rfind with position 0 checks that the message starts with the prefix.
        EXPECT_EQ(errors.str().rfind("PathScope: /srv/b.nc: ", 0), 0u) << c.name << ": " << errors.str();
        EXPECT_NE(errors.str().find(c.says), std::string::npos) << c.name << ": " << errors.str();
        EXPECT_EQ(errors.str().find("has not completed rendering"), std::string::npos) << c.name;
        release.set_value();
    }
}

TEST_F(OpenHandOverTest, NoRunningInstanceStillWritesTheValue)
{
    // With no server running, the call returns 0 but still writes the path into the profile.
    EXPECT_EQ(HandOverToRunningInstances(profile, "/srv/a.nc"), 0);
    EXPECT_EQ(profile.GetProfileString("", "IPCOpen"), "/srv/a.nc");
    EXPECT_EQ(AbsoluteJobPath(""), "");
    // The ".." step is resolved, so the path becomes /srv/a.nc.
    EXPECT_EQ(AbsoluteJobPath("/srv/x/../a.nc"), "/srv/a.nc");
}

TEST(RecentFileListTest, NineNewestFirstInTheProfile)
{
    TempFolder home(true);
    CAppProfile profile = pathscope_profile::MakeProfile();
    CRecentFileList list;
    // After eleven additions only the newest nine, 11 down to 3, remain. Adding 5 again moves it
    // to the front, which gives 5, 11, 10, 9, 8, 7, 6, 4, 3.
    for (int i = 1; i <= 11; ++i)
        list.Add("/jobs/" + std::to_string(i) + ".nc");
    list.Add("/jobs/5.nc");
    ASSERT_EQ(list.Entries().size(), 9u);
    EXPECT_EQ(list.Entries()[0], "/jobs/5.nc");
    EXPECT_EQ(list.Entries()[1], "/jobs/11.nc");
    EXPECT_EQ(list.Entries()[8], "/jobs/3.nc");
    list.Save(profile);
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), "/jobs/5.nc");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File9"), "/jobs/3.nc");

    list.Remove(0);
    list.Remove(42);
    list.Save(profile);
    // After the removals fewer than nine entries remain, and saving leaves no File9 key behind.
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File9", "<none>"), "<none>");
    CRecentFileList reloaded;
    // Loading from the saved profile must give back the same entries in the same order.
    reloaded.Load(profile);
    EXPECT_EQ(reloaded.Entries(), list.Entries());
}

}  // namespace
