// PathScope's main window with the application in the test process: start-up with a job, the source view's
// bytes, the preview read back, the bars, the commands of the frame, editing and closing.

#include "PathScopeAppFixture.h"

#include "CPreviewReBar.h"
#include "CProxRestartDlg.h"
#include "MachineLoad.h"
#include "OpenHandOver.h"
#include "SetupDesk.h"
#include "WindowManagerClose.h"

#include <gtk/gtk.h>
#include <wx/aui/auibar.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/spinbutt.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace {

using namespace pathscope_ids;

const std::string kSheet1 = "M90\r\nG01 X1 Y1 F10\r\nM02\r\n";
const std::string kSheet2 = "M90\r\nG01 X2 Y2 F10\r\nG01 X3 Y2\r\nM02\r\n";
// Errors on lines 3 and 7.
constexpr const char* kBadJob =
    "M90\r\nG00 X0 Y0\r\nG01 X1 Q2\r\nG01 X2 Y2\r\nG00 X0\r\nG01 X3\r\nG01 x1\r\nM02\r\n";

// The URI a desktop gives for a local file: every byte but the unreserved ones and "/" escaped.
std::string FileUri(const std::string& path)
{
    std::string uri = "file://";
    for (const unsigned char byte : path) {
        if (std::isalnum(byte) || std::strchr("/-._~", byte) != nullptr)
            uri += static_cast<char>(byte);
        else
            uri += {'%', "0123456789ABCDEF"[byte >> 4], "0123456789ABCDEF"[byte & 0xF]};
    }
    return uri;
}

// Hands a window's drop target a list of files as GTK delivers a drop: a selection of the type "text/uri-list"
// holding the desktop's bytes, here fetched from a selection the test owns. False when the window takes no drop.
bool DropOn(wxWindow& window, const std::string& uriList)
{
    wxDropTarget* target = window.GetDropTarget();
    if (target == nullptr)
        return false;
    GtkClipboard* selection = gtk_clipboard_get(gdk_atom_intern_static_string("CNCSUITE_TEST_DROP"));
    GtkTargetEntry entry{const_cast<gchar*>("text/uri-list"), 0, 0};
    std::string offered = uriList;
    gtk_clipboard_set_with_data(
        selection, &entry, 1,
        [](GtkClipboard*, GtkSelectionData* data, guint, gpointer list) {
            const auto* bytes = static_cast<const std::string*>(list);
            gtk_selection_data_set(data, gdk_atom_intern_static_string("text/uri-list"), 8,
                                   reinterpret_cast<const guchar*>(bytes->data()), static_cast<gint>(bytes->size()));
        },
        nullptr, &offered);
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(selection, gdk_atom_intern_static_string("text/uri-list"));
    gtk_clipboard_clear(selection);
    if (data == nullptr)
        return false;
    target->GTKSetDragData(data);
    target->OnData(10, 10, wxDragCopy);
    target->GTKSetDragData(nullptr);
    gtk_selection_data_free(data);
    return true;
}

// The threads of this process.
int ThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// A step of a spin control as the toolkit takes a click on its "+" or "-": the control's own value changes and the
// toolkit raises its change, which wx turns into the spin's event.
void SpinStep(wxSpinButton& spin, bool up)
{
    gtk_spin_button_spin(GTK_SPIN_BUTTON(spin.GetHandle()), up ? GTK_SPIN_STEP_FORWARD : GTK_SPIN_STEP_BACKWARD, 1);
}

class MainFrameGuiTest : public PathScopeAppFixture {
protected:
    bool StartWith(const std::string& text, std::vector<std::string> switches = {}, const std::string& name = "job.nc")
    {
        jobPath = WriteJob(name, text);
        switches.push_back(jobPath);
        return StartApp(switches) && WaitForJob();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : prompt.Shown())
            texts.push_back(shown.text);
        return texts;
    }
    // A click in the render view at a world point.
    void ClickAt(double x, double y)
    {
        const auto at = Render().OpenGL().GetWorldPointWindowCoordinates(x, y, 0);
        ASSERT_TRUE(at);
        const wxPoint client(int(std::lround(at->x)), Render().OpenGL().WindowHeight() - int(std::lround(at->y)));
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(client);
            event.SetLeftDown(type == wxEVT_LEFT_DOWN);
            event.SetEventObject(&Render());
            Render().GetEventHandler()->ProcessEvent(event);
        }
    }
    // The point of the error list where a row's text begins.
    wxPoint RowPoint(int row)
    {
        wxTextCtrl& list = Frame().ErrorList();
        const wxPoint at = list.PositionToCoords(list.XYToPosition(0, row));
        return {at.x + 2, at.y + 3};
    }

    // Whether the window, after the read is over, paints of its own accord (no repaint asked for by the test) a
    // frame that shows the job at the world point: what a user sees after a load.
    bool ShowsJobAt(double x, double y, int paintedBefore)
    {
        return loop->PumpUntil([&] {
            return !App().State().rendering.load() && !Frame().Core().ReadBusy() && Render().ListsBuilt() &&
                   Render().FramesPainted() > paintedBefore && ColourNear(Render().LastFrame(), x, y, kCutSeen);
        });
    }

    std::string jobPath;
};

TEST_F(MainFrameGuiTest, StartsWithTheJobOfTheCommandLine)
{
    // A lone CR stays as it is.
    const std::string text = std::string(kJob) + "(note)\rM02\r\n";
    ASSERT_TRUE(StartWith(text, {"-E"}));

    EXPECT_EQ(Source().Text().substr(0, text.size()), text);
    EXPECT_FALSE(Source().GetReadOnly()) << "editing is allowed";
    EXPECT_FALSE(Source().IsModified());
    EXPECT_TRUE(ColourNear(Paint(), 50, 10, kCutSeen)) << "the cut along y = 10";
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(2).utf8_string(), projectFile);
    EXPECT_EQ(Frame().GetTitle(), "job.nc - PathScope");
    EXPECT_FALSE(Frame().Progress().IsShown()) << "the gauge goes with the read";
    EXPECT_FALSE(Frame().ReBar().ErrorBandShown());
    Screenshot(Frame(), "main-window-job.png");
}

TEST_F(MainFrameGuiTest, EveryLoadShowsTheJobWithoutARepaintAskedFor)
{
    jobPath = WriteJob("job.nc", kJob);
    ASSERT_TRUE(StartApp({jobPath}));
    EXPECT_TRUE(ShowsJobAt(50, 10, 0)) << "a start with a job";

    int painted = Render().FramesPainted();
    Frame().RunCommand(kReload);
    EXPECT_TRUE(ShowsJobAt(50, 10, painted)) << "File > Reload";

    // Ten times the size: the old camera would not show it, the load fits the view to it.
    const std::string larger = WriteJob("larger.nc", "M90\r\nG01 X0 Y50 F10\r\nG00 X100 Y100\r\nG01 X900 Y100\r\nM02\r\n");
    painted = Render().FramesPainted();
    std::atomic<int> handled{-1};
    std::thread secondStart([&] {
        CAppProfile profile = pathscope_profile::MakeProfile();
        handled = HandOverToRunningInstances(profile, larger);
    });
    EXPECT_TRUE(ShowsJobAt(500, 100, painted)) << "a job handed over by a second start";
    loop->PumpUntil([&] { return handled >= 0; });
    secondStart.join();
    EXPECT_EQ(handled, 1);

    painted = Render().FramesPainted();
    ASSERT_TRUE(App().OpenDocumentFile(jobPath));
    EXPECT_TRUE(ShowsJobAt(50, 10, painted)) << "an open";
}

TEST_F(MainFrameGuiTest, WithoutEditingTheSourceIsReadOnlyAndSaveIsOff)
{
    ASSERT_TRUE(StartWith(kJob));
    EXPECT_TRUE(Source().GetReadOnly());
    Source().SelectRange(0, 3);
    Source().Cut();
    EXPECT_EQ(Source().Text(), kJob) << "a cut in a read-only view does nothing";
    EXPECT_FALSE(Frame().IsCommandEnabled(kSave));
    EXPECT_FALSE(Frame().IsCommandEnabled(kSaveAs));
}

TEST_F(MainFrameGuiTest, AHandOverDuringAReadIsRefusedWithTheReason)
{
    ASSERT_TRUE(StartWith(kJob));
    const std::string other = WriteJob("other.nc", kSheet1);
    App().State().rendering = true;  // a read under way
    std::vector<std::string> refusals;
    std::atomic<int> handled{-1};
    std::thread secondStart([&] {
        CAppProfile profile = pathscope_profile::MakeProfile();
        handled = HandOverToRunningInstances(profile, other, std::chrono::seconds(60), &refusals);
    });
    EXPECT_TRUE(loop->PumpUntil([&] { return handled >= 0; }));
    secondStart.join();
    App().State().rendering = false;
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(refusals, std::vector<std::string>{kStillReadingMessage});
    EXPECT_TRUE(loop->PumpUntil([&] { return !Messages().empty(); }));
    EXPECT_EQ(Messages(), std::vector<std::string>{kStillReadingMessage}) << "the window says it too";
    EXPECT_EQ(App().State().jobPath, jobPath) << "and keeps its job";
}

