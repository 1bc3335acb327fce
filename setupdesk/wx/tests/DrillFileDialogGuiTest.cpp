// The drill file dialog and its preview under Xvfb with Mesa's software OpenGL: the preview's back buffer is
// read right after the scene is drawn and checked at the pixels the view's own camera projects (searched
// within 2 pixels: software rasterisers differ by a pixel). A screenshot of the dialog (an X grab, which
// shows the OpenGL content) and the read-back are saved for a person to look at.

#include "CDrillFileDialog.h"
#include "CDrillPreviewWnd.h"

#include "FileBytes.h"
#include "SheetScript.h"
#include "TempFolder.h"
#include "WxTestFixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/filectrl.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using Frame = platform::COpenGLWnd::Frame;
using Rgb = std::function<bool(const std::uint8_t*)>;

// Colour tests on a read-back pixel's first three bytes, taken as red, green and blue. The drills
// and axes must be bright and saturated in one channel, drill 2 dark, and the background exactly
// 240 in each channel.
const Rgb kRed = [](const std::uint8_t* p) { return p[0] > 200 && p[1] < 70 && p[2] < 70; };
const Rgb kBlack = [](const std::uint8_t* p) { return p[0] < 70 && p[1] < 70 && p[2] < 70; };
const Rgb kGreen = [](const std::uint8_t* p) { return p[1] > 200 && p[0] < 70 && p[2] < 70; };
const Rgb kBackground = [](const std::uint8_t* p) { return p[0] == 240 && p[1] == 240 && p[2] == 240; };
// A middling grey whose three channels stay within 12 of each other, so it matches neither the
// saturated drill and axis colours nor the 240 background.
const Rgb kGrey = [](const std::uint8_t* p) {
    return p[0] > 90 && p[0] < 170 && std::abs(p[0] - p[1]) < 12 && std::abs(p[0] - p[2]) < 12;
};

// Drill 1 at (10, 5) with diameter 2 and drill 2 at (4, 2) with diameter 3. The probes of the
// first test are worked out from these numbers.
const char* const kTwoDrills = "[INFORMATION]\r\nDescription=Two drill head\r\n[DRILLS]\r\nNum_Drills=2\r\n"
                               "Drill1_X=10\r\nDrill1_Y=5\r\nDrill1_Diameter=2\r\n"
                               "Drill2_X=4\r\nDrill2_Y=2\r\nDrill2_Diameter=3\r\n";
const char* const kOneDrill = "[INFORMATION]\r\nDescription=One drill\r\n[DRILLS]\r\nNum_Drills=1\r\n"
                              "Drill1_X=20\r\nDrill1_Y=8\r\nDrill1_Diameter=4\r\n";
// A valid INI text with no INFORMATION or DRILLS section, for a file that holds no drills.
const char* const kNotADrillFile = "[Paths]\r\nDNC=/tmp\r\n";

// Whether a pixel within 2 of the window point (from the bottom left) has the colour.
bool Near(Frame& frame, double x, double y, const Rgb& colour)
{
    // Scans a 5 by 5 square centred on the truncated point and skips pixels outside the frame; for
    // example, x = 7.9 checks columns 5 to 9.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int px = int(x) + dx, py = int(y) + dy;
            if (px >= 0 && py >= 0 && px < frame.width && py < frame.height && colour(frame.Pixel(px, py)))
                return true;
        }
    return false;
}

bool AnyPixel(Frame& frame, const Rgb& colour, int left = 0, int bottom = 0, int right = -1, int top = -1)
{
    // A negative right or top means the frame's edge, so the defaults scan the whole frame. The
    // bounds are half-open: (5, 15, width/2, 45) checks rows 15 to 44.
    right = right < 0 ? frame.width : right;
    top = top < 0 ? frame.height : top;
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x)
            if (colour(frame.Pixel(x, y)))
                return true;
    return false;
}

