// The Motion Data window, the About box and the File Association Notice under Xvfb.

#include "CFileAssociationNoticeDlg.h"
#include "CMotionDataDlg.h"
#include "CMotionDataWindow.h"
#include "CPathScopeAboutDlg.h"
#include "CStaticLink.h"
#include "CVersionInfo.h"
#include "ModalScript.h"
#include "PathScopeProfile.h"
#include "PreviewTestFrame.h"
#include "TempFolder.h"
#include "TextFileIo.h"
#include "WxTestFixture.h"
#include "WxTestLoop.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/stc/stc.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>


namespace {

// Tests the Motion Data window, the About box and the file association notice directly, without
// starting the application. SetUp builds a 640 by 480 frame with a 400 by 300 child at (200, 0)
// that stands for the render view, and pumps until the child is on screen, because the Motion Data
// window sizes itself from that child's screen rectangle. The save-path callback each test passes
// returns savePath, so an empty savePath plays a cancelled save dialog. prompt records the
// messages the windows would show. TearDown destroys the frame and pumps once so the deferred
// deletion happens before the base fixture closes down.
class ProgramWindowsGuiTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        platform::WxTestFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "PathScope", wxPoint(40, 60), wxSize(640, 480));
        renderView = new wxWindow(frame, wxID_ANY, wxPoint(200, 0), wxSize(400, 300));
        frame->Show();
        loop->PumpUntil([&] { return renderView->IsShownOnScreen(); });
    }
    void TearDown() override
    {
        frame->Destroy();
        loop->Pump();
        platform::WxTestFixture::TearDown();
    }

    TempFolder home{true};
    RecordingPrompt prompt;
    wxFrame* frame = nullptr;
    wxWindow* renderView = nullptr;
    std::optional<std::string> savePath;
};

TEST_F(ProgramWindowsGuiTest, MotionDataSavesTheTextByteForByte)
{
    // The window object exists at once, but its dialog only after Recreate.
    CMotionDataWindow window(*renderView, prompt, [this](wxWindow*) { return savePath; });
    EXPECT_FALSE(window.Exists());
    window.Append("lost");  // no window yet: nothing happens
    window.Recreate();
    ASSERT_TRUE(window.Exists());
    CMotionDataDlg& dialog = *window.Dialog();
    EXPECT_EQ(dialog.GetTitle(), "Motion Data");
    EXPECT_TRUE(dialog.IsShown());
    // The dialog is modeless, so the test keeps running while it is shown.
    EXPECT_FALSE(dialog.IsModal());

    // Bytes as the translator sends them: CR LF, a lone CR, a byte above 127 and a NUL.
    const std::string bytes = std::string("1000 2000 move\r\n3 set_port\rcaf\xE9 \x01\n", 35) + std::string(1, '\0') +
                              "end";
    // Splitting at 16, right after the first CR LF, shows that appended pieces join with nothing
    // added or changed between them.
    window.Append(bytes.substr(0, 16));
    window.Append(bytes.substr(16));
    EXPECT_EQ(dialog.Text(), bytes);
    // Read-only, so the operator cannot change the text that will be saved.
    EXPECT_TRUE(dialog.TextControl().GetReadOnly());

    savePath = home / "motion.trj";
    dialog.SaveMotionText();
    // The file holds the exact bytes: no line-end conversion or character-set change.
    EXPECT_EQ(ReadFileBytes(*savePath).value_or("<none>"), bytes);

    // Cleared and saved again over the same file: replaced completely.
    window.Clear();
    dialog.SaveMotionText();
    // An empty dialog saved over the old file leaves it empty, not holding the old text.
    EXPECT_EQ(ReadFileBytes(*savePath).value_or("<none>"), "");
    // Cancel writes nothing.
    window.Append("x");
    // With no path returned, the save is treated as cancelled.
    savePath.reset();
    dialog.SaveMotionText();
    // The file still holds the empty text from the previous save.
    EXPECT_EQ(ReadFileBytes(home / "motion.trj").value_or("<none>"), "");
    EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(ProgramWindowsGuiTest, MotionDataSaveThatFailsSaysWhyAndStaysOpen)
{
    std::string ignored;
    // A plain file named "plain" makes any path beneath it impossible to create, so the save must
    // fail.
    ASSERT_TRUE(ReplaceFileContents(home / "plain", "a file, not a folder", ignored));
    CMotionDataWindow window(*renderView, prompt, [this](wxWindow*) { return savePath; });
    window.Recreate();
    window.Append("G01 X1\r\n");
    savePath = home / "plain/motion.trj";
    window.Dialog()->SaveMotionText();
    ASSERT_EQ(prompt.texts.size(), 1u);
    // rfind with start 0 only matches at the beginning, so this checks the message begins with
    // "Cannot save <path>: ", whatever reason follows.
    EXPECT_EQ(prompt.texts[0].rfind("Cannot save " + *savePath + ": ", 0), 0u) << prompt.texts[0];
    EXPECT_TRUE(window.Dialog()->IsShown());
    // The text survives the failure, so the operator can try another path.
    EXPECT_EQ(window.Dialog()->Text(), "G01 X1\r\n");
}

TEST_F(ProgramWindowsGuiTest, MotionDataLiesOverTheRenderViewAndItsTextFollowsTheSize)
{
    CMotionDataWindow window(*renderView, prompt, [this](wxWindow*) { return savePath; });
    window.Recreate();
    CMotionDataDlg& dialog = *window.Dialog();
    loop->PumpUntil([&] { return dialog.IsShownOnScreen(); });
    // The dialog takes the render view's size on screen: 400 by 300 here.
    EXPECT_EQ(dialog.GetSize(), renderView->GetScreenRect().GetSize());
    const auto expectTextSize = [&] {
        const wxSize client = dialog.GetClientSize();
        // The text control stays inset from the client area by 20 across and 45 down.
        EXPECT_EQ(dialog.TextControl().GetSize(), wxSize(client.x - 20, client.y - 45));
    };
    expectTextSize();
    const wxPoint corner = dialog.TextControl().GetPosition();
    const wxSize before = dialog.TextControl().GetSize();
    dialog.SetSize(dialog.GetSize() + wxSize(100, 100));
    // Layout follows the resize through events, so the loop runs until the control has actually
    // changed.
    loop->PumpUntil([&] { return dialog.TextControl().GetSize() != before; });
    expectTextSize();
    // Growing the dialog by 100 by 100 grows the text by the same amount while its top-left corner
    // stays put.
    EXPECT_EQ(dialog.TextControl().GetSize(), before + wxSize(100, 100));
    EXPECT_EQ(dialog.TextControl().GetPosition(), corner);

    window.Append("1000 2000 move\r\n2000 2000 cut\r\n");
    // The folder comes from a build-time macro and is created if missing.
    const std::string folder = PATHSCOPE_SCREENSHOTS;
    std::filesystem::create_directories(folder);
    // A short pump lets the appended text paint before the screenshot is taken.
    loop->PumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(dialog, folder, "motion-data.png").empty());

    // A new window replaces the old one, empty.
    window.Recreate();
    EXPECT_EQ(window.Dialog()->Text(), "");
}

