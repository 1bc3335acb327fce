// The SetupDesk program as a user starts it: build/bin/SetupDesk with one project file under Xvfb. The test
// finds its window on the X server, sends Escape to it and waits for the program to end.

#include "ChildProcess.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "WxTestFixture.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

const std::string kProgram = SETUPDESK_PROGRAM;

int RunToEnd(const std::vector<std::string>& argv)
{
    auto started = platform::ChildProcess::Start(argv);
    if (!started.Started())
        return -1;
    return platform::ChildProcess::Wait(started.id, 30s).value_or(-2);
}

// The top-level window with this title, searched through the whole tree (no window manager runs).
Window FindWindowNamed(Display* display, Window parent, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, parent, &name) && name) {
        bool found = title == name;
        XFree(name);
        if (found)
            return parent;
    }
    Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = FindWindowNamed(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

class SetupDeskProgramTest : public platform::WxTestFixture {};

TEST_F(SetupDeskProgramTest, WithoutExactlyOneArgumentItPrintsItsUsageAndEnds)
{
    EXPECT_EQ(RunToEnd({kProgram}), 2);
    EXPECT_EQ(RunToEnd({kProgram, "a.qva", "b.qva"}), 2);
}

TEST_F(SetupDeskProgramTest, ItsWindowAppearsAndEscapeCancelsWithoutTouchingTheFile)
{
    TempFolder folder;
    const std::string path = folder / "project.qva";
    WriteBytes(path, "[HPGL]\r\nPen1 = 4\r\n");
    const std::string before = ReadBytes(path);

    auto started = platform::ChildProcess::Start({kProgram, path});
    ASSERT_TRUE(started.Started());
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(display, nullptr);

    // One limit for the sheet to appear and for Escape to end the program.
    const auto limit = platform::LoadScaled(30s);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Window window = 0;
    platform::PollUntil(
        [&] {
            if (!platform::ChildProcess::IsRunning(started.id))
                return true;   // ended without showing it
            window = FindWindowNamed(display.get(), DefaultRootWindow(display.get()), path + " Properties");
            return window != 0;
        },
        limit, 50ms);
    EXPECT_NE(window, 0u) << "the sheet did not appear";

    // Escape goes to the window with the input focus; without a window manager the test gives it the focus.
    std::optional<int> exitCode;
    wxUIActionSimulator keyboard;
    while (window && !exitCode && std::chrono::steady_clock::now() < deadline) {
        XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
        XSync(display.get(), False);
        loop->PumpFor(100ms);
        keyboard.Char(WXK_ESCAPE);
        loop->PumpFor(100ms);
        exitCode = platform::ChildProcess::Wait(started.id, 1s);
    }
    if (!exitCode)
        platform::ChildProcess::Stop(started.id, 1s);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