std::string SaveFrame(Frame& frame, const std::string& name)
{
    wxImage image(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // Frame rows count from the bottom and wxImage rows from the top, so image row y takes
            // frame row height-1-y; with a height of 100, image row 0 is frame row 99.
            const std::uint8_t* p = frame.Pixel(x, frame.height - 1 - y);
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    std::string path = std::string(SETUPDESK_SCREENSHOTS) + "/" + name;
    // An empty path means the PNG could not be written; the callers print it either way.
    return image.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : std::string();
}

// An X grab of the window's area of the screen: it holds what OpenGL drew, which a window DC does not.
std::string GrabWindow(wxWindow& window, const std::string& name)
{
    // A separate connection to the display named by the environment, closed before returning
    // whether or not the grab worked.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    wxRect rect = window.GetScreenRect();
    // The grab reads the root window at the dialog's screen rectangle, which holds what OpenGL
    // drew into the preview.
    XImage* grabbed = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, unsigned(rect.width),
                                unsigned(rect.height), AllPlanes, ZPixmap);
    std::string path;
    if (grabbed) {
        wxImage image(rect.width, rect.height);
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x) {
                unsigned long pixel = XGetPixel(grabbed, x, y);
                // Splits the pixel value into 8-bit red, green and blue fields at bits 16, 8 and
                // 0.
                image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
            }
        XDestroyImage(grabbed);
        path = std::string(SETUPDESK_SCREENSHOTS) + "/" + name;
        if (!image.SaveFile(path, wxBITMAP_TYPE_PNG))
            path.clear();
    }
    XCloseDisplay(display);
    return path;
}

class DrillFileDialogGuiTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        // PNG saving needs the image handlers, and the screenshot folder may not exist yet.
        wxInitAllImageHandlers();
        std::filesystem::create_directories(SETUPDESK_SCREENSHOTS);
        // Three files in the temporary folder: two drill files and a project file that holds no
        // drills.
        WriteBytes(folder / "two.dat", kTwoDrills);
        WriteBytes(folder / "one.dat", kOneDrill);
        WriteBytes(folder / "project.dat", kNotADrillFile);
    }

    // Waits for a paint after `painted` and gives its frame.
    void WaitForFrameAfter(int painted)
    {
        // dialog is null outside Run, so the wait also covers the time before the modal dialog and
        // its preview exist.
        script.Wait("a new frame", [this, painted] {
            return dialog && dialog->Preview() && dialog->Preview()->FramesPainted() > painted;
        });
    }

    void Select(const std::string& path)
    {
        // Sets the chooser's path from inside the modal loop, as picking a file would.
        script.Do("select " + path, [this, path] { dialog->FileCtrl()->SetPath(wxString::FromUTF8(path)); });
    }

    // Runs the dialog modally with the script; its result.
    int Run(const std::string& current)
    {
        // The dialog lives only for this call. dialog points at it for just as long, and every
        // script step runs inside ShowModal, so the steps can use it.
        CDrillFileDialog shown(nullptr, current);
        dialog = &shown;
        // There is no preview without OpenGL. Keeping frames is turned on before the loop, so the
        // first frame painted is already kept.
        if (shown.Preview())
            shown.Preview()->KeepFrames(true);
        // The script is started before ShowModal and stopped after it returns, so its steps run
        // inside the dialog's modal loop.
        script.Start();
        int result = shown.ShowModal();
        script.Stop();
        // Read while the dialog still exists; chosenPath outlives it for the test's checks.
        chosenPath = shown.Path();
        dialog = nullptr;
        // An empty failure means no wait ran out of time, and Finished means every step was
        // reached.
        EXPECT_EQ(script.Failure(), "") << "the script waited in vain";
        EXPECT_TRUE(script.Finished());
        return result;
    }

    TempFolder folder;
    SheetScript script;
    CDrillFileDialog* dialog = nullptr;
    std::string chosenPath;
};

