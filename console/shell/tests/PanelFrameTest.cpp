// Panels in the running console: opening through the template with a stored placement and zoom or centred
// around the items, the dialog-panel question, the panel's property sheet, files that cannot be opened, and
// the panel manager's design mode, tools and routing. The panel manager under test answers its message boxes
// from a script.

#include "CMainFrame.h"
#include "IPanelView.h"
#include "NPanelDoc.h"
#include "NPanelFrame.h"
#include "NPanelGeneralPage.h"
#include "NPanelManager.h"
#include "NPanelProperties.h"
#include "NPanelView.h"
#include "NPanelTypePage.h"
#include "NRegistryKey.h"
#include "NSizedComboBox.h"
#include "PanelSamples.h"
#include "PPanelPlacement.h"
#include "ScriptedPrompt.h"
#include "ShellCommandIds.h"

#include "FakeUserDialogs.h"
#include "ShellTestFixture.h"

#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/wx.h>

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// Reads the whole file as raw bytes so tests can compare what was saved, byte for byte, with what
// was written.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test starts the console, then puts in a fresh panel manager whose message boxes come from
// the scripted prompt and whose user dialogs are fakes.
class PanelFrameTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // without a started console.
        ASSERT_TRUE(StartApp({}));
        // Panel files written by the tests go into a panels folder under CNCSUITE_HOME, created if
        // it is not yet there.
        folder = std::filesystem::path(std::getenv("CNCSUITE_HOME")) / "panels";
        std::filesystem::create_directories(folder);
        // The main frame takes ownership of the manager; the raw pointer kept in manager stays
        // usable only while the main frame holds it.
        auto owned = std::make_unique<NPanelManager>(
            NPanelManager::Services{*App().GetMainFrame(), prompt, App().GetPanelViewFactory(), userDialogs});
        manager = owned.get();
        App().GetMainFrame()->SetPanelManager(std::move(owned));
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder / name).string();
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    NPanelDocTemplate& Template() { return manager->GetTemplate(); }

    // The display size in the NSize form that PPanelPlacement::CentredRect takes.
    static NSize Screen()
    {
        const wxSize size = wxGetDisplaySize();
        return {size.x, size.y};
    }

    platform::ScriptedPrompt prompt;
    test::FakeUserDialogs userDialogs;
    NPanelManager* manager = nullptr;
    std::filesystem::path folder;
};

TEST_F(PanelFrameTest, StoredPlacementAndScalePlaceTheFrameAndZoomTheItems)
{
    // Left 100, Top 80, Right 700 and Bottom 500 give a frame 600 wide and 420 high at (100, 80).
    NRegistryKey key("Panel Manager\\Tester\\Panel 1");
    key.SetDword("Left", 100);
    key.SetDword("Top", 80);
    key.SetDword("Right", 700);
    key.SetDword("Bottom", 500);
    key.SetDword("Scale", 150);
    const std::string path = PanelSample("Operator.pdk");
    NPanelDoc* doc = Template().OpenPanel(&path, true, &key, true);
    ASSERT_NE(doc, nullptr);
    NPanelFrame* frame = Template().FrameOf(*doc);
    ASSERT_NE(frame, nullptr);
    // The frame's geometry may arrive only after later events, so the test waits for the 600 width
    // before checking the whole rectangle.
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShown() && frame->GetRect().GetWidth() == 600; }));

    EXPECT_EQ(frame->GetRect(), wxRect(100, 80, 600, 420));
    EXPECT_EQ(doc->GetZoomPercent(), 150);
    // "Operator panel" stands at (16, 8, 420, 40) in the file.
    EXPECT_EQ(doc->GetItems().front()->GetRect(), (NRect{24, 12, 630, 60}));
    EXPECT_EQ(doc->GetPathName(), path);
    // A stored placement opens the panel without any message box.
    EXPECT_TRUE(prompt.Shown().empty());
    // Its label stands there too.
    auto* view = dynamic_cast<NPanelView*>(frame->GetViewWindow());
    ASSERT_NE(view, nullptr);
    const std::vector<NRect> labels = view->GetWindowHost().GetLabelRects();
    EXPECT_NE(std::find(labels.begin(), labels.end(), NRect{24, 12, 630, 60}), labels.end());

    PumpFor(300ms);  // painted before it is photographed
    const std::string shot = SaveScreenshot(*frame, "PanelDeck-sample-run-mode.png");
    EXPECT_FALSE(shot.empty());
    std::printf("Screenshot: %s\n", shot.c_str());
}