TEST_F(MainFrameGuiTest, AHandedOverJobThatCannotBeReadIsRefusedBeforeTheWindowSaysSo)
{
    ASSERT_TRUE(StartWith(kJob));
    const std::string missing = (std::filesystem::path(jobPath).parent_path() / "missing.nc").string();
    std::vector<std::string> refusals;
    std::atomic<int> handled{-1};
    std::thread secondStart([&] {
        CAppProfile profile = pathscope_profile::MakeProfile();
        handled = HandOverToRunningInstances(profile, missing, std::chrono::seconds(20), &refusals);
    });
    EXPECT_TRUE(loop->PumpUntil([&] { return handled >= 0; }));
    secondStart.join();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(refusals,
              std::vector<std::string>{"the running PathScope cannot open the job (No such file or directory)"});
    EXPECT_TRUE(loop->PumpUntil([&] { return !Messages().empty(); }));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot open " + missing + ": No such file or directory"});
    EXPECT_EQ(App().State().jobPath, jobPath) << "the window keeps its job";
}

TEST_F(MainFrameGuiTest, AHandOverDuringAModalBoxOpensOnceTheBoxIsClosed)
{
    ASSERT_TRUE(StartWith(kJob));
    const std::string other = WriteJob("other.nc", kSheet1);
    std::atomic<int> handled{-1};
    std::thread secondStart;
    std::string jobWhileShown;
    wxDialog box(&Frame(), wxID_ANY, "Save Changes?");
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!box.IsModal())
            return;
        if (!secondStart.joinable())
            secondStart = std::thread([&] {
                CAppProfile profile = pathscope_profile::MakeProfile();
                handled = HandOverToRunningInstances(profile, other, std::chrono::seconds(60));
            });
        if (handled >= 0) {
            jobWhileShown = App().State().jobPath;
            box.EndModal(wxID_CANCEL);
        }
    });
    timer.Start(20);
    box.ShowModal();
    timer.Stop();
    if (secondStart.joinable())
        secondStart.join();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(jobWhileShown, jobPath) << "nothing opens under the box";
    EXPECT_TRUE(loop->PumpUntil([&] { return App().State().jobPath == other; })) << "the job opens after it";
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(Source().Text(), kSheet1);
}

// A prompt whose "Save Changes?" stands as a modal box, as the desktop's does, with its answer from the script:
// `whileAsked` runs once the first box is up, and each box is answered once `answerWhen` holds.
class CloseQuestionPrompt : public platform::IPrompt {
public:
    CloseQuestionPrompt(platform::ScriptedPrompt& answers, std::function<void()> whileAsked,
                        std::function<bool()> answerWhen)
        : m_answers(answers), m_whileAsked(std::move(whileAsked)), m_answerWhen(std::move(answerWhen))
    {
    }
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override
    {
        const int answer = m_answers.MessageBox(text, caption, style);
        if (text != "Save Changes?")
            return answer;
        wxDialog box(wxTheApp->GetTopWindow(), wxID_ANY, "Save Changes?");
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!box.IsModal())
                return;
            if (!m_asked) {
                m_asked = true;
                m_whileAsked();
            }
            if (m_answerWhen())
                box.EndModal(wxID_OK);
        });
        timer.Start(20);
        box.ShowModal();
        timer.Stop();
        ++m_answered;
        return answer;
    }
    int Answered() const { return m_answered; }

private:
    platform::ScriptedPrompt& m_answers;
    std::function<void()> m_whileAsked;
    std::function<bool()> m_answerWhen;
    bool m_asked = false;
    int m_answered = 0;
};

// The second start's own limit: long enough for any answer that does not wait for the user.
constexpr std::chrono::seconds kSecondStartWait{20};

// A second start while the close asks "Save Changes?" about edits: the close is answered `answer` once the
// hand-over waits for it. The second start's thread is joined once it has its answer.
class CloseWithHandOverTest : public MainFrameGuiTest {
protected:
    void StartEditedAndHandOverDuringTheClose()
    {
        other = WriteJob("other.nc", kSheet1);
        beforeInit = [this](CPathScopeApp& app) { app.SetPromptForTests(&closePrompt); };
        ASSERT_TRUE(StartWith(kJob, {"-E"}));
        Source().DocumentEnd();
        Source().AddText("G00 X0\r\n");
    }
    void WaitForTheSecondStart()
    {
        EXPECT_TRUE(loop->PumpUntil([&] { return handled >= 0; }));
        if (secondStart.joinable())
            secondStart.join();
    }
    void ExpectRefusedAfterTheClose()
    {
        WaitForTheSecondStart();
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(refusals, std::vector<std::string>{kClosingMessage}) << "the truth, not a read under way";
        EXPECT_TRUE(loop->PumpUntil([&] { return App().Frame() == nullptr; })) << "the window goes";
        EXPECT_EQ(Messages(), std::vector<std::string>{"Save Changes?"}) << "no second box without a window";
    }
    void TearDown() override
    {
        if (secondStart.joinable())
            secondStart.join();
        MainFrameGuiTest::TearDown();
    }

    std::string other;
    std::atomic<int> handled{-1};
    std::vector<std::string> refusals;
    std::thread secondStart;
    bool handOverWhileAsked = true;  // the second start comes while the first question stands
    CloseQuestionPrompt closePrompt{
        prompt,
        [this] {
            if (!handOverWhileAsked)
                return;
            secondStart = std::thread([this] {
                CAppProfile profile = pathscope_profile::MakeProfile();
                handled = HandOverToRunningInstances(profile, other, kSecondStartWait, &refusals);
            });
        },
        // Once the hand-over waits for the answer, or has had one of its own.
        [this] { return App().HeldOpenRequests() > 0 || handled >= 0; }};
};

