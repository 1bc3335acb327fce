// The console started in the test process against a simulated controller: its main window with the
// menus, bars and status panes, the controller connected, placement and bar state across a restart,
// and a silent start.

#include "ShellTestFixture.h"

#include "CMainFrame.h"
#include "WxLostControllerBoxes.h"
#include "NControllerDirectory.h"
#include "NRealKelvane.h"
#include "NRegistryKey.h"
#include "NTransactionException.h"
#include "PJobInTransit.h"
#include "PTransactionTable.h"
#include "NPreferencesDlg.h"
#include "NUnitPreferenceDlg.h"
#include "NUnitTable.h"
#include "NUserEditDialog.h"
#include "NUserSelectDialog.h"
#include "PPathStore.h"
#include "ShellCommandIds.h"
#include "MachineLoad.h"

#include "DisplayRequests.h"
#include "GtkWarningCounter.h"
#include "TestWindowManager.h"

#include <wx/aui/auibar.h>
#include <wx/bookctrl.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <optional>
#include <set>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// A panel manager that is told what to answer and notes the commands that reach it.
class FakePanelManager final : public IPanelManager {
public:
    bool RouteEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU) {
            commands.push_back(event.GetId());
            return true;
        }
        if (event.GetEventType() != wxEVT_UPDATE_UI)
            return false;
        auto& update = static_cast<wxUpdateUIEvent&>(event);
        if (update.GetId() == ID_INDICATOR_USER) {
            update.SetText("No User Logged On");
            return true;
        }
        if (update.GetId() == ID_PANEL_OPEN) {
            update.Enable(true);
            return true;
        }
        return false;
    }
    bool IsDesignMode() const override { return designMode; }
    void LogOnLastUser() override {}
    bool CanLogOffUser(bool) override { return canLogOff; }
    void LogOffUser() override { ++logOffs; }
    bool OnDialogCommand(NController&, NCCPMessage&) override { return false; }
    void RefreshAllPanels() override { ++refreshes; }
    bool GetLockTool() const override { return lockTool; }
    void SetLockTool(bool on) override { lockTool = on; }
    std::string GetUserName() const override { return user; }

    bool designMode = false;
    bool lockTool = false;
    std::string user;
    int refreshes = 0;
    bool canLogOff = true;
    int logOffs = 0;
    std::vector<int> commands;
};

class CMainFrameTest : public ShellTestFixture {
protected:
    CMainFrame& Frame()
    {
        CMainFrame* frame = App().GetMainFrame();
        EXPECT_NE(frame, nullptr);
        return *frame;
    }
    // GTK brings menus up to date as they open; the test asks for it directly.
    bool MenuEnabled(int id)
    {
        Frame().DoMenuUpdates();
        return Frame().GetMenuBar()->IsEnabled(id);
    }
    bool BarShown(const char* name) { return Frame().GetBarManager().GetPane(name).IsShown(); }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&Frame());
        Frame().GetEventHandler()->ProcessEvent(event);
    }
};

// A close request for the main window while one of the program's boxes (About) is up, which GTK itself keeps
// from the window while the box holds the input: the window goes once the box is answered, not while it is up,
// and one close is made of the two requests that came meanwhile. The requests go through GDK's queue, as the
// window manager's do.
TEST_F(CMainFrameTest, ACloseDuringABoxIsCarriedOutOnceTheBoxIsAnswered)
{
    ASSERT_TRUE(StartApp({}));
    wxWeakRef<CMainFrame> frame(App().GetMainFrame());
    ASSERT_TRUE(frame);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_window(static_cast<GtkWidget*>(frame->GetHandle())) != nullptr; }));
    int closes = 0;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        ++closes;
        event.Skip();
    });
    bool sent = false;
    std::optional<bool> stayedWhileBoxUp;
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* box = platform::WxTestLoop::ShownModalDialog();
        if (box == nullptr)
            return;
        if (!sent) {
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE(platform::WxTestLoop::QueueCloseRequest(*frame));
            sent = true;
            return;
        }
        // The requests reached the program while the box was up.
        if (gtk_events_pending())
            return;
        stayedWhileBoxUp = frame && closes == 0;
        answer.Stop();
        box->EndModal(wxID_OK);
    });
    answer.Start(20);
    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    App().ProcessEvent(about);
    answer.Stop();
    ASSERT_TRUE(sent) << "no box came";
    ASSERT_TRUE(stayedWhileBoxUp.has_value());
    EXPECT_TRUE(*stayedWhileBoxUp) << "the window closed while the box was up";
    EXPECT_TRUE(PumpUntil([&] { return !frame; }, platform::LoadScaled(std::chrono::seconds(10))))
        << "the close asked for during the box was dropped";
    EXPECT_EQ(closes, 1);
}

