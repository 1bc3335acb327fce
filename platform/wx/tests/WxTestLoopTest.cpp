// The test loop's screenshots show the window as it is when they are taken, the second one of a process too.

#include "WxTestFixture.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <filesystem>

namespace platform {
namespace {

using WxTestLoopTest = WxTestFixture;

// An empty path or a file that does not load gives a default wxColour, which matches none of the
// test colours, so the check fails instead of crashing.
wxColour CentreOf(const std::string& png)
{
    wxImage image;
    if (png.empty() || !image.LoadFile(png, wxBITMAP_TYPE_PNG))
        return wxColour();
    const int x = image.GetWidth() / 2;
    const int y = image.GetHeight() / 2;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(WxTestLoopTest, EachScreenshotShowsTheWindowAsItIsNow)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Screenshots", wxDefaultPosition, wxSize(200, 150));
    auto* panel = new wxPanel(frame);
    frame->Show();
    const std::string folder = std::filesystem::temp_directory_path().string();
    // Three different colours in a row: because every shot is saved under the same name, a stale
    // image would show the previous colour and fail.
    for (const wxColour& colour : {wxColour(200, 30, 30), wxColour(30, 30, 200), wxColour(30, 200, 30)}) {
        SCOPED_TRACE(colour.GetAsString().ToStdString());
        panel->SetBackgroundColour(colour);
        panel->Refresh();
        // Lets the refresh reach the screen before the shot is taken.
        loop->PumpFor(std::chrono::milliseconds(100));
        const std::string shot = WxTestLoop::SaveScreenshot(*panel, folder, "cncsuite-wx-test-loop.png");
        EXPECT_EQ(CentreOf(shot), colour);
    }
    // Destroy defers the deletion, so the pump lets it happen before the fixture cleans up wx.
    frame->Destroy();
    loop->Pump();
}

}  // namespace
}  // namespace platform
