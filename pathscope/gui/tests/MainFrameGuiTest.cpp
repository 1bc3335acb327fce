// PathScope's main window with the application in the test process: start-up with a job, the source view's
// bytes, the preview read back, the bars and the commands of the frame.

#include "PathScopeAppFixture.h"

#include <wx/statusbr.h>

namespace {

// Cuts up the Y axis, along y = 10 and back along y = 50 with a half circle; slews between them.
constexpr const char* kJob =
    "M90\r\nG01 X0 Y5\r\nG00 X10 Y10\r\nG01 X90 Y10\r\nG00 X90 Y50\r\nG01 X50 Y50\r\nG03 X10 Y50 I-20 J0\r\nM02\r\n";

class MainFrameGuiTest : public PathScopeAppFixture {};

TEST_F(MainFrameGuiTest, StartsWithTheJobOfTheCommandLine)
{
    // A lone CR and a byte above 127 stay as they are.
    const std::string text = std::string(kJob) + "(note\xB0)\rM02\r\n";
    const std::string job = WriteJob("job.nc", text);
    ASSERT_TRUE(StartApp({"-E", job}));
    ASSERT_TRUE(WaitForJob());

    EXPECT_EQ(Source().Text().substr(0, text.size()), text);
    EXPECT_FALSE(Source().GetReadOnly()) << "editing is allowed";
    EXPECT_FALSE(Source().IsModified());
    EXPECT_TRUE(ColourNear(Paint(), 50, 10, kCutSeen)) << "the cut along y = 10";
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(2).utf8_string(), projectFile);
    EXPECT_EQ(Frame().GetTitle(), "job.nc - PathScope");
    Screenshot(Frame(), "main-window-job.png");
}

}  // namespace