TEST_F(CMainFrameTest, ShowsItsMenusBarsAndPanesAndConnectsTheDefaultController)
{
    ASSERT_TRUE(StartApp({}));
    ASSERT_TRUE(PumpUntil([this] { return Frame().IsShown(); }));

    wxMenuBar* menus = Frame().GetMenuBar();
    const char* titles[] = {"&File", "&Edit", "&View", "&Panel", "&Users", "&Help"};
    ASSERT_EQ(menus->GetMenuCount(), std::size(titles));
    for (size_t i = 0; i < std::size(titles); ++i)
        EXPECT_EQ(menus->GetMenuLabel(i), titles[i]);
    EXPECT_EQ(menus->FindItem(ID_LOAD_CONFIGURATION)->GetItemLabel(), "&Load Configuration...");
    EXPECT_EQ(menus->FindItem(wxID_ABOUT)->GetItemLabel(), "&About PanelDeck...");
    EXPECT_EQ(menus->FindItem(ID_DESIGN_MODE)->GetItemLabel(), "&Design Mode");

    EXPECT_TRUE(BarShown("Standard"));
    EXPECT_FALSE(BarShown("Controls"));
    EXPECT_FALSE(BarShown("Alignment"));
    ASSERT_NE(Frame().GetStatusBar(), nullptr);
    EXPECT_TRUE(Frame().GetStatusBar()->IsShown());
    EXPECT_EQ(Frame().GetStatusBar()->GetFieldsCount(), 5);
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0), "Ready");

    // Load Configuration waits for the default controller's link.
    NControllerDirectory& directory = App().GetDirectory();
    NRealKelvane* controller = directory.FindReal("");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetName(), "Kelvane00");
    ASSERT_TRUE(PumpUntil([&] { return MenuEnabled(ID_LOAD_CONFIGURATION); }));
    EXPECT_TRUE(directory.IsConnected(*controller));
    // Options is the main window's own; with no panel open there is nothing to select, and with nobody logged
    // on (a fresh profile) panels neither open nor are designed until a user logs on.
    EXPECT_FALSE(MenuEnabled(ID_PANEL_SELECT));
    EXPECT_TRUE(MenuEnabled(ID_OPTIONS));
    EXPECT_FALSE(MenuEnabled(ID_PANEL_OPEN));
    EXPECT_FALSE(MenuEnabled(ID_DESIGN_MODE));
    EXPECT_TRUE(MenuEnabled(ID_USER_LOG_ON));

    PumpFor(300ms);   // let the window paint before it is photographed
    const std::string shot = SaveScreenshot(Frame(), "PanelDeck-main-window.png");
    EXPECT_FALSE(shot.empty());
    std::printf("Screenshot: %s\n", shot.c_str());
}

// The console turns idle at the link's poll rate, dozens of times a second. A turn in which nothing changed
// must cost the display server nothing: the lock panes asked it about the keyboard on every turn, five
// round trips each, and kept an idle console busy.
TEST_F(CMainFrameTest, IdleTurnsWhereNothingChangedSendTheDisplayServerNothing)
{
    ASSERT_TRUE(StartApp({}));
    ASSERT_TRUE(PumpUntil([this] { return Frame().IsShown(); }));
    PumpFor(200ms);
    constexpr unsigned long kTurns = 200;
    const unsigned long before = test::DisplayRequestsSent();
    for (unsigned long turn = 0; turn < kTurns; ++turn) {
        wxIdleEvent idle;
        idle.SetEventObject(&Frame());
        Frame().ProcessWindowEvent(idle);
    }
    EXPECT_LT(test::DisplayRequestsSent() - before, kTurns / 10);
}

