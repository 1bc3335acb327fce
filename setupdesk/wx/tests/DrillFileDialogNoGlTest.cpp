// The drill file dialog on a display without OpenGL (run on an X server without GLX, as a Wayland session
// without XWayland would be): no preview window is made and choosing a file still works.

#include "CDrillFileDialog.h"
#include "CDrillPreviewWnd.h"

#include "FileBytes.h"
#include "SheetScript.h"
#include "TempFolder.h"
#include "WxTestFixture.h"

using DrillFileDialogWithoutOpenGL = platform::WxTestFixture;

TEST_F(DrillFileDialogWithoutOpenGL, WorksWithoutThePreview)
{
    ASSERT_FALSE(platform::COpenGLWnd::IsOpenGLAvailable()) << "this test runs on a display without GLX";
    TempFolder folder;
    const std::string first = folder / "first.dat", second = folder / "second.dat";
    WriteBytes(first, "[DRILLS]\r\nNum_Drills=1\r\nDrill1_X=1\r\nDrill1_Diameter=1\r\n");
    WriteBytes(second, "[DRILLS]\r\nNum_Drills=1\r\nDrill1_X=2\r\nDrill1_Diameter=1\r\n");

    CDrillFileDialog dialog(nullptr, first);
    bool previewMade = true;
    SheetScript script;
    script.Wait("the dialog", [&] { return dialog.IsShown(); });
    // The chooser reads its folder after it opens and then selects its first file: a selection made before
    // would be undone.
    script.Wait("the chooser on its first file", [&] { return dialog.FileCtrl()->GetPath() == wxString::FromUTF8(first); });
    script.Do("look for the preview, select the second file", [&] {
        previewMade = dialog.Preview() != nullptr || wxWindow::FindWindowById(CDrillFileDialog::kPreviewId, &dialog);
        dialog.FileCtrl()->SetPath(wxString::FromUTF8(second));
    });
    script.Wait("the selection", [&] { return dialog.FileCtrl()->GetPath() == wxString::FromUTF8(second); });
    script.Do("OK", [&] {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.ProcessWindowEvent(ok);
    });
    script.Start();
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    script.Stop();
    EXPECT_EQ(script.Failure(), "");
    EXPECT_FALSE(previewMade);
    EXPECT_EQ(dialog.Path(), second);
}