TEST_F(DrillFileDialogGuiTest, ThePreviewDrawsTheDrillsAxesAndDescription)
{
    // Without GLX there is no preview to read back, so the rest of the test would tell nothing.
    ASSERT_TRUE(platform::COpenGLWnd::IsOpenGLAvailable()) << "Xvfb offers GLX through Mesa";
    struct Probe {
        const char* what;
        double x, y;
        Rgb colour;
    };
    std::vector<std::string> missing;
    bool corner = false, descriptionBand = false, sized = false;
    // The first painted frame may come before the file is read, so the wait also asks for drills
    // on show.
    script.Wait("the preview's first frame with the file", [this] {
        return dialog && dialog->Preview() && dialog->Preview()->FramesPainted() > 0 &&
               dialog->Preview()->DrillsShown();
    });
    script.Do("check the frame", [&] {
        CDrillPreviewWnd& preview = *dialog->Preview();
        Frame frame = preview.LastFrame();
        // The projected window points only line up with frame pixels when the read-back covers the
        // whole client area.
        sized = frame.width == preview.GetClientSize().x && frame.height == preview.GetClientSize().y;
        // Circle probes lie one radius from the centre: drill 1 (diameter 2) at 10 + 1 = 11 and 5
        // + 1 = 6, and drill 2 (diameter 3) at 4 + 1.5 = 5.5.
        const Probe probes[] = {
            {"drill 1's centre", 10, 5, kRed},      {"drill 1's circle", 11, 5, kRed},
            {"drill 1's circle, top", 10, 6, kRed}, {"drill 2's circle", 5.5, 2, kBlack},
            {"drill 2's cross", 4, 2, kBlack},      {"the X shaft", 7.5, 0, kGreen},
            {"the Y shaft", 0, 6.5, kGreen},
        };
        for (const Probe& probe : probes) {
            // Each world point is projected through the view's own camera, so the probes follow
            // whatever zoom and pan the preview chose; a point that cannot be projected counts as
            // missing.
            auto at = preview.OpenGL().GetWorldPointWindowCoordinates(probe.x, probe.y, 0);
            if (!at || !Near(frame, at->x, at->y, probe.colour))
                missing.push_back(probe.what);
        }
        // Three pixels in from the top right corner, since frame rows count from the bottom: away
        // from the drills and the bottom-left text, so it must be plain background.
        corner = kBackground(frame.Pixel(frame.width - 3, frame.height - 3));
        // The description starts at pixel (5, 15), about 1.2 units high.
        descriptionBand = AnyPixel(frame, kGrey, 5, 15, frame.width / 2, 45);
        std::printf("Read-back: %s\n", SaveFrame(frame, "SetupDesk-drill-preview-readback.png").c_str());
    });
    // Gives the dialog time on screen before the X grab takes what it shows.
    script.Pause(std::chrono::milliseconds(300));
    script.Do("screenshot", [this] {
        std::printf("Screenshot: %s\n", GrabWindow(*dialog, "SetupDesk-drill-file-dialog.png").c_str());
    });
    script.Do("cancel", [this] { dialog->EndModal(wxID_CANCEL); });
    // The steps queued above all run inside this call, and the dialog opens with two.dat as its
    // current file.
    EXPECT_EQ(Run(folder / "two.dat"), wxID_CANCEL);
    EXPECT_TRUE(sized);
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_TRUE(corner) << "the background away from the text";
    EXPECT_TRUE(descriptionBand) << "grey description at the bottom left";
}

TEST_F(DrillFileDialogGuiTest, EachSelectionChangesThePreviewAndOkGivesTheFullPath)
{
    // Only the description read once the chooser is on one.dat.
    std::vector<std::string> descriptions;
    int painted = 0;
    // Files without drills, each selected after a file with drills: what the preview shows of it then.
    const std::vector<std::pair<std::string, std::string>> withoutDrills{
        {"project.dat", kNotADrillFile},
        {"none.dat", "[INFORMATION]\r\nDescription=Empty head\r\n[DRILLS]\r\nNum_Drills=0\r\n"},
        {"nokeys.dat", "[INFORMATION]\r\nDescription=Keys lost\r\n[DRILLS]\r\nNum_Drills=2\r\n"},
    };
    std::vector<std::string> shownWithoutDrills;
    for (const auto& [name, bytes] : withoutDrills)
        WriteBytes(folder / name, bytes);
    // A drill file too large to read, its drills at the start.
    WriteBytes(folder / "large.dat",
               std::string(kOneDrill) + "[PADDING]\n" + std::string(DrillDefinitionFile::kMaxBytes, ';') + "\n");
    // The dialog first shows the current file given to Run.
    script.Wait("the first file", [this] {
        return dialog && dialog->Preview() && dialog->Preview()->Description() == "Two drill head";
    });
    // The chooser reads its folder after it opens and then selects its first file: a selection made before
    // would be undone.
    script.Wait("the chooser on its first file", [this] {
        return dialog->FileCtrl()->GetPath().utf8_string() == folder / "two.dat";
    });
    Select(folder / "one.dat");
    script.Wait("the second file", [this] { return dialog->Preview()->Description() == "One drill"; });
    script.Do("note the description", [&] { descriptions.push_back(dialog->Preview()->Description()); });
    // Each round selects one.dat first so drills are on show, notes the frame count, then selects
    // the file without drills and waits for a later frame. The checked frame was therefore painted
    // after the change.
    for (const auto& file : withoutDrills) {
        const std::string name = file.first;
        Select(folder / "one.dat");
        script.Wait("a file with drills", [this] { return dialog->Preview()->DrillsShown(); });
        script.Do("note the frame count", [&] { painted = dialog->Preview()->FramesPainted(); });
        Select(folder / name);
        script.Wait("the drills gone", [this] { return !dialog->Preview()->DrillsShown(); });
        script.Wait("a frame without drills", [&] { return dialog->Preview()->FramesPainted() > painted; });
        script.Do("check it", [&, name] {
            Frame frame = dialog->Preview()->LastFrame();
            std::string notice = dialog->Notice().utf8_string();
            std::replace(notice.begin(), notice.end(), '\n', ' ');  // the label wraps to the preview's width
            // Drill colour, axes, description and notice go into one string, so a single
            // comparison shows every leftover of one.dat.
            shownWithoutDrills.push_back(name + (AnyPixel(frame, kRed) ? " red" : "") +
                                         (AnyPixel(frame, kGreen) ? " axes" : "") + " [" +
                                         dialog->Preview()->Description() + "] " + notice);
        });
    }
    // Starts true, so the expectation fails if the check step never ran.
    bool anythingAfterLarge = true;
    std::string notice;
    // The count is noted before the selection, so the later wait needs a frame painted after it.
    script.Do("note the frame count", [&] { painted = dialog->Preview()->FramesPainted(); });
    Select(folder / "large.dat");
    script.Wait("the large file refused", [this] { return !dialog->Notice().empty(); });
    script.Wait("a frame after the large file", [&] { return dialog->Preview()->FramesPainted() > painted; });
    script.Do("check it", [&] {
        Frame frame = dialog->Preview()->LastFrame();
        anythingAfterLarge = AnyPixel(frame, kGreen) || AnyPixel(frame, kRed) || !dialog->Preview()->Description().empty();
        notice = dialog->Notice().utf8_string();
        std::replace(notice.begin(), notice.end(), '\n', ' ');  // the label wraps to the preview's width
    });
    // Going back to a readable drill file must bring its drills back and clear the notice that
    // large.dat left.
    Select(folder / "two.dat");
    script.Wait("the first file again", [this] { return dialog->Preview()->Description() == "Two drill head"; });
    script.Do("the notice goes", [&] { EXPECT_TRUE(dialog->Notice().empty()); });
    script.Do("OK", [this] {
        // A button event rather than EndModal, so the dialog's own OK handling runs; the fourth
        // test shows that this handling refuses a missing file.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
    });
    EXPECT_EQ(Run(folder / "two.dat"), wxID_OK);
    // The full path of the file selected last, not only its name.
    EXPECT_EQ(chosenPath, folder / "two.dat");
    EXPECT_EQ(descriptions, std::vector<std::string>{"One drill"});
    // Nothing of the file shown before (its drills, axes or description) stands for a file without drills.
    EXPECT_EQ(shownWithoutDrills, (std::vector<std::string>{"project.dat [] Not shown: the file holds no drills.",
                                                            "none.dat [] Not shown: the file holds no drills.",
                                                            "nokeys.dat [] Not shown: the file holds no drills."}));
    EXPECT_FALSE(anythingAfterLarge) << "a file too large to read leaves nothing of the file shown before";
    EXPECT_EQ(notice, "Not shown: the file is larger than 64 KB, too large for a drill definition file.");
}