TEST_F(CloseWithHandOverTest, CancelledTheWindowStaysAndTheJobOpens)
{
    StartEditedAndHandOverDuringTheClose();
    prompt.Script(platform::IDCANCEL);
    prompt.Script(platform::IDNO);  // the open's own question about the edits
    EXPECT_FALSE(Frame().Close());
    WaitForTheSecondStart();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(refusals.empty()) << refusals.front();
    EXPECT_TRUE(loop->PumpUntil([&] { return App().State().jobPath == other; })) << "the job opens after the answer";
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(Source().Text(), kSheet1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Save Changes?", "Save Changes?"}));
}

// A second start hands its job to a window with edits: it has its answer (taken) while the window still asks
// "Save Changes?" about them, whatever the user then answers; No opens the job, Yes saves the edits first, Cancel
// keeps the window's job and its edits.
class HandOverToEditsTest : public CloseWithHandOverTest, public ::testing::WithParamInterface<int> {};

TEST_P(HandOverToEditsTest, TheSecondStartIsAnsweredBeforeTheQuestion)
{
    const int answer = GetParam();
    handOverWhileAsked = false;
    other = WriteJob("other.nc", kSheet1);
    beforeInit = [this](CPathScopeApp& app) { app.SetPromptForTests(&closePrompt); };
    ASSERT_TRUE(StartWith(kJob, {"-E"}));
    Source().DocumentEnd();
    Source().AddText("G00 X0\r\n");
    prompt.Script(answer);
    secondStart = std::thread([this] {
        CAppProfile profile = pathscope_profile::MakeProfile();
        handled = HandOverToRunningInstances(profile, other, kSecondStartWait, &refusals);
    });
    // The box is answered only once the second start has its answer: without it first, the second start waits
    // for the box until its own limit, and hears nothing.
    EXPECT_TRUE(loop->PumpUntil([&] { return !Messages().empty(); })) << "the open asks about the edits";
    WaitForTheSecondStart();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(refusals.empty()) << refusals.front();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Save Changes?"});
    const std::string edited = std::string(kJob) + "G00 X0\r\n";
    if (answer == platform::IDCANCEL) {
        EXPECT_TRUE(loop->PumpUntil([&] { return closePrompt.Answered() == 1; }));
        EXPECT_EQ(App().State().jobPath, jobPath) << "the window keeps its job";
        EXPECT_EQ(Source().Text(), edited) << "and its edits";
        return;
    }
    EXPECT_TRUE(loop->PumpUntil([&] { return App().State().jobPath == other; })) << "the job opens after the answer";
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(Source().Text(), kSheet1);
    EXPECT_EQ(ReadBytes(jobPath), answer == platform::IDYES ? edited : std::string(kJob));
}

INSTANTIATE_TEST_SUITE_P(Answers, HandOverToEditsTest,
                         ::testing::Values(platform::IDNO, platform::IDYES, platform::IDCANCEL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == platform::IDNO    ? std::string("No")
                                    : info.param == platform::IDYES ? std::string("Yes")
                                                                    : std::string("Cancel");
                         });

// No and Yes close the window: the second start is refused with the reason, and nothing more is asked.
TEST_F(CloseWithHandOverTest, AnsweredNoTheSecondStartIsRefused)
{
    StartEditedAndHandOverDuringTheClose();
    prompt.Script(platform::IDNO);
    EXPECT_TRUE(Frame().Close());
    ExpectRefusedAfterTheClose();
    EXPECT_EQ(ReadBytes(jobPath), kJob);
}

TEST_F(CloseWithHandOverTest, AnsweredYesTheEditsAreSavedAndTheSecondStartIsRefused)
{
    StartEditedAndHandOverDuringTheClose();
    prompt.Script(platform::IDYES);
    EXPECT_TRUE(Frame().Close());
    ExpectRefusedAfterTheClose();
    EXPECT_EQ(ReadBytes(jobPath), std::string(kJob) + "G00 X0\r\n");
}

TEST_F(MainFrameGuiTest, MenusCarryTheCommandTableKeys)
{
    ASSERT_TRUE(StartApp({}));
    struct Key {
        int id;
        int flags;
        int code;
    };
    const Key keys[] = {
        {wxID_OPEN, wxACCEL_CTRL, 'O'},  {kReload, wxACCEL_CTRL, 'L'},   {kZoom, wxACCEL_CTRL, 'M'},
        {kPan, wxACCEL_CTRL, 'P'},       {kRotate, wxACCEL_CTRL, 'T'},   {kZView, wxACCEL_CTRL, 'R'},
        {kPrevious, wxACCEL_CTRL, 'Z'},  {kStepMode, wxACCEL_CTRL, 'S'}, {kProperties, wxACCEL_ALT, WXK_RETURN},
    };
    for (const Key& key : keys) {
        wxMenuItem* item = Frame().GetMenuBar()->FindItem(key.id);
        ASSERT_NE(item, nullptr) << key.id;
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        ASSERT_TRUE(accel) << item->GetItemLabel();
        EXPECT_EQ(accel->GetFlags(), key.flags) << item->GetItemLabel();
        EXPECT_EQ(accel->GetKeyCode(), key.code) << item->GetItemLabel();
    }
    EXPECT_EQ(Frame().GetMenuBar()->FindItem(kStepMode)->GetHelp(), "Enter/Exit step mode");
    // Without a job only Print... and the printer's set-up are offered; help has no files.
    for (int id : {kPrintPreview, kPrintView, kProperties, int(wxID_HELP_CONTENTS), int(wxID_CONTEXT_HELP)})
        EXPECT_FALSE(Frame().IsCommandEnabled(id)) << id;
    EXPECT_TRUE(Frame().IsCommandEnabled(kPrint));
    EXPECT_TRUE(Frame().IsCommandEnabled(wxID_PRINT_SETUP));
    EXPECT_TRUE(Frame().IsCommandChecked(kZoom)) << "zoom mode at start";
    EXPECT_FALSE(Frame().IsCommandEnabled(kZoom)) << "no job yet";
}

TEST_F(MainFrameGuiTest, TheWindowsKeysReachItWhileTheSourceViewHasTheFocus)
{
    ASSERT_TRUE(StartWith(kSheet1, {"-E"}));
    ASSERT_TRUE(loop->PumpUntil([&] { return Frame().IsShownOnScreen(); }));
    // Without a window manager the keyboard goes to the window under the pointer.
    wxUIActionSimulator keyboard;
    keyboard.MouseMove(Source().GetScreenPosition() + wxPoint(20, 20));
    Source().SetFocus();
    Source().GotoLine(1);
    ASSERT_TRUE(loop->PumpUntil([&] { return Source().HasFocus(); }));

    // Reload reads the job changed on disk; the source view keeps every line meanwhile.
    WriteJob("job.nc", kSheet2);
    keyboard.Char('l', wxMOD_CONTROL);
    EXPECT_TRUE(loop->PumpUntil([&] { return Source().Text() == kSheet2 && !Frame().Core().ReadBusy(); }))
        << Source().Text();

    EXPECT_FALSE(Frame().IsCommandChecked(kRotate));
    Source().SetFocus();
    keyboard.Char('t', wxMOD_CONTROL);
    EXPECT_TRUE(loop->PumpUntil([&] { return Frame().IsCommandChecked(kRotate); }));
    EXPECT_EQ(Source().Text(), kSheet2) << "no lines swapped";
    EXPECT_FALSE(Source().IsModified());
}

TEST_F(MainFrameGuiTest, InteractionModesAndViews)
{
    ASSERT_TRUE(StartWith(kJob));
    EXPECT_TRUE(Frame().IsCommandEnabled(kZoom));
    Frame().RunCommand(kPan);
    EXPECT_TRUE(Frame().IsCommandChecked(kPan));
    EXPECT_FALSE(Frame().IsCommandChecked(kZoom));
    EXPECT_EQ(Render().GetInteractionMode(), 2);
    Frame().RunCommand(kDistance);
    Frame().RunCommand(kBreakpoint);
    EXPECT_EQ(Render().GetInteractionMode(), COpenGLHostView::kPickMode);
    EXPECT_TRUE(Frame().IsCommandChecked(kBreakpoint));
    Frame().RunCommand(kBreakpoint);
    EXPECT_EQ(Render().GetInteractionMode(), COpenGLHostView::kDistanceMode) << "back to distance mode";
    EXPECT_TRUE(Frame().IsCommandChecked(kDistance));

    const auto sameX = [this] {
        const auto a = Render().OpenGL().GetWorldPointWindowCoordinates(50, 10, 0);
        const auto b = Render().OpenGL().GetWorldPointWindowCoordinates(10, 10, 0);
        return a && b && std::abs(a->x - b->x) < 1;
    };
    EXPECT_FALSE(Frame().IsCommandEnabled(kPrevious)) << "no saved view";
    Frame().RunCommand(kXView);
    EXPECT_TRUE(sameX()) << "the X view looks along X";
    Frame().RunCommand(kPrevious);  // only beeps
    EXPECT_TRUE(sameX());
    Frame().RunCommand(kZView);
    EXPECT_FALSE(sameX());

    // A press in zoom mode keeps the view it started from.
    Frame().RunCommand(kZoom);
    ClickAt(50, 30);
    EXPECT_TRUE(Frame().IsCommandEnabled(kPrevious));
    Frame().RunCommand(kXView);
    Frame().RunCommand(kPrevious);
    EXPECT_FALSE(sameX()) << "the Z view is back";
}

TEST_F(MainFrameGuiTest, SheetFieldOnATwoSheetJob)
{
    ASSERT_TRUE(StartWith(kSheet1 + kSheet2));
    EXPECT_EQ(Source().Text(), kSheet1);
    EXPECT_EQ(Frame().SheetFieldControl().GetValue(), "1");
    wxWindow* count = Frame().FindWindow(kSheetCount);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetLabel(), "of 2");

    for (const char* invalid : {"0", "3"}) {
        Frame().SetSheetField(invalid);
        EXPECT_EQ(Frame().SheetFieldControl().GetValue(), "1") << invalid;
        EXPECT_FALSE(Frame().Core().ReadBusy()) << "no read for " << invalid;
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid sheet number!", "Invalid sheet number!"}));

    Frame().SetSheetField("2");
    ASSERT_TRUE(loop->PumpUntil([&] { return Source().Text() == kSheet2 && !Frame().Core().ReadBusy(); }));
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(App().State().currentSheet, 2);
    EXPECT_EQ(count->GetLabel(), "of 2");
    EXPECT_TRUE(ColourNear(Paint(), 2.5, 2, kCutSeen)) << "sheet 2's cut";
}

TEST_F(MainFrameGuiTest, EveryChangeOfSheetReadsOnceOnOneReadingThread)
{
    const auto sheet = [](int n) {
        return "M90\r\nG01 X" + std::to_string(n) + " Y" + std::to_string(n) + " F10\r\nM02\r\n";
    };
    std::string job;
    for (int n = 1; n <= 6; ++n)
        job += sheet(n);
    ASSERT_TRUE(StartWith(job));
    auto* spin = dynamic_cast<wxSpinButton*>(Frame().FindWindow(kSheetSpin));
    ASSERT_NE(spin, nullptr);
    wxTextCtrl& field = Frame().SheetFieldControl();
    const int threads = ThreadCount();
    const auto shows = [&](int n) {
        return loop->PumpUntil([&] { return Source().Text() == sheet(n) && !Frame().Core().ReadBusy(); }) &&
               WaitForJob();
    };

    // One click on "+": one read of sheet 2, and nothing after it.
    int reads = Frame().Core().ReadsAsked();
    SpinStep(*spin, true);
    EXPECT_EQ(field.GetValue(), "2");
    ASSERT_TRUE(shows(2));
    EXPECT_EQ(Frame().Core().ReadsAsked(), reads + 1);
    EXPECT_EQ(spin->GetValue(), 2);
    EXPECT_EQ(App().State().currentSheet, 2);

    // A burst of clicks: each asks for a read that replaces the one before, on the one reading thread.
    reads = Frame().Core().ReadsAsked();
    int most = ThreadCount();
    for (int click = 0; click < 3; ++click) {
        SpinStep(*spin, true);
        most = std::max(most, ThreadCount());
    }
    EXPECT_EQ(field.GetValue(), "5");
    EXPECT_LE(most, threads + 1);
    ASSERT_TRUE(shows(5));
    EXPECT_EQ(Frame().Core().ReadsAsked(), reads + 3);
    EXPECT_EQ(App().State().currentSheet, 5);

    // "-" steps back from the field's number, and typing moves the spin along, so its arrows follow the field.
    reads = Frame().Core().ReadsAsked();
    SpinStep(*spin, false);
    EXPECT_EQ(field.GetValue(), "4");
    ASSERT_TRUE(shows(4));
    Frame().SetSheetField("1");
    ASSERT_TRUE(shows(1));
    EXPECT_EQ(spin->GetValue(), 1);
    Frame().SetSheetField("3");
    ASSERT_TRUE(shows(3));
    EXPECT_EQ(spin->GetValue(), 3);
    EXPECT_EQ(Frame().Core().ReadsAsked(), reads + 3);
    EXPECT_TRUE(loop->PumpUntil([&] { return ThreadCount() <= threads; })) << ThreadCount() << " threads, "
                                                                              << threads << " before";
}

// "-" on the first sheet and "+" on the last stay there: nothing is refused, nothing is read, and edits are not
// saved for it.
TEST_F(MainFrameGuiTest, TheSheetArrowsStopAtTheFirstAndTheLastSheet)
{
    const std::string sheet1 = "M90\r\nG01 X1 Y1 F10\r\nM02\r\n", sheet2 = "M90\r\nG01 X2 Y2 F10\r\nM02\r\n";
    ASSERT_TRUE(StartWith(sheet1 + sheet2, {"-E"}));
    auto* spin = dynamic_cast<wxSpinButton*>(Frame().FindWindow(kSheetSpin));
    ASSERT_NE(spin, nullptr);
    wxTextCtrl& field = Frame().SheetFieldControl();
    const auto stepStaysOn = [&](bool up, const std::string& sheet) {
        const int reads = Frame().Core().ReadsAsked();
        const std::size_t dialogs = files.requests.size(), shown = prompt.Shown().size();
        SpinStep(*spin, up);
        EXPECT_EQ(field.GetValue(), sheet);
        EXPECT_EQ(spin->GetValue(), std::stoi(sheet));
        EXPECT_EQ(App().State().currentSheet, std::stoi(sheet));
        EXPECT_EQ(Frame().Core().ReadsAsked(), reads) << "nothing read";
        EXPECT_EQ(files.requests.size(), dialogs) << "no save asked for";
        EXPECT_EQ(prompt.Shown().size(), shown) << prompt.Shown().back().text;
    };
    stepStaysOn(false, "1");
    SpinStep(*spin, true);
    ASSERT_TRUE(loop->PumpUntil([&] { return Source().Text() == sheet2 && !Frame().Core().ReadBusy(); }));
    ASSERT_TRUE(WaitForJob());
    stepStaysOn(true, "2");
    Source().DocumentEnd();
    Source().AddText("G01 X5 Y5\r\n");
    ASSERT_TRUE(Source().IsModified());
    stepStaysOn(true, "2");
    EXPECT_EQ(Source().Text(), sheet2 + "G01 X5 Y5\r\n");
}

TEST_F(MainFrameGuiTest, ASheetChosenDuringAReadReplacesThatRead)
{
    std::string text = "M90\r\n";
    for (int i = 0; i < 300'000; ++i)
        text += (i % 2 ? "G01 X" : "G01 Y") + std::to_string(i % 1000) + "\r\n";
    text += "M02\r\n";
    const std::string second = "M90\r\nG01 X2 Y2 F10\r\nM02\r\n";
    jobPath = WriteJob("long.nc", text + second);
    ASSERT_TRUE(StartApp({jobPath}));
    ASSERT_TRUE(loop->PumpUntil([&] { return App().State().rendering.load(); }));
    const int threads = ThreadCount();
    Frame().SetSheetField("2");
    EXPECT_TRUE(prompt.Shown().empty()) << prompt.Shown().front().text;
    EXPECT_LE(ThreadCount(), threads);
    ASSERT_TRUE(loop->PumpUntil([&] { return Source().Text() == second && !Frame().Core().ReadBusy(); }));
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(App().State().currentSheet, 2);
}

TEST_F(MainFrameGuiTest, SheetChangeBeforeAnyJobOnlySetsTheSheet)
{
    ASSERT_TRUE(StartApp({}));
    Frame().SetSheetField("7");
    EXPECT_EQ(App().State().currentSheet, 7);
    EXPECT_TRUE(prompt.Shown().empty());
    EXPECT_FALSE(Frame().Core().ReadBusy());
}

TEST_F(MainFrameGuiTest, DisplayBoxesWriteTheirValuesAndKeepThem)
{
    ASSERT_TRUE(StartWith(kJob));
    const CAppProfile& profile = App().Profile();
    wxCheckBox& bounds = Frame().ShowBox(IRenderViewFrame::kShowBounds);
    EXPECT_FALSE(bounds.GetValue());
    bounds.SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, IRenderViewFrame::kShowBounds);
    click.SetInt(1);
    click.SetEventObject(&bounds);
    bounds.GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(profile.GetProfileInt("", "ShowBoundingRectangle", 0), 1);

    Frame().RunCommand(kToggleSlews);  // Alt+S
    EXPECT_FALSE(Frame().ShowBox(IRenderViewFrame::kShowSlews).GetValue());
    EXPECT_EQ(profile.GetProfileInt("", "ShowSlews", 1), 0);
    Frame().RunCommand(kToggleSlews);
    EXPECT_TRUE(Frame().ShowBox(IRenderViewFrame::kShowSlews).GetValue());
    Frame().RunCommand(kToggleAxis);  // Alt+A
    EXPECT_EQ(profile.GetProfileInt("", "ShowAxis", 1), 0);

    // A new window shows the stored states.
    CMainFrame* again = new CMainFrame(CMainFrameServices{App().State(), App().Profile(), prompt, &files, {}, {}, {},
                                                          {}, {}, {}, {}});
    EXPECT_TRUE(again->ShowBox(IRenderViewFrame::kShowBounds).GetValue());
    EXPECT_TRUE(again->ShowBox(IRenderViewFrame::kShowSlews).GetValue());
    EXPECT_FALSE(again->ShowBox(IRenderViewFrame::kShowAxis).GetValue());
    EXPECT_TRUE(again->ShowBox(IRenderViewFrame::kShowCuts).GetValue());
    again->Destroy();
}

TEST_F(MainFrameGuiTest, ValidateJobListsErrorsAndADoubleClickSelectsTheLine)
{
    ASSERT_TRUE(StartWith(kBadJob));
    EXPECT_TRUE(Frame().IsCommandEnabled(kValidate));
    Frame().RunCommand(kValidate);
    EXPECT_TRUE(Frame().ReBar().ErrorBandShown());
    EXPECT_TRUE(Frame().IsCommandChecked(kValidate));
    loop->PumpFor(std::chrono::milliseconds(200));

    EXPECT_TRUE(Frame().ErrorListDoubleClick(RowPoint(1)));
    const std::string text = kBadJob;
    EXPECT_EQ(text.substr(Source().GetSelectionStart(), Source().GetSelectionEnd() - Source().GetSelectionStart()),
              "G01 x1\r\n");
    // Below the last entry, and typed keys, change nothing.
    Source().SelectRange(0, 0);
    EXPECT_FALSE(Frame().ErrorListDoubleClick(RowPoint(2)));
    EXPECT_FALSE(Frame().ErrorListDoubleClick(wxPoint(5, Frame().ErrorList().GetClientSize().y - 3)));
    EXPECT_EQ(Source().GetSelectionEnd(), 0);
    const wxString listed = Frame().ErrorList().GetValue();
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = 'x';
    key.m_uniChar = 'x';
    key.SetEventObject(&Frame().ErrorList());
    Frame().ErrorList().GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(Frame().ErrorList().GetValue(), listed);
    Screenshot(Frame(), "main-window-error-list.png");

    Frame().RunCommand(kValidate);
    EXPECT_FALSE(Frame().ReBar().ErrorBandShown());
}

TEST_F(MainFrameGuiTest, ValidateJobIsOffForHpgl)
{
    ASSERT_TRUE(StartWith("IN;PU0,0;PD10,10;PU;", {}, "job.plt"));
    EXPECT_FALSE(Frame().IsCommandEnabled(kValidate));
}

TEST_F(MainFrameGuiTest, StepModeAndTheBreakpointSearch)
{
    ASSERT_TRUE(StartWith(kJob));
    EXPECT_TRUE(Frame().IsCommandEnabled(kStepMode));
    EXPECT_FALSE(Frame().IsCommandEnabled(kSingleStep));
    Frame().RunCommand(kStepMode);  // Ctrl+S
    ASSERT_TRUE(Frame().IsCommandChecked(kStepMode));
    EXPECT_FALSE(Frame().IsCommandEnabled(kBreakpoint)) << "step mode and breakpoint mode exclude each other";
    const int first = Source().GetSelectionEnd();
    EXPECT_GT(first, 0);
    Frame().RunCommand(kSingleStep);
    EXPECT_GT(Source().GetSelectionEnd(), first);
    Screenshot(Frame(), "main-window-step-mode.png");
    Frame().RunCommand(kStepMode);
    EXPECT_FALSE(Frame().IsCommandChecked(kStepMode));
    EXPECT_EQ(Source().GetSelectionEnd(), 0);

    // A pick on the cut along y = 10, answered Yes, stops the job there.
    Render().SetProxRestartRunner([](CProxRestartDlg&) { return true; });
    Frame().RunCommand(kBreakpoint);
    EXPECT_FALSE(Frame().IsCommandEnabled(kStepMode));
    ClickAt(90, 10);
    ASSERT_TRUE(loop->PumpUntil([&] { return !foundPoints.empty(); }));
    EXPECT_NEAR(foundPoints[0].first, 90, 0.3);
    EXPECT_NEAR(foundPoints[0].second, 10, 0.3);
    EXPECT_TRUE(Frame().Core().IsStepMode()) << "Yes stops there, in step mode";
    EXPECT_FALSE(Frame().IsCommandChecked(kBreakpoint));
    const std::string stepped = Source().Text().substr(0, Source().GetSelectionEnd());
    EXPECT_NE(stepped.find("G01 X90 Y10"), std::string::npos) << stepped;
    EXPECT_EQ(stepped.find("G00 X90 Y50"), std::string::npos) << stepped;
}

TEST_F(MainFrameGuiTest, OpenProjectCancelKeepsTheProject)
{
    ASSERT_TRUE(StartWith(kJob));
    files.answers = {std::nullopt};
    Frame().RunCommand(kOpenProject);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].title, "Open Project");
    EXPECT_EQ(files.requests[0].initialPath, projectFile);
    EXPECT_EQ(App().Profile().GetProfileString("", "ProjectFile"), projectFile);
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(2).utf8_string(), projectFile);

    const std::string other = WriteJob("other.qva", "[PATHS]\r\n");
    files.answers = {other};
    Frame().RunCommand(kOpenProject);
    EXPECT_EQ(App().Profile().GetProfileString("", "ProjectFile"), other);
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(2).utf8_string(), other);
    EXPECT_FALSE(Frame().Core().ReadBusy()) << "the job is not read again";
}