TEST_F(CMainFrameTest, AFailedTransactionNoticeIsSwallowed)
{
    ASSERT_TRUE(StartApp({}));
    NRealKelvane* controller = App().GetDirectory().FindReal("");
    ASSERT_NE(controller, nullptr);
    constexpr int kUnknownTransaction = 4711;
    EXPECT_THROW(controller->OnTransactionDone(kUnknownTransaction), NTransactionException);

    EXPECT_NO_THROW(Frame().OnPostedMessage(
        {Frame().GetPostTarget(), WM_CCP_TRANSACTION, kUnknownTransaction, controller->GetId()}));
    // The console goes on: its controller still connects.
    EXPECT_TRUE(PumpUntil([&] { return MenuEnabled(ID_LOAD_CONFIGURATION); }));
}

// Losses of a controller, however many, are told in one box that names it; the box closes once the controller is
// back, and a box the user closed comes again with the next loss.
TEST_F(CMainFrameTest, OneLostControllerBoxPerControllerClosedWhenItIsBack)
{
    NRealKelvane* controller = StartAppConnected();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(PumpUntil([this] { return Frame().IsShown(); }));
    WxLostControllerBoxes& boxes = Frame().GetLostBoxes();
    const auto notice = [&](std::uintptr_t wParam) {
        Frame().OnPostedMessage({Frame().GetPostTarget(), WM_CCP_CONNECTION, wParam, controller->GetId()});
    };
    for (int loss = 0; loss < 3; ++loss)
        notice(NControllerDirectory::kConnectionLost);
    EXPECT_EQ(boxes.OpenCount(), 1u);
    wxDialog* box = boxes.BoxOf(controller->GetId());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsShown());
    EXPECT_FALSE(box->IsModal());
    bool named = false;
    for (wxWindow* child : box->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            named = named || text->GetLabel().Contains("Kelvane00 on Com 1 does not answer");
    EXPECT_TRUE(named);
    EXPECT_NE(Frame().GetStatusBar()->GetStatusText(0).Find("Kelvane00 disconnected: waiting"), wxNOT_FOUND);
    EXPECT_EQ(Frame().GetStatusBar()->GetToolTipText(), Frame().GetStatusBar()->GetStatusText(0))
        << "the whole news in the tip";

    notice(NControllerDirectory::kConnected);
    EXPECT_EQ(boxes.OpenCount(), 0u);

    notice(NControllerDirectory::kConnectionLost);
    ASSERT_NE(boxes.BoxOf(controller->GetId()), nullptr);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    boxes.BoxOf(controller->GetId())->ProcessWindowEvent(ok);
    EXPECT_EQ(boxes.OpenCount(), 0u);
    notice(NControllerDirectory::kConnectionLost);
    EXPECT_EQ(boxes.OpenCount(), 1u);
    notice(NControllerDirectory::kConnected);
}

TEST_F(CMainFrameTest, CommandsNobodyElseHandlesGoToThePanelManager)
{
    ASSERT_TRUE(StartApp({}));
    auto owned = std::make_unique<FakePanelManager>();
    FakePanelManager& panels = *owned;
    Frame().SetPanelManager(std::move(owned));

    Command(ID_PANEL_OPEN);
    Command(ID_VIEW_TOOLBAR);   // the frame's own
    EXPECT_EQ(panels.commands, std::vector<int>{ID_PANEL_OPEN});
    EXPECT_TRUE(MenuEnabled(ID_PANEL_OPEN));
    EXPECT_FALSE(MenuEnabled(ID_PANEL_SELECT));
    EXPECT_TRUE(PumpUntil([this] { return Frame().GetStatusBar()->GetStatusText(1) == "No User Logged On"; }));
}

TEST_F(CMainFrameTest, PanelSaveIsDisabledWithNoPanelOpen)
{
    ASSERT_TRUE(StartApp({}));
    wxUpdateUIEvent update(ID_PANEL_SAVE);
    update.SetEventObject(&Frame());
    Frame().ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetSetEnabled());
    EXPECT_FALSE(update.GetEnabled());
}