// A folder the user selects on the way to a file says what it is, not that a file holds no drills.
TEST_F(DrillFileDialogGuiTest, ASelectedFolderIsNamedAsSuch)
{
    // A directory with a drill file's name, selected like a file.
    std::filesystem::create_directory(folder / "heads.dat");
    std::string notice;
    script.Wait("the first file", [this] {
        return dialog && dialog->Preview() && dialog->Preview()->Description() == "Two drill head";
    });
    script.Wait("the chooser on its first file", [this] {
        return dialog->FileCtrl()->GetPath().utf8_string() == folder / "two.dat";
    });
    Select(folder / "heads.dat");
    script.Wait("the folder's notice", [this] { return !dialog->Notice().empty(); });
    script.Do("check it", [&] {
        notice = dialog->Notice().utf8_string();
        std::replace(notice.begin(), notice.end(), '\n', ' ');  // the label wraps to the preview's width
        EXPECT_FALSE(dialog->Preview()->DrillsShown());
        // Ends the dialog from the same step, after the checks, so the later checks see what was
        // shown while the folder was selected.
        dialog->EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(Run(folder / "two.dat"), wxID_CANCEL);
    EXPECT_EQ(notice, "Not shown: this is a folder, not a drill definition file.");
}

TEST_F(DrillFileDialogGuiTest, OkRefusesAFileThatDoesNotExist)
{
    std::string chosen;
    script.Wait("the dialog", [this] { return dialog && dialog->IsShown(); });
    script.Do("type a missing name and press OK", [this] {
        // The path names no file, so OK must leave the dialog open; the next step then still finds
        // the dialog, and its Path is still empty.
        dialog->FileCtrl()->SetPath(wxString::FromUTF8(folder / "missing.dat"));
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
    });
    script.Do("still open: cancel", [this, &chosen] {
        chosen = dialog->Path();
        dialog->EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(Run(folder / "two.dat"), wxID_CANCEL);
    // Path stays empty because OK never accepted the missing file.
    EXPECT_EQ(chosen, "");
}

}  // namespace