TEST_F(MainFrameGuiTest, ProjectSettingsCancelledKeepsThePreviewDrawing)
{
    ASSERT_TRUE(StartWith(kJob));
    // The real project editor, cancelled as soon as its sheet is up.
    wxTimer canceller;
    int cancelled = 0;
    canceller.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                dialog->EndModal(wxID_CANCEL);
                ++cancelled;
            }
    });
    canceller.Start(100);
    editProject = [](const std::string& path) { EditProjectFile(path.c_str()); };
    SetSetupDeskPrompt(&prompt);
    Frame().RunCommand(kProjectSettings);
    SetSetupDeskPrompt(nullptr);
    canceller.Stop();
    EXPECT_EQ(editedProjects, std::vector<std::string>{projectFile});
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(ColourNear(Paint(), 50, 10, kCutSeen)) << "the preview still draws";
}

TEST_F(MainFrameGuiTest, TypedTextIsSavedByteForByte)
{
    ASSERT_TRUE(StartWith(kJob, {"-E"}));
    EXPECT_FALSE(Frame().IsCommandEnabled(kSave)) << "nothing edited";
    Source().GotoPos(static_cast<int>(std::string(kJob).find("M02")));
    Source().AddText("G01 X5 Y5\r\n");
    EXPECT_TRUE(Source().IsModified());
    EXPECT_TRUE(Frame().IsCommandEnabled(kSave));
    Frame().RunCommand(kSave);
    std::string expected = kJob;
    expected.insert(expected.find("M02"), "G01 X5 Y5\r\n");
    EXPECT_EQ(ReadBytes(jobPath), expected);
    EXPECT_FALSE(Source().IsModified());
    EXPECT_TRUE(files.requests.empty());
}