TEST_F(CMainFrameTest, DesignBarsShowOnlyInDesignModeAndHideWhenItEnds)
{
    ASSERT_TRUE(StartApp({}));
    auto owned = std::make_unique<FakePanelManager>();
    FakePanelManager& panels = *owned;
    Frame().SetPanelManager(std::move(owned));

    Command(ID_VIEW_CONTROL_TOOLBAR);
    EXPECT_FALSE(BarShown("Controls")) << "shown outside design mode";

    // The panel manager posts both commands after each change of design mode.
    panels.designMode = true;
    Command(ID_VIEW_CONTROL_TOOLBAR);
    Command(ID_VIEW_ALIGNMENT_TOOLBAR);
    EXPECT_TRUE(BarShown("Controls"));
    EXPECT_TRUE(BarShown("Alignment"));

    panels.designMode = false;
    Command(ID_VIEW_CONTROL_TOOLBAR);
    Command(ID_VIEW_ALIGNMENT_TOOLBAR);
    EXPECT_FALSE(BarShown("Controls"));
    EXPECT_FALSE(BarShown("Alignment"));
}

// A first start has no stored placement: the window opens inside the work area, wide enough that design mode
// shows every tool of its bars.
TEST_F(CMainFrameTest, TheFirstWindowOpensInsideTheWorkAreaAndShowsEveryTool)
{
    ASSERT_TRUE(StartApp({}));
    ASSERT_TRUE(PumpUntil([this] { return Frame().IsShown(); }));
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect frame = Frame().GetRect();
    EXPECT_TRUE(area.Contains(frame)) << "at " << frame.x << "," << frame.y << " size " << frame.width << "x"
                                      << frame.height;
    EXPECT_NEAR(frame.x + frame.width / 2, area.x + area.width / 2, 1) << "centred";
    EXPECT_NEAR(frame.y + frame.height / 2, area.y + area.height / 2, 1) << "centred";

    auto owned = std::make_unique<FakePanelManager>();
    owned->designMode = true;
    Frame().SetPanelManager(std::move(owned));
    Command(ID_VIEW_CONTROL_TOOLBAR);
    Command(ID_VIEW_ALIGNMENT_TOOLBAR);
    for (const char* name : {"Standard", "Controls", "Alignment"}) {
        auto* bar = dynamic_cast<wxAuiToolBar*>(Frame().GetBarManager().GetPane(name).window);
        ASSERT_NE(bar, nullptr) << name;
        EXPECT_TRUE(PumpUntil(
            [&] {
                for (size_t i = 0; i < bar->GetToolCount(); ++i)
                    if (!bar->GetToolFitsByIndex(int(i)))
                        return false;
                return bar->IsShownOnScreen();
            },
            5s))
            << name << " is cut";
    }
}

// Each tool shows a picture of its own on a transparent ground, and its tool tip names the command.
TEST_F(CMainFrameTest, TheBarsShowPicturesWithTheCommandsNamesAsToolTips)
{
    ASSERT_TRUE(StartApp({}));
    std::vector<wxImage> pictures;
    std::set<wxString> tips;
    for (const char* name : {"Standard", "Controls", "Alignment"}) {
        auto* bar = dynamic_cast<wxAuiToolBar*>(Frame().GetBarManager().GetPane(name).window);
        ASSERT_NE(bar, nullptr) << name;
        for (size_t i = 0; i < bar->GetToolCount(); ++i) {
            const wxAuiToolBarItem* tool = bar->FindToolByIndex(int(i));
            if (tool->GetKind() == wxITEM_SEPARATOR)
                continue;
            const wxString tip = tool->GetShortHelp();
            SCOPED_TRACE(std::string(name) + ": " + tip.utf8_string());
            EXPECT_GE(tip.length(), 3u) << "a command's name, not an abbreviation";
            EXPECT_TRUE(tips.insert(tip).second) << "named once";
            const wxImage picture = tool->GetBitmapFor(bar).ConvertToImage();
            ASSERT_TRUE(picture.IsOk());
            int clear = 0;
            for (int y = 0; y < picture.GetHeight(); ++y)
                for (int x = 0; x < picture.GetWidth(); ++x)
                    clear += picture.IsTransparent(x, y) ? 1 : 0;
            const int all = picture.GetWidth() * picture.GetHeight();
            EXPECT_GT(clear, 0) << "a picture on a transparent ground, not a label on a grey square";
            EXPECT_LT(clear, all) << "something drawn";
            for (const wxImage& other : pictures)
                EXPECT_FALSE(other.GetSize() == picture.GetSize() &&
                             std::equal(other.GetData(), other.GetData() + 3 * all, picture.GetData()))
                    << "a picture of its own";
            pictures.push_back(picture);
        }
    }
    EXPECT_FALSE(pictures.empty());
}

