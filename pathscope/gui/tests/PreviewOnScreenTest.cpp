// build/bin/PathScope on an X server of its own with a window manager, as on a desktop: after a start with a job
// and after a job handed over by a second start, the screen's pixels where the preview window lies show the job,
// with no resize, click or key from the test. The pixels are read from the X server (what the user sees), not
// from a frame drawn on request. The window manager matters: it has GTK realise the preview before the window
// gets its place, which a bare server does not.

#include "CAppProfile.h"
#include "ChildProcess.h"
#include "MachineLoad.h"
#include "PathScopeProfile.h"
#include "ProcessWait.h"
#include "TempFolder.h"
#include "TextFileIo.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

const std::string kProgram = PATHSCOPE_PROGRAM;

using pathscope_test::WaitFor;

using DisplayPtr = std::unique_ptr<Display, int (*)(Display*)>;

// The walk over the program's windows races the program itself: a window listed by XQueryTree can be gone by
// the time its attributes or properties are asked for. Xlib's default handler ends the process on that error;
// here such a window is only one the walk passes over (the failed call returns zero), and any other error still
// ends the test as before.
int PassOverVanishedWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch)
        return 0;
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, int(error->request_code));
    std::abort();
}

// A 32-bit property of a window (a window id, a process id), if it has one.
std::optional<unsigned long> CardinalProperty(Display* display, Window window, const char* name, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count, &left,
                           &data) != Success)
        return std::nullopt;
    std::optional<unsigned long> value;
    if (data && actualType == type && format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return value;
}

std::vector<Window> Children(Display* display, Window parent)
{
    Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count))
        return {};
    std::vector<Window> list(children, children + count);
    if (children)
        XFree(children);
    return list;
}

bool Viewable(Display* display, Window window, XWindowAttributes& attributes)
{
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The preview: the largest window shown inside a window of the program (GTK gives only the OpenGL view an X
// window of its own inside the main window).
Window FindPreview(Display* display, Window parent, pid_t program, bool insideProgram = false)
{
    Window best = 0;
    long bestArea = 0;
    std::function<void(Window, bool)> visit = [&](Window window, bool inside) {
        XWindowAttributes attributes;
        if (!Viewable(display, window, attributes))
            return;
        if (inside) {
            const long area = long(attributes.width) * attributes.height;
            if (area > bestArea) {
                best = window;
                bestArea = area;
            }
        }
        const bool ours = CardinalProperty(display, window, "_NET_WM_PID", XA_CARDINAL) == unsigned(program);
        for (Window child : Children(display, window))
            visit(child, inside || ours);
    };
    for (Window child : Children(display, parent))
        visit(child, insideProgram);
    return best;
}

struct ColourCount {
    long blue = 0;  // the straight cuts
    long red = 0;   // the arcs
};

// The screen's pixels over the preview, as far as it lies on the screen.
ColourCount CountOnScreen(Display* display, Window preview)
{
    ColourCount count;
    XWindowAttributes attributes;
    if (!preview || !Viewable(display, preview, attributes))
        return count;
    const Window root = DefaultRootWindow(display);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, preview, root, 0, 0, &x, &y, &child);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + attributes.width, screenWidth), bottom = std::min(y + attributes.height, screenHeight);
    if (right <= left || bottom <= top)
        return count;
    XImage* image = XGetImage(display, root, left, top, unsigned(right - left), unsigned(bottom - top), AllPlanes,
                              ZPixmap);
    if (!image)
        return count;
    for (int row = 0; row < bottom - top; ++row)
        for (int column = 0; column < right - left; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
            if (b > 200 && r < 60 && g < 60)
                ++count.blue;
            if (r > 200 && g < 60 && b < 60)
                ++count.red;
        }
    XDestroyImage(image);
    return count;
}

class PreviewOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        XSetErrorHandler(PassOverVanishedWindows);
        std::filesystem::create_directory(folder / "run");
        std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        std::filesystem::create_directories(folder / "jobs");
        std::string ignored;
        // Straight cuts only, then an arc only: each job's picture in a colour of its own.
        ReplaceFileContents(folder / "jobs/lines.nc",
                            "M90\r\nG90 G21\r\nG00 X10 Y10\r\nG01 X110 Y10 F500\r\nG01 X110 Y60\r\n"
                            "G01 X10 Y110\r\nG01 X10 Y10\r\nM02\r\n",
                            ignored);
        ReplaceFileContents(folder / "jobs/arc.nc",
                            "M90\r\nG90 G21\r\nG00 X110 Y60\r\nG02 X60 Y110 I-50 J0 F500\r\nM02\r\n", ignored);
        ReplaceFileContents(folder / "line.qva", "[PATHS]\r\nTRPath=" + (folder / "jobs/") + "\r\n", ignored);
        profile.WriteProfileString("", "ProjectFile", folder / "line.qva");
        profile.WriteProfileInt("", "CheckAssociations", 0);
        profile.WriteProfileString("Settings", "CNCExtension", "nc");

        windowManager = platform::ChildProcess::Start({"openbox"}).id;
        ASSERT_GT(windowManager, 0) << "openbox did not start";
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(WaitFor([&] {
            return CardinalProperty(display.get(), DefaultRootWindow(display.get()), "_NET_SUPPORTING_WM_CHECK",
                                    XA_WINDOW)
                .has_value();
        })) << "the window manager did not come up";
    }
    void TearDown() override
    {
        if (program > 0)
            platform::ChildProcess::Stop(program, 10s);
        if (windowManager > 0)
            platform::ChildProcess::Stop(windowManager, 10s);
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            ::unsetenv(name);
    }

    // Waits, without touching the window, until the screen over the preview shows what `shows` asks for.
    bool ScreenShows(const std::function<bool(const ColourCount&)>& shows, ColourCount& seen)
    {
        return WaitFor([&] {
            seen = CountOnScreen(display.get(), FindPreview(display.get(), DefaultRootWindow(display.get()), program));
            return shows(seen);
        });
    }

    TempFolder folder{true};
    CAppProfile profile = pathscope_profile::MakeProfile();
    DisplayPtr display{XOpenDisplay(nullptr), XCloseDisplay};
    pid_t windowManager = -1;
    pid_t program = -1;
};

// A line of the job across the preview is some hundred pixels of its colour.
constexpr long kJobPixels = 100;

TEST_F(PreviewOnScreenTest, EveryLoadShowsTheJobOnTheScreen)
{
    program = platform::ChildProcess::Start({kProgram, folder / "jobs/lines.nc"}).id;
    ASSERT_GT(program, 0);
    ColourCount seen;
    EXPECT_TRUE(ScreenShows([](const ColourCount& c) { return c.blue >= kJobPixels && c.red == 0; }, seen))
        << "a start with a job: " << seen.blue << " pixels of its cuts on the screen";

    const pid_t second = platform::ChildProcess::Start({kProgram, folder / "jobs/arc.nc"}).id;
    ASSERT_GT(second, 0);
    EXPECT_EQ(platform::ChildProcess::Wait(second, platform::LoadScaled(60s)), 0) << "the hand-over";
    EXPECT_TRUE(ScreenShows([](const ColourCount& c) { return c.red >= kJobPixels && c.blue == 0; }, seen))
        << "a job handed over by a second start: " << seen.red << " pixels of its arc, " << seen.blue
        << " of the job before";
}

}  // namespace