TEST_F(PanelFrameTest, WithoutAKeyTheFrameIsCentredAroundTheItems)
{
    // The two items reach from (20, 20) to (300, 200); with no key the test expects a 320 by 220
    // frame centred on the screen.
    const std::string path = Write("span.pdk", "[Content]\r\nControls = 2\r\n"
                                               "[Control 1]\r\nText = A\r\nPosition = RECT(20,20,100,60)\r\nType = 101\r\n"
                                               "[Control 2]\r\nText = B\r\nPosition = RECT(200,150,300,200)\r\nType = 101\r\n");
    NPanelDoc* doc = Template().OpenPanel(&path, true, nullptr, true);
    ASSERT_NE(doc, nullptr);
    NPanelFrame* frame = Template().FrameOf(*doc);
    const NRect expected = PPanelPlacement::CentredRect(Screen(), {320, 220});
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShown() && frame->GetRect().GetWidth() == 320; }));
    EXPECT_EQ(frame->GetRect(), wxRect(expected.left, expected.top, 320, 220));
}

// The window manager keeps an owned window above its owner and minimises and restores it with the owner: a
// panel's Stop and Abort never go behind the console.
TEST_F(PanelFrameTest, APanelFrameIsOwnedByTheMainWindow)
{
    const std::string path = PanelSample("Operator.pdk");
    NPanelDoc* doc = Template().OpenPanel(&path, true, nullptr, true);
    ASSERT_NE(doc, nullptr);
    NPanelFrame* frame = Template().FrameOf(*doc);
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShown(); }));
    EXPECT_EQ(frame->GetParent(), App().GetMainFrame());
    // The GTK transient-for link is what the window manager reads to keep the panel above the
    // console.
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(frame->GetHandle())),
              GTK_WINDOW(App().GetMainFrame()->GetHandle()));
}

TEST_F(PanelFrameTest, ADialogFileAsksFirstAndCancelOpensNothing)
{
    const std::string path = PanelSample("ToolChange.pdk");
    // The scripted prompt answers the next message box with Cancel, so the open must stop before a
    // frame is made.
    prompt.Script(platform::IDCANCEL);
    EXPECT_EQ(Template().OpenPanel(&path, true, nullptr, true), nullptr);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, path + " is a Dialog Panel\nContinue to open ?");
    // Only the button bits are compared, so other style flags on the box do not matter.
    EXPECT_EQ(prompt.Shown()[0].style & platform::MB_TYPEMASK, platform::MB_OKCANCEL);
    EXPECT_TRUE(Template().GetFrames().empty());

    // Without asking it opens at once.
    NPanelDoc* doc = Template().OpenPanel(&path, false, nullptr, true);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPanelType(), NPanelDoc::kDialogPanel);
    // Still one message in total: opening without asking shows no new box.
    EXPECT_EQ(prompt.Shown().size(), 1u);
}

// Files that cannot be opened: a message for one that is there but cannot be read, nothing for a missing one;
// nothing hangs and no frame stays.
TEST_F(PanelFrameTest, FilesThatCannotBeOpenedOpenNoFrame)
{
    const std::string fifo = (folder / "fifo.pdk").string();
    // Opening a FIFO for reading can block until a writer appears, so this case shows whether the
    // open refuses it rather than hanging.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string subfolder = (folder / "folder.pdk").string();
    std::filesystem::create_directory(subfolder);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {subfolder, "Cannot open panel file " + subfolder + ": Is a directory"},
        {fifo, "Cannot open panel file " + fifo + ": Not a regular file"},
        {(folder / "missing.pdk").string(), ""},
    };
    for (const auto& c : cases) {
        // Messages are counted per case, since the scripted prompt keeps every box shown during
        // the test.
        const std::size_t shownBefore = prompt.Shown().size();
        EXPECT_EQ(manager->OpenPanel(&c.path), nullptr) << c.path;
        const auto shown = prompt.Shown();
        if (c.message.empty()) {
            EXPECT_EQ(shown.size(), shownBefore) << c.path;
        } else {
            ASSERT_EQ(shown.size(), shownBefore + 1) << c.path;
            EXPECT_EQ(shown.back().text, c.message);
        }
        EXPECT_TRUE(Template().GetFrames().empty()) << c.path;
    }
    // None of the three failed opens is counted as an open panel.
    EXPECT_EQ(manager->GetOpenPanelCount(), 0);
}

TEST_F(PanelFrameTest, RandomBytesOpenAsAnEmptyPanel)
{
    std::string noise;
    // A fixed arithmetic sequence, so every run feeds the same 4096 bytes to the parser.
    for (int i = 0; i < 4096; ++i)
        noise.push_back(static_cast<char>((i * 7919 + 13) % 251));
    const std::string path = Write("noise.pdk", noise);
    NPanelDoc* doc = manager->OpenPanel(&path);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetItems().empty());
    EXPECT_EQ(manager->GetOpenPanelCount(), 1);
}