TEST_F(CMainFrameTest, ARefusedLogOffKeepsTheConsoleOpen)
{
    ASSERT_TRUE(StartApp({}));
    auto owned = std::make_unique<FakePanelManager>();
    FakePanelManager& panels = *owned;
    Frame().SetPanelManager(std::move(owned));
    ASSERT_TRUE(PumpUntil([&] { return MenuEnabled(ID_LOAD_CONFIGURATION); }));

    panels.canLogOff = false;
    EXPECT_FALSE(Frame().Close());
    PumpFor(100ms);
    ASSERT_NE(App().GetMainFrame(), nullptr);
    EXPECT_EQ(panels.logOffs, 0);
    EXPECT_TRUE(App().GetDirectory().IsConnected(*App().GetDirectory().FindReal("")));

    panels.canLogOff = true;
    EXPECT_TRUE(Frame().Close());
    EXPECT_EQ(panels.logOffs, 1);
    EXPECT_TRUE(PumpUntil([this] { return App().GetMainFrame() == nullptr; }, 5s));
}

// Under a window manager that tells the size of its frames, wx shows a window late, once that size is known:
// the window still opens without a GLib or GTK warning (its menu bar never laid out narrower than its menus),
// at a first start and at a restart on the placement the first one stored.
TEST_F(CMainFrameTest, UnderAWindowManagerTheWindowOpensWithoutGtkWarnings)
{
    platform::TestWindowManager windowManager;
    ASSERT_TRUE(windowManager.Ready()) << "openbox did not come up";
    platform::GtkWarningCounter warnings;
    const auto onScreen = [this] { return App().GetMainFrame() && gtk_widget_get_mapped(Frame().GetHandle()); };

    ASSERT_TRUE(StartApp({}));
    EXPECT_TRUE(PumpUntil(onScreen)) << "first start";
    ASSERT_TRUE(Frame().Close());
    ASSERT_TRUE(PumpUntil([this] { return App().GetMainFrame() == nullptr; }, 5s));
    App().ExitInstance();
    ASSERT_TRUE(App().InitInstance());
    EXPECT_TRUE(PumpUntil(onScreen)) << "restart";

    EXPECT_TRUE(warnings.messages.empty()) << warnings.messages.size() << " warnings, the first: "
                                           << warnings.messages.front();
}

TEST_F(CMainFrameTest, PlacementAndBarStateSurviveARestart)
{
    ASSERT_TRUE(StartApp({}));
    ASSERT_TRUE(PumpUntil([this] { return Frame().IsShown(); }));
    const wxRect placed(100, 80, 640, 480);
    Frame().SetSize(placed);
    ASSERT_TRUE(PumpUntil([&] { return Frame().GetRect() == placed; }, 5s));
    Command(ID_VIEW_TOOLBAR);
    PumpFor(100ms);
    EXPECT_FALSE(BarShown("Standard"));
    Frame().DoMenuUpdates();
    EXPECT_FALSE(Frame().GetMenuBar()->IsChecked(ID_VIEW_TOOLBAR));

    ASSERT_TRUE(Frame().Close());
    ASSERT_TRUE(PumpUntil([this] { return App().GetMainFrame() == nullptr; }, 5s));
    App().ExitInstance();

    // The next start of the same application object.
    ASSERT_TRUE(App().InitInstance());
    ASSERT_TRUE(PumpUntil([this] { return Frame().IsShown(); }));
    EXPECT_TRUE(PumpUntil([&] { return Frame().GetRect() == placed; }, 5s)) << "at " << Frame().GetRect().x << ","
                                                                            << Frame().GetRect().y << " size "
                                                                            << Frame().GetRect().width << "x"
                                                                            << Frame().GetRect().height;
    EXPECT_FALSE(BarShown("Standard"));
    EXPECT_FALSE(BarShown("Controls"));
    Frame().DoMenuUpdates();
    EXPECT_FALSE(Frame().GetMenuBar()->IsChecked(ID_VIEW_TOOLBAR));
}