TEST_F(MainFrameGuiTest, AWindows1252CommentIsShownAndSavedAsItsBytes)
{
    // u umlaut, sharp s and the degree sign in Windows-1252, then the same comment in UTF-8.
    const std::string job = "M90\r\n(M\xFC\xDF 20\xB0)\r\n(M\xC3\xBC\xC3\x9F 20\xC2\xB0)\r\n"
                            "G01 X5 Y5 F10\r\nM02\r\n";
    ASSERT_TRUE(StartWith(job, {"-E"}));
    const wxString shown = wxString::FromUTF8("(M\xC3\xBC\xC3\x9F 20\xC2\xB0)\r\n");
    EXPECT_EQ(Source().GetLine(1), shown);
    EXPECT_EQ(Source().GetLine(2), shown);
    EXPECT_EQ(Source().Text(), job);
    // Selections in the job's bytes land on the same characters: "G01" after the two comments.
    const int g01 = static_cast<int>(job.find("G01"));
    Source().SelectRange(g01, g01 + 3);
    EXPECT_EQ(Source().GetSelectedText(), "G01");
    EXPECT_EQ(Source().LineFromPosition(g01), 3);

    // Lines typed at the Windows-1252 comment take its code page, lines typed at a UTF-8 line UTF-8; the comments
    // keep their bytes.
    Source().GotoPos(Source().PositionFromLine(2));
    Source().AddText(wxString::FromUTF8("(\xC3\xA9t\xC3\xA9)\r\n"));
    Source().GotoPos(Source().PositionFromLine(1));
    Source().AddText(wxString::FromUTF8("(\xC3\xA9t\xC3\xA9)\r\n"));
    Frame().RunCommand(kSave);
    std::string expected = job;
    expected.insert(job.find("(M\xC3"), "(\xC3\xA9t\xC3\xA9)\r\n");
    expected.insert(job.find("(M\xFC"), "(\xE9t\xE9)\r\n");
    EXPECT_EQ(ReadBytes(jobPath), expected);
}

TEST_F(MainFrameGuiTest, EveryLineKeepsItsBytesThroughTheEditsOfOthers)
{
    // A Windows-1252 comment, a UTF-8 one and a line of every byte but the line ends, between G-code lines.
    std::string allBytes = "(";
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            allBytes.push_back(static_cast<char>(b));
    allBytes += ")\r\n";
    const std::string g90 = "G90\r\n", legacy = "(Gr\xF6\xDF" "e 3\xB0 \x80 \x81)\r\n", utf8 = "(caf\xC3\xA9 \xE2\x82\xAC)\r\n";
    const std::string job = "M90\r\n" + g90 + legacy + utf8 + allBytes + "G01 X5 Y5 F10\r\nM02\r\n";
    const auto without = [&](const std::string& line) {
        std::string text = job;
        return text.erase(text.find(line), line.size());
    };
    // The user's own keys: Home, Shift+Down, Delete on a line.
    const auto deleteLine = [&](int line) {
        Source().GotoLine(line);
        Source().LineDownExtend();
        Source().CmdKeyExecute(wxSTC_CMD_CLEAR);
    };
    // The end of a line deleted: it and the next become one.
    const auto joinLine = [&](int line) {
        Source().GotoPos(Source().GetLineEndPosition(line));
        Source().CmdKeyExecute(wxSTC_CMD_CLEAR);
    };
    std::string joined = job;
    joined.erase(joined.find(legacy) + legacy.size() - 2, 2);
    // The UTF-8 line joined to it is written in Windows-1252 with it: a line keeps one encoding.
    joined.replace(joined.find(utf8), utf8.size(), "(caf\xE9 \x80)\r\n");
    std::string split = job;
    split.insert(split.find("3\xB0"), "\r\n");

    struct Case {
        const char* edit;
        std::function<void()> apply;
        std::string saved;
    };
    const Case cases[] = {
        {"the line above the Windows-1252 line deleted", [&] { deleteLine(1); }, without(g90)},
        {"the Windows-1252 line deleted", [&] { deleteLine(2); }, without(legacy)},
        {"the UTF-8 line deleted", [&] { deleteLine(3); }, without(utf8)},
        {"the line of every byte deleted", [&] { deleteLine(4); }, without(allBytes)},
        {"the line under the line of every byte deleted", [&] { deleteLine(5); }, without("G01 X5 Y5 F10\r\n")},
        {"the Windows-1252 line joined to the UTF-8 line", [&] { joinLine(2); }, joined},
        {"the Windows-1252 line split",
         [&] {
             Source().GotoPos(Source().FindText(0, Source().GetLength(), "3"));
             Source().NewLine();
         },
         split},
        {"a deleted line brought back by undo",
         [&] {
             deleteLine(1);
             deleteLine(1);
             Source().Undo();
             Source().Undo();
         },
         job},
        {"an undone delete redone",
         [&] {
             deleteLine(2);
             deleteLine(2);
             Source().Undo();
             Source().Undo();
             Source().Redo();
         },
         without(legacy)},
        {"a join undone", [&] {
             joinLine(2);
             joinLine(1);
             Source().Undo();
             Source().Undo();
         },
         job},
    };
    ASSERT_TRUE(StartWith(kJob, {"-E"}));
    for (const Case& c : cases) {
        Source().SetText(job);
        c.apply();
        Frame().RunCommand(kSave);
        EXPECT_EQ(ReadBytes(jobPath), c.saved) << c.edit;
    }
}

TEST_F(MainFrameGuiTest, EveryByteValueComesBackFromTheSourceView)
{
    ASSERT_TRUE(StartWith(kJob, {"-E"}));
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    bytes += "\r\n" + std::string(kJob);
    Source().SetText(bytes);
    EXPECT_EQ(Source().Text(), bytes);
}

// The resident peak so far (VmHWM, kB).
long PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// The peak started afresh from what is resident now, or none where the kernel does not let it be restarted.
std::optional<long> RestartedPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    if (!clear)
        return std::nullopt;
    return PeakKilobytes();
}