// A sample cut in the middle of a section: the items before the cut, and a question before the first save.
TEST_F(PanelFrameTest, ACutSampleOpensWithTheItemsBeforeTheCut)
{
    const std::string whole = ReadAll(PanelSample("Operator.pdk"));
    // Cuts just before the third control's type, so that control is incomplete while the first two
    // are whole.
    const std::size_t cut = whole.find("Type = 101", whole.find("[Control 3]"));
    ASSERT_NE(cut, std::string::npos);
    const std::string path = Write("cut.pdk", whole.substr(0, cut));
    NPanelDoc* doc = manager->OpenPanel(&path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetItems().size(), 2u);
    // The incomplete control is counted as dropped rather than silently lost; that count feeds the
    // question before saving.
    EXPECT_EQ(doc->GetDroppedItemCount(), 1);

    prompt.Script(platform::IDCANCEL);
    // Save only asks once the document is modified; Cancel must leave the file exactly as cut.
    doc->SetModifiedFlag();
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(prompt.Shown().back().text,
              "1 item(s) of this panel could not be read and will be left out. Save anyway?");
    EXPECT_EQ(ReadAll(path), whole.substr(0, cut));
}

// Answers the panel's property sheet once it runs: checks what it shows, picks a type, presses OK.
void AnswerPropertiesWith(const wxString& type, wxString& shownType, wxString& shownPath)
{
    // CallAfter queues the answer on the event loop, which the sheet's own modal loop runs; type
    // is copied, while shownType and shownPath are captured by reference and must outlive the
    // call.
    wxTheApp->CallAfter([&, type] {
        NPanelProperties* sheet = nullptr;
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* candidate = dynamic_cast<NPanelProperties*>(window); candidate && candidate->IsModal())
                sheet = candidate;
        }
        // The sheet may not be modal yet when the queued call runs, so the answer queues itself
        // again until it is.
        if (!sheet) {
            AnswerPropertiesWith(type, shownType, shownPath);
            return;
        }
        NSizedComboBox* list = sheet->GetTypePage()->GetList();
        shownType = list->GetStringSelection();
        shownPath = sheet->GetGeneralPage()->GetPathText()->GetLabel();
        // Choosing the type before EndModal(wxID_OK) is what makes the sheet apply it to the
        // document.
        list->SetStringSelection(type);
        sheet->EndModal(wxID_OK);
    });
}

TEST_F(PanelFrameTest, PanelPropertiesShowTheTypeAndPath)
{
    const std::string path = PanelSample("ToolChange.pdk");
    NPanelDoc* doc = Template().OpenPanel(&path, false, nullptr, true);
    ASSERT_NE(doc, nullptr);
    wxString shownType;
    wxString shownPath;
    AnswerPropertiesWith("User", shownType, shownPath);
    // Blocks in the sheet's modal loop until the answer queued above presses OK.
    doc->EditPanelProperties();
    EXPECT_EQ(shownType, "Dialog");
    EXPECT_EQ(shownPath, wxString::FromUTF8(path.c_str()));
    EXPECT_EQ(doc->GetPanelType(), NPanelDoc::kUserPanel);
    // Changing Dialog to User marks the panel modified.
    EXPECT_TRUE(doc->IsModified());

    // A new panel in design mode: its title without " [Design]" stands for the path.
    manager->SetDesignMode(true);
    NPanelDoc* untitled = manager->OpenPanel(nullptr);
    ASSERT_NE(untitled, nullptr);
    EXPECT_EQ(untitled->GetTitle(), "Untitled1 [Design]");
    AnswerPropertiesWith("User", shownType, shownPath);
    untitled->EditPanelProperties();
    EXPECT_EQ(shownType, "User");
    EXPECT_EQ(shownPath, "Untitled1");
    // Picking User when the panel already is User leaves it unmodified.
    EXPECT_FALSE(untitled->IsModified());
}