// A damaged toolbar layout (a key the bar manager does not know, which it meets with an assertion that stops the
// program) is put aside for the default layout: the console starts with its Standard bar shown.
TEST_F(CMainFrameTest, ADamagedToolbarLayoutStartsWithTheDefault)
{
    ASSERT_TRUE(StartApp({}));
    ASSERT_TRUE(PumpUntil([this] { return Frame().IsShown(); }));
    ASSERT_TRUE(Frame().Close());
    ASSERT_TRUE(PumpUntil([this] { return App().GetMainFrame() == nullptr; }, 5s));
    App().ExitInstance();
    for (const char* damaged : {"layout2|name=Standard;caption=Standard;bogus=1;state=0|", "layout2|caption=x;y|"}) {
        SCOPED_TRACE(damaged);
        NRegistryKey(CMainFrame::kSection).SetString(CMainFrame::kBarStateValue, damaged);
        ASSERT_TRUE(App().InitInstance());
        ASSERT_TRUE(PumpUntil([this] { return Frame().IsShown(); }));
        EXPECT_TRUE(BarShown("Standard"));
        EXPECT_FALSE(BarShown("Controls"));
        ASSERT_TRUE(Frame().Close());
        ASSERT_TRUE(PumpUntil([this] { return App().GetMainFrame() == nullptr; }, 5s));
        App().ExitInstance();
    }
    ASSERT_TRUE(App().InitInstance());
}

TEST_F(CMainFrameTest, SilentStartKeepsTheWindowHiddenAndConnectsNothing)
{
    ASSERT_TRUE(StartApp({"-SILENT"}));
    PumpFor(1500ms);
    EXPECT_FALSE(Frame().IsShown());
    NControllerDirectory& directory = App().GetDirectory();
    NRealKelvane* controller = directory.FindReal("");
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(directory.Stations().IsEnabled(controller));
    EXPECT_FALSE(directory.IsConnected(*controller));
    EXPECT_FALSE(MenuEnabled(ID_LOAD_CONFIGURATION));
}

TEST_F(CMainFrameTest, AJobEndedByALostLinkIsLetGoOfWhenTheMainWindowGetsTheNotice)
{
    // Not connected: the job's announcements go nowhere and nothing pulls the job.
    ASSERT_TRUE(StartApp({"-SILENT"}));
    NRealKelvane* controller = App().GetDirectory().FindReal("");
    ASSERT_NE(controller, nullptr);
    const std::shared_ptr<PJobInTransit> jobSide = PJobInTransit::Of(*controller);
    ASSERT_NE(jobSide, nullptr);
    auto job = std::make_shared<NJobText>(JobKind::GMCode);
    const std::string path = std::string(std::getenv("CNCSUITE_HOME")) + "/plyta.ngm";
    std::ofstream(path) << "G00 X1\n";   // a job of no bytes would be refused before it is sent
    ASSERT_TRUE(job->ReadFile(path));
    const std::string written = "P\xC5\x82yta \xC5\x82uk \xCE\xA9.ngm";   // Płyta łuk Ω.ngm
    job->SetShownTitle(written);
    job->TakeTitleNotice();   // the user was told of its Windows-1252 form before
    jobSide->StartJob(job, false);
    ASSERT_EQ(job->GetDownloadState(), kJobDownloading);

    jobSide->EndAsAborted();   // what the comms thread does when the link goes
    EXPECT_EQ(job->GetDownloadState(), kJobDownloading);
    EXPECT_TRUE(PumpUntil([&] { return job->GetDownloadState() == kJobDownloadAborted; }));
    EXPECT_EQ(job->GetController(), nullptr);
    EXPECT_FALSE(jobSide->GetProgress().inTransit);
    // The status bar names the job as the user wrote it.
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0).utf8_string(), PStatusLine::CutOffText(written, "Kelvane00"));
}

