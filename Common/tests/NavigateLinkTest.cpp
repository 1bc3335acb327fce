// Links of the About boxes: web and mail addresses go to xdg-open as its one argument; anything else is
// refused without starting anything.

#include "NavigateLink.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the process launcher: each call is recorded with its argument vector, and the
// reply is whatever succeeds holds.
struct RecordingLauncher {
    std::vector<std::vector<std::string>> started;
    bool succeeds = true;

    LinkLauncher Launcher()
    {
        // Captures this, so the returned launcher must not outlive the RecordingLauncher it came
        // from.
        return [this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return succeeds;
        };
    }
};

TEST(NavigateLinkTest, AnEmptyTextIsZeroAndStartsNothing)
{
    RecordingLauncher launcher;
    EXPECT_EQ(NavigateLink("", launcher.Launcher()), 0);
    EXPECT_TRUE(launcher.started.empty());
}

TEST(NavigateLinkTest, WebAndMailAddressesGoToTheOpenerAsItsOneArgument)
{
    for (const char* address : {"https://example.org", "http://example.org/a b", "mailto:a@b.c", "HTTPS://X.ORG"}) {
        SCOPED_TRACE(address);
        RecordingLauncher launcher;
        // A result above 32 counts as success and 32 or less as failure, the same threshold
        // CStaticLink::Follow uses.
        EXPECT_GT(NavigateLink(address, launcher.Launcher()), 32);
        EXPECT_EQ(launcher.started, (std::vector<std::vector<std::string>>{{"xdg-open", address}}));
    }
}

TEST(NavigateLinkTest, AnythingElseIsRefusedAndNothingStarted)
{
    for (const char* text : {"file:///bin/sh", "/usr/bin/xterm", "javascript:x", "https:", "-e https://x.org",
                             "https://x.org\n--help", "ftp://x.org", "example.org"}) {
        SCOPED_TRACE(text);
        RecordingLauncher launcher;
        // A refusal lies between 1 and 32: a non-zero failure, kept apart from the 0 that empty
        // text gives.
        EXPECT_LE(NavigateLink(text, launcher.Launcher()), 32);
        EXPECT_GT(NavigateLink(text, launcher.Launcher()), 0);
        EXPECT_TRUE(launcher.started.empty());
    }
}

TEST(NavigateLinkTest, AnOpenerThatCannotStartIsAFailure)
{
    RecordingLauncher launcher;
    launcher.succeeds = false;
    EXPECT_LE(NavigateLink("https://example.org", launcher.Launcher()), 32);
}

}  // namespace