TEST_F(PanelFrameTest, DesignModeShowsTheDesignBarsAndRetitlesThePanels)
{
    ASSERT_TRUE(manager->LogOnUser("Tester"));
    const std::string path = PanelSample("Operator.pdk");
    NPanelDoc* doc = manager->OpenPanel(&path);
    ASSERT_NE(doc, nullptr);
    NPanelFrame* frame = Template().FrameOf(*doc);
    CMainFrame& main = *App().GetMainFrame();

    wxCommandEvent design(wxEVT_MENU, ID_DESIGN_MODE);
    // The menu command goes through the main frame; sending the same command again later turns
    // design mode off.
    main.ProcessWindowEvent(design);
    EXPECT_TRUE(manager->IsDesignMode());
    EXPECT_EQ(doc->GetTitle(), "Operator.pdk [Design]");
    // The bar manager may show its panes only after later events, hence the wait before checking
    // them.
    ASSERT_TRUE(PumpUntil([&] { return main.GetBarManager().GetPane("Controls").IsShown(); }));
    EXPECT_TRUE(main.GetBarManager().GetPane("Alignment").IsShown());
    EXPECT_EQ(frame->GetTitle(), "Control Panel - Operator.pdk [Design]");
    ASSERT_NE(frame->GetView(), nullptr);
    // Items 3 and 4 need the sample to hold at least five items; two are selected so the
    // screenshot shows a selection.
    frame->GetView()->SelectItem(*doc->GetItems()[3]);
    frame->GetView()->SelectItem(*doc->GetItems()[4]);
    PumpFor(300ms);
    const std::string shot = SaveScreenshot(*frame, "PanelDeck-sample-design-mode.png");
    EXPECT_FALSE(shot.empty());
    std::printf("Screenshot: %s\n", shot.c_str());

    // The test command switches a panel in design mode to test mode, which its title shows.
    wxCommandEvent test(wxEVT_MENU, ID_TEST_PANELS);
    main.ProcessWindowEvent(test);
    EXPECT_EQ(doc->GetTitle(), "Operator.pdk [Test]");

    // Leaving design mode also leaves test mode, and the title loses its suffix.
    main.ProcessWindowEvent(design);
    EXPECT_FALSE(manager->IsDesignMode());
    EXPECT_FALSE(manager->IsTestMode());
    EXPECT_EQ(doc->GetTitle(), "Operator.pdk");
    ASSERT_TRUE(PumpUntil([&] { return !main.GetBarManager().GetPane("Controls").IsShown(); }));
}

TEST_F(PanelFrameTest, CommandsTheMainWindowLeavesGoToTheCurrentPanel)
{
    const std::string path = Write("route.pdk", "[Content]\r\nControls = 0\r\n");
    NPanelDoc* doc = manager->OpenPanel(&path);
    ASSERT_NE(doc, nullptr);
    // The routing below goes to the current frame, so the newly opened panel must have become
    // current.
    ASSERT_EQ(manager->GetCurrentFrame(), Template().FrameOf(*doc));
    CMainFrame& main = *App().GetMainFrame();

    // Save is enabled while the panel is modified; it writes the panel's file.
    wxUpdateUIEvent saveState(ID_PANEL_SAVE);
    // Update-UI events sent to the main frame reach the current panel, which decides enabled and
    // checked.
    main.ProcessWindowEvent(saveState);
    EXPECT_FALSE(saveState.GetEnabled());
    // Changing the type gives the saved file a visible difference to look for after saving.
    doc->SetPanelType(NPanelDoc::kDialogPanel);
    doc->SetModifiedFlag();
    wxUpdateUIEvent saveAgain(ID_PANEL_SAVE);
    main.ProcessWindowEvent(saveAgain);
    EXPECT_TRUE(saveAgain.GetEnabled());
    wxCommandEvent save(wxEVT_MENU, ID_PANEL_SAVE);
    main.ProcessWindowEvent(save);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(ReadAll(path).find("Type = Dialog"), std::string::npos);

    // Undo and Redo stay disabled until panels keep an edit history.
    wxUpdateUIEvent undo(ID_EDIT_UNDO_ITEM);
    main.ProcessWindowEvent(undo);
    EXPECT_FALSE(undo.GetEnabled());

    // The tools are the manager's: a radio mark on the current one.
    wxCommandEvent text(wxEVT_MENU, ID_TOOL_TEXT);
    main.ProcessWindowEvent(text);
    wxUpdateUIEvent textState(ID_TOOL_TEXT);
    main.ProcessWindowEvent(textState);
    EXPECT_TRUE(textState.GetChecked());
    EXPECT_EQ(manager->GetCurrentTool(), 2);
}

TEST_F(PanelFrameTest, ClosingAPanelFrameAsksAboutChanges)
{
    const std::string path = Write("close.pdk", "[Content]\r\nControls = 0\r\n");
    NPanelDoc* doc = manager->OpenPanel(&path);
    ASSERT_NE(doc, nullptr);
    NPanelFrame* frame = Template().FrameOf(*doc);
    doc->SetModifiedFlag();

    prompt.Script(platform::IDCANCEL);
    // Cancel on the save question vetoes the close, so Close reports false and the frame stays.
    EXPECT_FALSE(frame->Close());
    EXPECT_EQ(prompt.Shown().back().text, "Save changes to " + path + "?");
    EXPECT_EQ(Template().GetFrames().size(), 1u);

    prompt.Script(platform::IDNO);
    // No discards the changes and lets the frame close without writing the file.
    EXPECT_TRUE(frame->Close());
    // The frame is deleted later in the event loop, so the test waits before checking that the
    // template holds no frames and no current frame is left.
    ASSERT_TRUE(PumpUntil([&] { return Template().GetFrames().empty(); }));
    EXPECT_EQ(manager->GetOpenPanelCount(), 0);
    EXPECT_EQ(manager->GetCurrentFrame(), nullptr);
}

}  // namespace
}  // namespace ZEL