TEST_F(CMainFrameTest, OptionsTakesTheLockToolAndPathListsOutAndBack)
{
    ASSERT_TRUE(StartApp({}));
    auto owned = std::make_unique<FakePanelManager>();
    FakePanelManager& panels = *owned;
    panels.user = "bob";
    panels.lockTool = true;
    Frame().SetPanelManager(std::move(owned));
    PPathStore::ReplaceLists("bob", "Dialog Paths", {"Tool Change Dialog"}, {"/p/tool.pdk"});
    const int timeUnit = NUnitTable::Instance().GroupPreferredUnit(7);

    wxTimer timer;
    const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
    bool driven = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<NPreferencesDlg*>(window);
            if (!dialog || !dialog->IsModal())
                continue;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the Options sheet was still open";
                dialog->EndModal(wxID_CANCEL);
                return;
            }
            timer.Stop();
            driven = true;
            EXPECT_EQ(dialog->GetTitle(), "Options");
            EXPECT_TRUE(dialog->GetLockTool());
            dialog->GetBookCtrl()->SetSelection(NPreferencesDlg::kDialogPaths);
            EXPECT_EQ(dialog->GetDialogPathsPage().GetRowList()->GetCount(), 1u);
            dialog->SetLockTool(false);
            NUnitPreferenceDlg& units = dialog->GetUnitsPage();
            units.GetTypeList()->SetSelection(4);
            wxCommandEvent group(wxEVT_LISTBOX, NUnitPreferenceDlg::kTypeList);
            group.SetInt(4);
            units.GetTypeList()->ProcessWindowEvent(group);
            units.GetUnitList()->SetSelection(2);
            wxCommandEvent unit(wxEVT_LISTBOX, NUnitPreferenceDlg::kUnitList);
            unit.SetInt(2);
            units.GetUnitList()->ProcessWindowEvent(unit);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        }
    });
    timer.Start(10);
    EXPECT_TRUE(MenuEnabled(ID_OPTIONS));
    Command(ID_OPTIONS);
    timer.Stop();
    NUnitTable::Instance().SetGroupPreferredUnit(7, timeUnit);
    EXPECT_TRUE(driven);
    EXPECT_FALSE(panels.lockTool);
    EXPECT_EQ(panels.refreshes, 1);
    std::vector<std::string> names;
    std::vector<std::string> paths;
    PPathStore::CopyListsOut("bob", "Dialog Paths", names, paths);
    EXPECT_EQ(names, std::vector<std::string>{"Tool Change Dialog"});
    EXPECT_EQ(paths, std::vector<std::string>{"/p/tool.pdk"});
}

// Log On and Edit Users of the console's own panel manager run the user dialogs over the profile.
TEST_F(CMainFrameTest, LogOnAndEditUsersRunTheUserDialogs)
{
    ASSERT_TRUE(StartApp({}));
    wxActivateEvent activate(wxEVT_ACTIVATE, true);
    Frame().GetEventHandler()->ProcessEvent(activate);  // the first activation: a fresh profile logs nobody on
    std::vector<wxString> listed;
    std::vector<wxString> edited;
    wxTimer timer;
    const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsModal())
                continue;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the dialog was still open";
                dialog->EndModal(wxID_CANCEL);
                return;
            }
            wxListBox* users = nullptr;
            std::vector<wxString>* rows = nullptr;
            if (auto* select = dynamic_cast<NUserSelectDialog*>(dialog)) {
                users = select->GetUserList();
                rows = &listed;
            } else if (auto* edit = dynamic_cast<NUserEditDialog*>(dialog)) {
                users = edit->GetUserList();
                rows = &edited;
            } else {
                continue;
            }
            const wxArrayString strings = users->GetStrings();
            rows->assign(strings.begin(), strings.end());
            users->SetSelection(0);
            wxCommandEvent chosen(wxEVT_LISTBOX_DCLICK, users->GetId());
            chosen.SetInt(0);
            users->ProcessWindowEvent(chosen);
            if (dialog->IsModal())
                dialog->EndModal(wxID_OK);  // Close
            return;
        }
    });
    timer.Start(10);
    Command(ID_USER_LOG_ON);
    EXPECT_EQ(listed, std::vector<wxString>{"Default User"});
    EXPECT_TRUE(PumpUntil([&] { return Frame().GetStatusBar()->GetStatusText(1) == "Default User"; }));
    Command(ID_USER_EDIT);
    timer.Stop();
    EXPECT_EQ(edited, std::vector<wxString>{"Default User"});
}

}  // namespace
}  // namespace ZEL