TEST_F(ProgramWindowsGuiTest, AboutShowsBothVersionsAndTheProfilesTexts)
{
    CAppProfile profile = pathscope_profile::MakeProfile();
    // Read before anything is written, so every field shows its default.
    PathScopeAboutInfo info = PathScopeAboutInfo::Read(profile);
    // The module that asks is the program (here the test); the program's own version shows in its start-up test.
    EXPECT_EQ(info.programVersion, CVersionInfo(CVersionInfo::ThisModule()).fileVersion);
    EXPECT_EQ(info.translatorVersion, "1.0.0.1");
    EXPECT_EQ(info.line1, PathScopeAboutInfo::kDefaultLine1);
    EXPECT_EQ(info.url, "");

    // Only Line1 and URL are set; Line2 keeps its default, as checked below.
    profile.WriteProfileString("AboutInfo", "Line1", "Line one");
    profile.WriteProfileString("AboutInfo", "URL", "https://example.com/support");
    info = PathScopeAboutInfo::Read(profile);
    CPathScopeAboutDlg dialog(frame, info);
    EXPECT_EQ(dialog.GetTitle(), "About PathScope");
    const auto text = [&](int id) {
        return dynamic_cast<wxStaticText*>(dialog.FindWindow(id))->GetLabel().ToStdString();
    };
    EXPECT_EQ(text(CPathScopeAboutDlg::kProgramVersion), info.programVersion);
    EXPECT_EQ(text(CPathScopeAboutDlg::kTranslatorVersion), "1.0.0.1");
    EXPECT_EQ(text(CPathScopeAboutDlg::kLine1), "Line one");
    EXPECT_EQ(text(CPathScopeAboutDlg::kLine2), PathScopeAboutInfo::kDefaultLine2);
    auto* link = dynamic_cast<CStaticLink*>(dialog.FindWindow(CPathScopeAboutDlg::kUrl));
    ASSERT_NE(link, nullptr);
    std::vector<std::string> opened;
    // Replacing the launcher records the command line instead of starting a browser.
    link->SetLauncher([&](const std::vector<std::string>& argv) {
        opened = argv;
        return true;
    });
    link->Follow();
    // Following the link runs xdg-open with the URL as its only argument.
    EXPECT_EQ(opened, (std::vector<std::string>{"xdg-open", "https://example.com/support"}));
}

TEST_F(ProgramWindowsGuiTest, AssociationNoticeTextsAndAnswers)
{
    struct Case {
        int button;
        bool dontAsk;
    };
    // The cases cover OK without the box, Cancel with the box, and OK with the box, so yes and
    // dontAskAgain are shown to vary independently.
    for (const Case c : {Case{wxID_OK, false}, Case{wxID_CANCEL, true}, Case{wxID_OK, true}}) {
        CFileAssociationNoticeDlg dialog(frame);
        std::string notice, advice;
        // The steps run in order inside the modal loop: read both texts, set the box, then press
        // the button.
        const int result = RunModalScript(dialog, {[&] {
                                                       notice = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(1008))
                                                                    ->GetValue()
                                                                    .ToStdString();
                                                       advice = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(1009))
                                                                    ->GetValue()
                                                                    .ToStdString();
                                                   },
                                                   [&] { dialog.DontAskBox().SetValue(c.dontAsk); },
                                                   [&] { ClickButton(dialog, c.button); }});
        EXPECT_EQ(dialog.GetTitle(), "PathScope File Association Notice");
        EXPECT_EQ(notice, CFileAssociationNoticeDlg::kNoticeText);
        EXPECT_EQ(advice, CFileAssociationNoticeDlg::kAdviceText);
        // yes comes from the button that closed the dialog and dontAskAgain from the box,
        // whichever button was pressed.
        const AssociationNoticeAnswer answer = dialog.Answer(result);
        EXPECT_EQ(answer.yes, c.button == wxID_OK);
        EXPECT_EQ(answer.dontAskAgain, c.dontAsk);
    }
    // The first 60 characters of the notice are pinned to exact wording.
    EXPECT_EQ(std::string(CFileAssociationNoticeDlg::kNoticeText).substr(0, 60),
              "PathScope is no longer associated as the default viewer for ");
}

}  // namespace