// A large job's text goes into the view as bytes: the text shown and the control's storage (a byte and a style a
// character), with neither a wide copy of every character (four bytes each) on the way nor a copy kept for undo.
TEST_F(MainFrameGuiTest, ALargeJobsTextTakesNoWideCopyOnItsWayIntoTheSourceView)
{
    if (platform::kAddressSanitized)
        GTEST_SKIP() << "AddressSanitizer adds its own to each allocation";
    ASSERT_TRUE(StartWith(kJob));
    std::string text;
    while (text.size() < (std::size_t{24} << 20))
        text += "G01 X123.456 Y654.321\r\n";
    const std::optional<long> before = RestartedPeak();
    if (!before)
        GTEST_SKIP() << "the kernel keeps the resident peak from the start";
    Source().SetText(text);
    const double grown = (PeakKilobytes() - *before) * 1024.0 / static_cast<double>(text.size());
    EXPECT_LT(grown, 4.0) << "the peak grew by " << grown << " times the text";
    EXPECT_EQ(Source().GetLineCount(), static_cast<int>(text.size() / 23) + 1);
}

// Counts the update events a command's menu entry and tool are sent, wherever they come from.
class CommandUpdateCount : public wxEventFilter {
public:
    explicit CommandUpdateCount(int wxId) : m_id(wxId) { wxEvtHandler::AddFilter(this); }
    ~CommandUpdateCount() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_UPDATE_UI && event.GetId() == m_id)
            ++events;
        return Event_Skip;
    }
    int events = 0;

private:
    int m_id;
};

// What a read of a large job looked like to the window's commands, seen from the event loop.
struct ReadSeenByCommands {
    bool opened = false;
    int idlePasses = 0;     // one after each piece of posted work: a batch, a progress step
    int updatePasses = 0;   // of those, the ones that brought Rotate's tool up to date
    bool rotateShownOffDuringRead = false;
    std::chrono::milliseconds took{0};
};

class CommandStatesDuringAReadTest : public MainFrameGuiTest {
protected:
    void SetUp() override
    {
        MainFrameGuiTest::SetUp();
        std::string text = "M90\r\n";
        for (int i = 0; i < 300'000; ++i)
            text += (i % 2 ? "G01 X" : "G01 Y") + std::to_string(i % 1000) + "\r\n";
        text += "M02\r\n";
        jobPath = WriteJob("long.nc", text);
    }

    // Opens the job in a shown window and runs the read's posted work, each piece followed by an idle pass as the
    // program's loop does, until the read is over. Toolkit events are left alone while the job is read, so that
    // nothing but the window's own code brings the commands up to date between the read's last piece and the
    // caller's look; the job is then shown in steps of the main loop that come after its events.
    ReadSeenByCommands ReadJob()
    {
        ReadSeenByCommands seen;
        if (!StartApp({}) || !loop->PumpUntil([&] { return Frame().IsShownOnScreen(); }))
            return seen;
        CommandUpdateCount rotateUpdates(kRotate);
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + platform::LoadScaled(std::chrono::seconds(60));
        seen.opened = App().OpenDocumentFile(jobPath);
        if (!seen.opened)
            return seen;
        while (!ReadOver() && std::chrono::steady_clock::now() < deadline) {
            if (!wxTheApp->HasPendingEvents()) {
                if (!App().State().rendering.load() && g_main_context_pending(nullptr))
                    g_main_context_iteration(nullptr, FALSE);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            wxTheApp->ProcessPendingEvents();
            if (ReadOver())
                break;
            const int before = rotateUpdates.events;
            wxTheApp->ProcessIdle();
            ++seen.idlePasses;
            if (rotateUpdates.events > before)
                ++seen.updatePasses;
            seen.rotateShownOffDuringRead = seen.rotateShownOffDuringRead || !ToolBar().GetToolEnabled(kRotate);
        }
        seen.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return seen;
    }
    bool ReadOver() { return Frame().Core().Loaded() && !App().State().rendering.load(); }
    wxAuiToolBar& ToolBar()
    {
        for (wxWindow* child : Frame().GetChildren())
            if (auto* bar = dynamic_cast<wxAuiToolBar*>(child))
                return *bar;
        throw std::runtime_error("no toolbar");
    }
};

TEST_F(CommandStatesDuringAReadTest, TheCommandsShowTheirStatesTheMomentAReadEnds)
{
    const ReadSeenByCommands seen = ReadJob();
    ASSERT_TRUE(seen.opened);
    ASSERT_TRUE(ReadOver()) << "the read did not end";
    EXPECT_TRUE(seen.rotateShownOffDuringRead) << "no job to turn while it is read";
    for (int command : {kRotate, kZoom, kPan, kProperties, kZView, kReload}) {
        EXPECT_TRUE(Frame().GetMenuBar()->FindItem(command)->IsEnabled()) << "menu entry " << command;
        if (ToolBar().FindTool(command)) {
            EXPECT_TRUE(ToolBar().GetToolEnabled(command)) << "tool " << command;
        }
    }
    EXPECT_FALSE(Frame().GetMenuBar()->FindItem(kSingleStep)->IsEnabled());
}

// A read posts a batch of motion every few milliseconds; bringing every tool up to date after each one is work
// the reader waits for, and no command changes state before the read ends.
TEST_F(CommandStatesDuringAReadTest, TheCommandsAreNotBroughtUpToDateAfterEveryBatch)
{
    const ReadSeenByCommands seen = ReadJob();
    ASSERT_TRUE(seen.opened);
    ASSERT_TRUE(ReadOver()) << "the read did not end";
    const long mostPasses = seen.took.count() / CMainFrame::kReadingUpdateInterval + 2;
    EXPECT_LE(seen.updatePasses, mostPasses)
        << seen.updatePasses << " of " << seen.idlePasses << " idle passes in " << seen.took.count() << " ms";
    EXPECT_GT(seen.idlePasses, 20) << "the read was too short to tell";
}

TEST_F(MainFrameGuiTest, SaveOfOneSheetAsksForANewName)
{
    ASSERT_TRUE(StartWith(kSheet1 + kSheet2, {"-E"}));
    Source().DocumentEnd();
    Source().AddText("G01 X9 Y9\r\n");
    const std::string saved = folder / "sheet1.nc";
    files.answers = {saved};
    Frame().RunCommand(kSave);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_TRUE(files.requests[0].save);
    EXPECT_EQ(files.requests[0].initialPath, folder / "job-sheet1.nc") << "a name of its own, beside the job";
    EXPECT_EQ(ReadBytes(saved), kSheet1 + "G01 X9 Y9\r\n");
    EXPECT_EQ(ReadBytes(jobPath), kSheet1 + kSheet2) << "the whole job is left alone";
    EXPECT_EQ(Frame().GetTitle(), saved);
}

TEST_F(MainFrameGuiTest, SavingOneSheetOverTheWholeJobTakesAYes)
{
    ASSERT_TRUE(StartWith(kSheet1 + kSheet2, {"-E"}));
    Frame().SetSheetField("2");
    ASSERT_TRUE(loop->PumpUntil([&] { return Source().Text() == kSheet2 && !Frame().Core().ReadBusy(); }));
    ASSERT_TRUE(WaitForJob());
    Source().DocumentEnd();
    Source().AddText("G01 X9 Y9\r\n");
    const std::size_t shownBefore = prompt.Shown().size();

    // The job's own name chosen, and No: nothing is written, the edits stay.
    files.answers = {jobPath};
    prompt.Script(platform::IDNO);
    EXPECT_FALSE(Frame().Core().Save());
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].initialPath, folder / "job-sheet2.nc");
    ASSERT_EQ(prompt.Shown().size(), shownBefore + 1);
    EXPECT_EQ(prompt.Shown().back().text, jobPath + " holds the whole job.\n\nReplace it with sheet 2 alone?");
    EXPECT_EQ(ReadBytes(jobPath), kSheet1 + kSheet2);
    EXPECT_TRUE(Source().IsModified());

    // Yes: the user chose it.
    files.answers = {jobPath};
    prompt.Script(platform::IDYES);
    EXPECT_TRUE(Frame().Core().Save());
    EXPECT_EQ(ReadBytes(jobPath), kSheet2 + "G01 X9 Y9\r\n");
    EXPECT_FALSE(Source().IsModified());
}

TEST_F(MainFrameGuiTest, AJobChangedOnDiskIsNotOverwrittenWithoutAYes)
{
    ASSERT_TRUE(StartWith(kJob, {"-E"}));
    Source().DocumentEnd();
    Source().AddText("G00 X0\r\n");
    // Another program writes the job meanwhile (a new file in its place, as editors save).
    const std::string theirs = std::string(kJob) + "G00 X7\r\n";
    WriteBytes(folder / "theirs.nc", theirs);
    std::filesystem::rename(folder / "theirs.nc", jobPath);

    struct Case {
        const char* name;
        int command;
    };
    for (const Case& c : {Case{"Save", kSave}, Case{"Reload", kReload}}) {
        const std::size_t shownBefore = prompt.Shown().size();
        prompt.Script(platform::IDNO);
        Frame().RunCommand(c.command);
        ASSERT_EQ(prompt.Shown().size(), shownBefore + 1) << c.name;
        EXPECT_EQ(prompt.Shown().back().text,
                  jobPath + " has been changed on disk since it was read.\n\nReplace it with the text shown here?")
            << c.name;
        EXPECT_EQ(ReadBytes(jobPath), theirs) << c.name;
        EXPECT_TRUE(Source().IsModified()) << c.name;
    }

    prompt.Script(platform::IDYES);
    Frame().RunCommand(kSave);
    EXPECT_EQ(ReadBytes(jobPath), std::string(kJob) + "G00 X0\r\n");
    // The file is ours again: the next save asks nothing.
    Source().AddText("G00 X1\r\n");
    const std::size_t shownBefore = prompt.Shown().size();
    Frame().RunCommand(kSave);
    EXPECT_EQ(prompt.Shown().size(), shownBefore);
    EXPECT_EQ(ReadBytes(jobPath), std::string(kJob) + "G00 X0\r\nG00 X1\r\n");
}

TEST_F(MainFrameGuiTest, ALetterWindows1252LacksIsRefusedAtTheSaveByLine)
{
    const std::string job = "M90\r\n(M\xFC\xDF)\r\nG01 X5 Y5 F10\r\nM02\r\n";
    ASSERT_TRUE(StartWith(job, {"-E"}));
    // A Greek alpha pasted into the Windows-1252 comment of line 2; an e acute beside it that the code page has.
    Source().GotoPos(Source().PositionFromLine(1) + 1);
    Source().AddText(wxString::FromUTF8("\xC3\xA9\xCE\xB1"));
    Frame().RunCommand(kSave);
    ASSERT_FALSE(prompt.Shown().empty());
    EXPECT_EQ(prompt.Shown().back().text, "Cannot save " + jobPath +
                                              ": line 2 is written in Windows-1252, which has no \"\xCE\xB1\". "
                                              "Remove it or write it another way, then save again.");
    EXPECT_EQ(ReadBytes(jobPath), job);
    EXPECT_TRUE(Source().IsModified());

    // Without it the line is saved in its own code page, the e acute as its one byte.
    Source().GotoPos(Source().PositionFromLine(1) + 5);  // after the alpha: "(", e acute and alpha two bytes each
    Source().DeleteBack();
    Frame().RunCommand(kSave);
    std::string expected = job;
    expected.insert(6, "\xE9");
    EXPECT_EQ(ReadBytes(jobPath), expected);
    EXPECT_FALSE(Source().IsModified());
}

TEST_F(MainFrameGuiTest, AJobTheUserMayNotWriteIsNotSavedAndKeepsTheEdits)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write any file";
    ASSERT_TRUE(StartWith(kJob, {"-E"}));
    Source().DocumentEnd();
    Source().AddText("G00 X0\r\n");
    std::filesystem::permissions(jobPath, std::filesystem::perms::owner_read);
    Frame().RunCommand(kSave);
    ASSERT_FALSE(prompt.Shown().empty());
    EXPECT_EQ(prompt.Shown().back().text, "Cannot save " + jobPath + ": " + std::strerror(EACCES));
    EXPECT_EQ(ReadBytes(jobPath), kJob);
    EXPECT_TRUE(Source().IsModified());
}

TEST_F(MainFrameGuiTest, FailedSaveKeepsTheEditsAndCloseAsksFirst)
{
    std::filesystem::create_directory(folder / "jobs");
    ASSERT_TRUE(StartWith(kJob, {"-E"}, "jobs/job.nc"));
    Source().DocumentEnd();
    Source().AddText("G00 X0\r\n");
    std::filesystem::remove_all(folder / "jobs");  // nowhere to write it now
    Frame().RunCommand(kSave);
    EXPECT_TRUE(Source().IsModified());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("Cannot save " + jobPath + ": ", 0), 0u) << Messages()[0];

    prompt.Script(platform::IDCANCEL);
    EXPECT_FALSE(Frame().Close());
    EXPECT_EQ(Messages().back(), "Save Changes?");
    EXPECT_TRUE(Frame().IsShown());
    prompt.Script(platform::IDYES);  // and the save fails again
    EXPECT_FALSE(Frame().Close());
    EXPECT_FALSE(Frame().IsBeingDeleted()) << "the edits are not lost";
    EXPECT_TRUE(Source().IsModified());
}

// Enter in a job whose lines end in LF alone ends the new line so too.
TEST_F(MainFrameGuiTest, EnterEndsTheNewLineAsTheJobsLinesEnd)
{
    const std::string job = "M90\nG01 X1 Y1 F10\nM02\n";
    ASSERT_TRUE(StartWith(job, {"-E"}));
    Source().GotoPos(Source().GetLineEndPosition(1));
    Source().NewLine();
    Source().AddText("G01 X2 Y2");
    Frame().RunCommand(kSave);
    EXPECT_EQ(ReadBytes(jobPath), "M90\nG01 X1 Y1 F10\nG01 X2 Y2\nM02\n");
}

TEST_F(MainFrameGuiTest, OpeningAnotherJobOverEditsAsksFirst)
{
    ASSERT_TRUE(StartWith(kJob, {"-E"}));
    Source().DocumentEnd();
    Source().AddText("G00 X0\r\n");
    const std::string other = WriteJob("other.nc", kSheet2);
    prompt.Script(platform::IDCANCEL);
    EXPECT_FALSE(App().OpenDocumentFile(other));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Save Changes?"});
    EXPECT_EQ(App().State().jobPath, jobPath);
    EXPECT_TRUE(Source().IsModified());

    prompt.Script(platform::IDYES);
    EXPECT_TRUE(App().OpenDocumentFile(other));
    EXPECT_EQ(ReadBytes(jobPath), std::string(kJob) + "G00 X0\r\n") << "saved before the open";
    ASSERT_TRUE(loop->PumpUntil([&] { return Source().Text() == kSheet2; }));
    ASSERT_TRUE(WaitForJob());
}

TEST_F(MainFrameGuiTest, ClosingDuringALongReadEndsWithinFiveSeconds)
{
    std::string text = "M90\r\n";
    text.reserve(20'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        text += (i % 2 ? "G01 X" : "G01 Y") + std::to_string(i % 1000) + "\r\n";
    text += "M02\r\n";
    jobPath = WriteJob("long.nc", text);
    ASSERT_TRUE(StartApp({jobPath}));
    ASSERT_TRUE(loop->PumpUntil([&] { return App().State().rendering.load(); }));
    wxWeakRef<CMainFrame> frame(&Frame());
    const auto start = std::chrono::steady_clock::now();
    frame->Close();
    ASSERT_TRUE(loop->PumpUntil([&] { return !frame; }, std::chrono::seconds(10)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, platform::LoadScaled(std::chrono::seconds(5)));
}

// A close asked for as the read of a large job ends, while the window turns the read into its display lists: it is
// served before the job's first frame and its text, which take seconds each, and the window goes at once.
TEST_F(MainFrameGuiTest, ACloseAsAReadEndsIsServedBeforeTheJobIsShown)
{
    std::string text = "M90\r\n";
    for (int i = 0; i < 1'500'000; ++i)
        text += (i % 2 ? "G01 X" : "G01 Y") + std::to_string(i % 1000) + ".125\r\n";
    text += "M02\r\n";
    jobPath = WriteJob("large.nc", text);
    std::string().swap(text);
    ASSERT_TRUE(StartApp({jobPath}));
    ASSERT_TRUE(loop->PumpUntil([&] { return App().State().rendering.load(); }));
    wxWeakRef<CMainFrame> frame(&Frame());
    // The gauge goes as the read's results come in: the close is asked for then, as a click on the window's close
    // box is, from the event loop once the window is free for it.
    std::optional<std::chrono::steady_clock::time_point> asked;
    int framesBefore = -1;
    Frame().Progress().Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() || asked || !App().State().rendering.load())
            return;
        asked = std::chrono::steady_clock::now();
        framesBefore = Render().FramesPainted();
        wxTheApp->CallAfter([frame] {
            if (frame)
                frame->Close();
        });
    });
    int framesAtClose = -1;
    int textAtClose = -1;
    Frame().Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        framesAtClose = Render().FramesPainted();
        textAtClose = Source().GetLength();
        event.Skip();
    });
    ASSERT_TRUE(loop->PumpUntil([&] { return !frame; }, std::chrono::seconds(300)));
    ASSERT_TRUE(asked) << "the read's end was never seen";
    const auto took = std::chrono::steady_clock::now() - *asked;
    EXPECT_EQ(framesAtClose, framesBefore) << "the close waited for the job's first frame";
    EXPECT_EQ(textAtClose, 0) << "the close waited for the job's text";
    EXPECT_LT(took, platform::LoadScaled(std::chrono::seconds(2)))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

// A close asked for while the job's first frame is drawn, which takes the software rasteriser seconds for a large
// job: the window goes within a second, not once the frame is done. The close comes as the window manager's does,
// a delete message to the window from another connection to the display.
TEST_F(MainFrameGuiTest, ACloseDuringTheJobsFirstFrameTakesTheWindowAwayAtOnce)
{
    std::string text = "M90\r\n";
    for (int i = 0; i < 1'500'000; ++i)
        text += (i % 2 ? "G01 X" : "G01 Y") + std::to_string(i % 1000) + ".125\r\n";
    text += "M02\r\n";
    jobPath = WriteJob("large.nc", text);
    std::string().swap(text);
    ASSERT_TRUE(StartApp({jobPath}));
    wxWeakRef<CMainFrame> frame(&Frame());
    const unsigned long window = pathscope_test::XWindowOf(Frame().GetHandle());
    std::atomic<bool> sent{false};
    std::chrono::steady_clock::time_point sentAt;
    std::thread closer;
    Render().SetLinesDrawingHandler([&] {
        if (closer.joinable())
            return;
        closer = std::thread([&] {
            sentAt = std::chrono::steady_clock::now();
            sent = pathscope_test::SendWindowManagerClose(window);
        });
    });
    // Whether the frame drawn as the close came stopped short of its end for it.
    std::optional<bool> frameCut;
    Frame().Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        frameCut = Render().LastFrameCut();
        event.Skip();
    });
    const bool gone = loop->PumpUntil([&] { return !frame; }, std::chrono::seconds(300));
    if (closer.joinable())
        closer.join();
    ASSERT_TRUE(sent) << "the job's frame was never drawn";
    ASSERT_TRUE(gone);
    ASSERT_TRUE(frameCut.has_value());
    EXPECT_TRUE(*frameCut) << "the close waited for the frame's end";
    const auto took = std::chrono::steady_clock::now() - sentAt;
    EXPECT_LT(took, platform::LoadScaled(std::chrono::seconds(1)))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

// A close asked for while a box of the program is up, which GTK keeps from the window while the box holds the
// input: the window goes once the box is answered, not while it is up, and one close is made of however many
// requests came meanwhile. The box is About; the close comes as the window manager's does.
class CloseDuringABoxTest : public MainFrameGuiTest, public ::testing::WithParamInterface<int> {};

TEST_P(CloseDuringABoxTest, IsCarriedOutOnceTheBoxIsAnswered)
{
    const int requests = GetParam();
    ASSERT_TRUE(StartWith(kJob));
    wxWeakRef<CMainFrame> frame(&Frame());
    const unsigned long window = pathscope_test::XWindowOf(Frame().GetHandle());
    int closes = 0;
    Frame().Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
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
            for (int i = 0; i < requests; ++i)
                sent = pathscope_test::SendWindowManagerClose(window);
            return;
        }
        // The requests reached the program while the box was up.
        if (!pathscope_test::DisplayEventsHandled())
            return;
        stayedWhileBoxUp = frame && closes == 0;
        answer.Stop();
        box->EndModal(wxID_OK);
    });
    answer.Start(20);
    App().ShowAbout();
    answer.Stop();
    ASSERT_TRUE(sent);
    ASSERT_TRUE(stayedWhileBoxUp.has_value());
    EXPECT_TRUE(*stayedWhileBoxUp) << "the window closed while the box was up";
    EXPECT_TRUE(loop->PumpUntil([&] { return !frame; }, platform::LoadScaled(std::chrono::seconds(10))))
        << "the close asked for during the box was dropped";
    EXPECT_EQ(closes, 1);
}

INSTANTIATE_TEST_SUITE_P(Requests, CloseDuringABoxTest, ::testing::Values(1, 2));

// A close asked for while a job's text fills the source view, at one step or another of it: the window goes
// before more of the text is added, not once the whole text is in (over a second for a large job). The close
// comes as the window manager's does, a delete message from another connection to the display; the steps are
// made small, so that a small job takes many.
class CloseDuringTheTextTest : public MainFrameGuiTest, public ::testing::WithParamInterface<int> {};

TEST_P(CloseDuringTheTextTest, TheWindowGoesBeforeAnotherStepOfTheText)
{
    const int closeAfterStep = GetParam();
    std::string text = "M90\r\n";
    for (int i = 0; i < 40'000; ++i)
        text += (i % 2 ? "G01 X" : "G01 Y") + std::to_string(i % 1000) + ".125\r\n";
    text += "M02\r\n";
    jobPath = WriteJob("steps.nc", text);
    ASSERT_TRUE(StartApp({jobPath}));
    wxWeakRef<CMainFrame> frame(&Frame());
    const unsigned long window = pathscope_test::XWindowOf(Frame().GetHandle());
    int steps = 0;
    int stepsAfterTheClose = 0;
    bool sent = false;
    Source().SetTextStepsForTests(8 * 1024, [&] {
        ++steps;
        if (sent)
            ++stepsAfterTheClose;
        else if (steps == closeAfterStep)
            sent = pathscope_test::SendWindowManagerClose(window);
    });
    const bool gone = loop->PumpUntil([&] { return !frame; }, std::chrono::seconds(120));
    ASSERT_TRUE(sent) << "the text took only " << steps << " steps";
    ASSERT_TRUE(gone);
    // The message may still be on its way through the display as the next step begins.
    EXPECT_LE(stepsAfterTheClose, 1) << "of " << steps << " steps";
}

INSTANTIATE_TEST_SUITE_P(Steps, CloseDuringTheTextTest, ::testing::Values(1, 2, 3, 5, 8, 13, 21, 34, 45, 55));

TEST_F(MainFrameGuiTest, ProgramSettingsOkAppliesTheSettingsAndReloads)
{
    ASSERT_TRUE(StartWith(kJob));
    programSettings = [] { return false; };
    Frame().RunCommand(kProgramSettings);
    EXPECT_FALSE(Frame().Core().ReadBusy()) << "Cancel changes nothing";
    EXPECT_TRUE(Source().GetReadOnly());

    programSettings = [this] {
        App().Profile().WriteProfileInt(pathscope_profile::kSettings, "MaxXRastor", 256);
        App().State().editAllowed = true;
        return true;
    };
    Frame().RunCommand(kProgramSettings);
    EXPECT_EQ(Render().Scene().Settings().maxXRastor, 256);
    EXPECT_FALSE(Source().GetReadOnly()) << "the new formatting";
    EXPECT_TRUE(Frame().Core().ReadBusy()) << "the job is read again";
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(Source().Text(), kJob) << "the job read again";
}

TEST_F(MainFrameGuiTest, SourceContextMenuAndBookmark)
{
    ASSERT_TRUE(StartWith(kJob));
    std::unique_ptr<wxMenu> menu(Source().BuildContextMenu());
    std::vector<std::string> labels;
    for (const wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->GetItemLabel().utf8_string());
    EXPECT_EQ(labels, (std::vector<std::string>{"&Edit", "&Search", "&Tools"}));
    // Find, Go To Line and the printing entries do nothing: they are off.
    for (int id : {kFind, kGoToLine, kPrintJobFile, kPrinterSetup}) {
        wxUpdateUIEvent update(id);
        update.SetEventObject(&Source());
        Source().GetEventHandler()->ProcessEvent(update);
        EXPECT_TRUE(update.GetSetEnabled() && !update.GetEnabled()) << id;
    }
    Source().SelectRange(5, 15);
    wxCommandEvent set(wxEVT_MENU, kSetBookmark);
    Source().GetEventHandler()->ProcessEvent(set);
    Source().SelectRange(0, 0);
    wxCommandEvent go(wxEVT_MENU, kGoToBookmark);
    Source().GetEventHandler()->ProcessEvent(go);
    EXPECT_EQ(Source().GetSelectionStart(), 5);
    EXPECT_EQ(Source().GetSelectionEnd(), 15);
}

TEST_F(MainFrameGuiTest, ADroppedFileOpensByItsBytesOnTheWindowAndTheSourceView)
{
    ASSERT_TRUE(StartWith(kJob));
    const std::string other = WriteJob("Gr\xF6\xDF" "e 3\xB0 #1.nc", kSheet2);
    ASSERT_TRUE(DropOn(Frame(), FileUri(other) + "\r\n" + FileUri(jobPath) + "\r\n"));
    ASSERT_TRUE(loop->PumpUntil([&] { return Source().Text() == kSheet2; }));
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(App().State().jobPath, other) << "the first file of the drop, by its bytes";
    EXPECT_EQ(Frame().GetTitle().utf8_string(), "Gr\xC3\xB6\xC3\x9F" "e 3\xC2\xB0 #1.nc - PathScope")
        << "named as Windows-1252 reads it";

    ASSERT_TRUE(DropOn(Source(), "# the desktop's note\r\nfile://localhost" + FileUri(jobPath).substr(7)));
    ASSERT_TRUE(loop->PumpUntil([&] { return Source().Text() == kJob; }));
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(App().State().jobPath, jobPath);
    EXPECT_TRUE(prompt.Shown().empty());
}

TEST_F(MainFrameGuiTest, ADroppedFileNotOnThisComputerIsRefusedByName)
{
    ASSERT_TRUE(StartWith(kJob));
    const std::string elsewhere = "file://otherhost" + jobPath;
    const std::pair<wxWindow*, std::string> drops[] = {
        {&Frame(), "http://example.com/jobs/a.nc\r\n" + FileUri(jobPath)},
        {&Source(), elsewhere},
    };
    for (const auto& [window, list] : drops) {
        const std::size_t shownBefore = prompt.Shown().size();
        ASSERT_TRUE(DropOn(*window, list));
        ASSERT_TRUE(loop->PumpUntil([&] { return prompt.Shown().size() > shownBefore; })) << list;
        const std::string uri = list.substr(0, list.find('\r'));
        EXPECT_EQ(Messages().back(), "Cannot open \"" + uri + "\": it is not a file on this computer.");
        EXPECT_EQ(App().State().jobPath, jobPath);
        EXPECT_EQ(Source().Text(), kJob);
    }
}

}  // namespace
