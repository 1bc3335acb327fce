// Serialmark's main dialog and engraving preview on the screen, with the sample job (its font and logo) and
// the simulated station controller on a pseudo-terminal: what a supervisor and an operator see after logging
// on, an engraving that shows Cancel while it runs and the last serial number after, Exit during a run, a
// cancel pressed while a part is built, an override preview, and the preview's picture read back from the
// OpenGL view at the points its camera projects from the program's segments. Screenshots of both.

#include "CEngravePreviewDlg.h"
#include "CGLPreviewWnd.h"
#include "CLoginDlg.h"
#include "CSerialmarkDlg.h"
#include "ScriptedPrompt.h"
#include "SerialmarkTestSupport.h"
#include "TempRegistryHome.h"
#include "UsersRepository.h"
#include "WxTestFixture.h"

#include <MachineLoad.h>
#include <StationSimulator.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <sys/resource.h>

namespace serialmark {
namespace {

using namespace std::chrono_literals;
using platform::ScriptedPrompt;
using Id = CSerialmarkDlg::ControlId;

// Each test runs the main dialog over a copy of the sample job's folder, a users database with
// ADMIN and OPER, and a station simulator on a pseudo-terminal.
class SerialmarkMainDialogTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        namespace fs = std::filesystem;
        // The sample job's whole folder is copied so its font and logo come along.
        // overwrite_existing lets the copy land in the already created temporary folder.
        fs::copy(fs::path(SERIALMARK_SAMPLE_JOB).parent_path(), data.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        UsersRepository::Create(data.File("TSQ.mdb"), "KRW803", hasher);
        // OPER is added as a non-supervisor with password PW1, for the operator cases.
        UsersRepository(data.File("TSQ.mdb"), hasher).Add("OPER", "PW1", false);
        test::SetSerialDefaultConnection();
        // An ASSERT in SetUp ends the test at once when the simulator cannot start.
        ASSERT_TRUE(simulator.Start());
        simulator.With([](sim::StationController& c) { c.SetToolTimes(3725, 120, 0); });
    }

    // Destroys a dialog that is still open and pumps the destruction through before the simulator
    // stops. Tests that destroy the dialog themselves set the pointer to null.
    void TearDown() override
    {
        if (dialog) {
            dialog->Destroy();
            loop->Pump();
        }
        simulator.Stop();
        WxTestFixture::TearDown();
    }

    // Logs on through the login dialog, then starts and shows the main dialog for that user.
    CSerialmarkDlg& LogOnAndShow(const std::string& userId, const std::string& password)
    {
        ScriptedPrompt loginPrompt;
        CLoginDlg login(nullptr, CLoginDlg::Mode::LogOn, data.WithSeparator(), loginPrompt, hasher);
        login.UserIdField()->WriteText(wxString::FromUTF8(userId));
        login.PasswordField()->WriteText(wxString::FromUTF8(password));
        EXPECT_TRUE(login.Accept());
        const LoginFields user = login.Fields();
        CSerialmarkDlg::Services services;
        services.prompt = &prompt;
        services.hasher = &hasher;
        services.pause = [](int) {};
        services.link.resolvePort = [this](const std::string&) { return simulator.DevicePath(); };
        services.showPreview = [this](const std::string& program) { previews.push_back(program); };
        services.chooseOverride = [this] { return overrideChoice; };
        // Unless realExitBox is set, questions asked during a run go to the scripted prompt as a
        // yes/no box, so tests can answer them with Script.
        if (!realExitBox) {
            services.askWhile = [this](const std::string& question, const std::function<bool()>&) {
                return prompt.MessageBox(question, "TSQ", platform::MB_YESNO);
            };
        }
        const StationSetup setup{data.WithSeparator(), stationId, user.userId, "", false, ""};
        dialog = new CSerialmarkDlg(nullptr, setup, user.super, services);
        // Start's result is kept and the dialog is shown even when it fails, so the refusal test
        // can inspect the messages.
        started = dialog->Start();
        dialog->Show();
        loop->PumpUntil([this] { return dialog->IsShownOnScreen(); });
        return *dialog;
    }

    std::string Label(Id id) { return dialog->Control(id)->GetLabel().utf8_string(); }

    // Sends a button event straight to the control, the same path a mouse press takes, with no
    // pointer needed.
    void Click(Id id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->Control(id));
        dialog->Control(id)->ProcessWindowEvent(click);
    }

    // Pumps for 300 ms so the window is painted before it is saved.
    std::string Screenshot(wxWindow& window, const std::string& name)
    {
        loop->PumpFor(300ms);
        return platform::WxTestLoop::SaveScreenshot(window, SERIALMARK_TEST_OUTPUT_DIR, name);
    }

    // The text the simulated controller has received over the link so far.
    std::string Received()
    {
        return simulator.With([](sim::StationController& c) { return c.Received(); });
    }

    TempRegistryHome registry;
    test::TempFolder data;
    PasswordHasher hasher{PasswordHasher::Minimum()};
    ScriptedPrompt prompt;
    std::string stationId = "7";
    sim::StationSimulator simulator{{false, 0, 19200}};
    CSerialmarkDlg* dialog = nullptr;
    bool started = false;
    std::vector<std::string> previews;
    std::optional<OverrideChoice> overrideChoice;
    bool realExitBox = false;   // the exit question in its own box, not through the scripted prompt
};

// Logs on once as an operator and once as a supervisor, and checks which controls each one gets.
TEST_F(SerialmarkMainDialogTest, OnlyASupervisorSeesAdminOverrideAndTheResets)
{
    struct Case {
        const char* user;
        const char* password;
        bool supervisor;
    };
    for (const Case& c : {Case{"OPER", "PW1", false}, Case{"ADMIN", "KRW803", true}}) {
        SCOPED_TRACE(c.user);
        auto& d = LogOnAndShow(c.user, c.password);
        ASSERT_TRUE(started);
        EXPECT_EQ(d.Control(Id::kAdmin)->IsShown(), c.supervisor);
        EXPECT_EQ(d.Control(Id::kOverride)->IsShown(), c.supervisor);
        EXPECT_EQ(d.Control(Id::kResetA)->IsEnabled(), c.supervisor);
        EXPECT_EQ(d.Control(Id::kResetB)->IsEnabled(), c.supervisor);
        EXPECT_EQ(Label(Id::kUserId), c.user);
        EXPECT_EQ(Label(Id::kStation), "7");
        // The status texts are compared exactly, leading spaces included; the idle text at start
        // has more leading spaces than the one after a run.
        EXPECT_EQ(Label(Id::kStatus), "   Idle...");
        EXPECT_EQ(Label(Id::kLastSerial), "  * Unknown *");
        EXPECT_EQ(Label(Id::kEngrave), "&Engrave");
        EXPECT_TRUE(d.DualSpindleBox()->GetValue());
        EXPECT_EQ(d.JobList()->GetStringSelection(), "Sample");
        if (c.supervisor) {
            EXPECT_FALSE(Screenshot(d, "serialmark-main-dialog.png").empty());
        }
        // Destroyed here and set to null so that TearDown does not destroy it a second time.
        d.Destroy();
        dialog = nullptr;
        loop->Pump();
    }
}

TEST_F(SerialmarkMainDialogTest, EngraveShowsCancelWhileBusyThenIdleAndTheLastNumber)
{
    auto& d = LogOnAndShow("OPER", "PW1");
    // Dual spindle is switched off, so the run has one part to engrave.
    d.DualSpindleBox()->SetValue(false);
    Click(Id::kEngrave);
    // While the run is busy, Engrave turns into an enabled Cancel, the other controls are disabled
    // and the dialog's timer runs.
    ASSERT_TRUE(d.Station().Running()) << Label(Id::kStatus);
    EXPECT_EQ(Label(Id::kEngrave), "Cancel");
    EXPECT_TRUE(d.Control(Id::kEngrave)->IsEnabled());
    for (const Id id : {Id::kJobList, Id::kPreview, Id::kExit, Id::kDualSpindle}) {
        EXPECT_FALSE(d.Control(id)->IsEnabled()) << id;
    }
    EXPECT_TRUE(d.TimerRunning());
    // Waits up to 30 seconds for the run to end, then checks the idle state, the last serial and
    // that the controls are enabled again.
    ASSERT_TRUE(loop->PumpUntil([&] { return !d.Station().Running(); }, 30s)) << Label(Id::kStatus);
    EXPECT_EQ(Label(Id::kStatus), " Idle...");
    EXPECT_EQ(Label(Id::kLastSerial), " " + d.Station().FirstSerial());
    EXPECT_EQ(Label(Id::kEngrave), "&Engrave");
    // The expected times follow from the tool times the simulator was given in SetUp.
    EXPECT_EQ(Label(Id::kCycleTime), "Last Job Cycle Time: 02:05, LapseA: 02:00, LapseB: 00:00");
    for (const Id id : {Id::kJobList, Id::kPreview, Id::kExit, Id::kDualSpindle}) {
        EXPECT_TRUE(d.Control(id)->IsEnabled()) << id;
    }
    const auto lines = simulator.With([](sim::StationController& c) { return c.Lines(); });
    ASSERT_FALSE(lines.empty());
    // The first line the controller received starts the plot, and an end_plot line follows
    // somewhere later.
    EXPECT_EQ(lines.front(), "start_plot CYCLE_START");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "end_plot"), lines.end());
}

// Names and numbers written on Windows hold Windows-1252 bytes: the job file's name, the station's name in the
// settings and a serial number whose rule carries such a byte (the font has its glyph) show as that code page
// reads them, and the job chosen in the list is the file of that name.
TEST_F(SerialmarkMainDialogTest, TextsWrittenOnWindowsShowAsTheirCodePageReads)
{
    // With Sample.tsq removed, the job written below is the only one in the folder.
    std::filesystem::remove(data.File("Sample.tsq"));
    test::WriteTestFont(data, "N-0123456789\xB0", "PU0,0;\nPD500,2000;\n");
    const std::string jobFile = data.File("Fr\xE4se.tsq");
    test::MakePartJob(jobFile, 1, 0.0, 1, 0.0, "");
    {
        platform::SqliteConnection db(jobFile);
        auto rule = db.Prepare("UPDATE SerialNumber SET SNRule = ?");
        rule.Bind(1, std::string("N\xB0%4d"));
        rule.Step();
        // A log row whose serial ends in 0041, so the next serial from the rule is expected to end
        // in 0042.
        auto last = db.Prepare("INSERT INTO Log VALUES ('2026-12-01 08:00:00', 'OP', ?, 0, 'OLD')");
        last.Bind(1, std::string("N\xB0" "0041"));
        last.Step();
    }
    // A station name holding a byte outside ASCII.
    stationId = "Halle \xC4";

    auto& d = LogOnAndShow("OPER", "PW1");
    ASSERT_TRUE(started);
    d.DualSpindleBox()->SetValue(false);
    struct Shown {
        const char* what;
        std::string label;
        std::string expected;
    };
    // The expected texts are written as UTF-8 byte sequences.
    for (const Shown& s : {Shown{"job", d.JobList()->GetStringSelection().utf8_string(), "Fr\xC3\xA4se"},
                           Shown{"station", Label(Id::kStation), "Halle \xC3\x84"}}) {
        EXPECT_EQ(s.label, s.expected) << s.what;
    }

    const std::size_t shownBefore = prompt.Shown().size();
    Click(Id::kEngrave);
    ASSERT_TRUE(loop->PumpUntil([&] { return !d.Station().Running(); }, 30s)) << Label(Id::kStatus);
    // Any message the prompt showed during the run fails the test, and each one is reported.
    for (std::size_t i = shownBefore; i < prompt.Shown().size(); ++i) {
        ADD_FAILURE() << prompt.Shown()[i].text;
    }
    const std::vector<test::LogRow> rows = test::LogRows(jobFile);
    // The log row keeps the serial's original bytes, while the label shows the converted text.
    ASSERT_EQ(rows.size(), 1u) << "the part is logged in the file chosen";
    EXPECT_EQ(rows[0].serial, "N\xB0" "0042");
    EXPECT_EQ(Label(Id::kLastSerial), " N\xC2\xB0" "0042");
}

TEST_F(SerialmarkMainDialogTest, ExitDuringARunAsksAndCancelsTheJobOnYes)
{
    // The controller never reports the end, so the run is still going when Exit is pressed.
    simulator.With([](sim::StationController& c) { c.Faults().noEndReport = true; });
    auto& d = LogOnAndShow("OPER", "PW1");
    const std::size_t shownBefore = prompt.Shown().size();
    d.OnEngrave();
    ASSERT_TRUE(d.Station().Running());
    // No must keep the dialog open and the run going, after exactly one question.
    prompt.Script(platform::IDNO);
    EXPECT_FALSE(d.Close()) << "No keeps the dialog";
    ASSERT_EQ(prompt.Shown().size(), shownBefore + 1);
    EXPECT_EQ(prompt.Shown().back().text, "WARNING: Job in progress - exit anyway?");
    EXPECT_TRUE(d.IsShown());
    EXPECT_TRUE(d.Station().Running());

    // Yes closes the dialog, stops the run and its timer, and the simulator must see one cancelled
    // job within 10 seconds.
    prompt.Script(platform::IDYES);
    d.Close();
    EXPECT_FALSE(d.IsShown());
    EXPECT_FALSE(d.Station().Running());
    EXPECT_FALSE(d.TimerRunning());
    EXPECT_TRUE(simulator.WaitUntil([](const sim::StationController& c) { return c.AbortedJobs() == 1; }, 10s));
}

// The processor time this process has used so far.
std::chrono::microseconds ProcessorTime()
{
    // Adds the user and system times getrusage reports for this process, each converted from
    // seconds plus microseconds.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

// The controller falls silent while the part engraves (switched off, its cable pulled): the dialog's own timer
// notices it within the silence limit, the one message names the part, and the status line and the Engrave
// button say the run is over. Waiting for that costs the process little processor time: the wait sleeps
// between its polls.
TEST_F(SerialmarkMainDialogTest, AControllerLostWhileThePartEngravesIsToldWithoutSpinning)
{
    // Set before logging on, so the part is still running when the controller is silenced below.
    simulator.With([](sim::StationController& c) { c.SetCompletion('0', 60s); });
    auto& d = LogOnAndShow("OPER", "PW1");
    d.DualSpindleBox()->SetValue(false);
    const std::size_t shownBefore = prompt.Shown().size();
    Click(Id::kEngrave);
    ASSERT_TRUE(d.Station().Running()) << Label(Id::kStatus);
    simulator.With([](sim::StationController& c) { c.Faults().silent = true; });
    const auto wallStart = std::chrono::steady_clock::now();
    const auto processorStart = ProcessorTime();
    ASSERT_TRUE(loop->PumpUntil([&] { return !d.Station().Running(); }, 30s)) << Label(Id::kStatus);
    const auto wall = std::chrono::steady_clock::now() - wallStart;
    const auto processor = ProcessorTime() - processorStart;
    // The wait must spend less processor time than half the wall time. For example, a 3 second
    // wait may use at most 1.5 seconds of processor time.
    EXPECT_LT(processor, wall / 2) << "processor " << processor.count() << " us in "
                                   << std::chrono::duration_cast<std::chrono::microseconds>(wall).count() << " us";
    EXPECT_EQ(Label(Id::kStatus), " Run stopped: the controller was lost.");
    EXPECT_EQ(Label(Id::kEngrave), "&Engrave");
    ASSERT_EQ(prompt.Shown().size(), shownBefore + 1);
    const std::string message = prompt.Shown().back().text;
    // The one message names the part and the silence, and it also includes the run's first serial.
    EXPECT_TRUE(message.starts_with("The controller was lost while part 1 of 1 ran on it: it answered no status "
                                    "query over COM1 for 3 seconds."))
        << message;
    EXPECT_NE(message.find(d.Station().FirstSerial()), std::string::npos) << message;
}

// The run ends while "Job in progress - exit anyway?" is up: the box closes by itself, and the exit goes on as
// it does while idle, with nothing to cancel.
TEST_F(SerialmarkMainDialogTest, TheExitQuestionClosesWhenTheRunEndsUnderIt)
{
    // The run ends by itself 1.5 seconds in, while the exit question is still up.
    simulator.With([](sim::StationController& c) { c.SetCompletion('0', 1500ms); });
    // Leaves askWhile unset, so the dialog asks in its own message box rather than through the
    // scripted prompt.
    realExitBox = true;
    auto& d = LogOnAndShow("OPER", "PW1");
    d.OnEngrave();
    ASSERT_TRUE(d.Station().Running());
    bool boxSeen = false;
    bool boxEndedByTest = false;
    const auto limit = std::chrono::steady_clock::now() + platform::LoadScaled(30s);
    wxTimer look;
    // Every 50 ms, looks for a modal generic message box among the top-level windows and records
    // whether it asked the exit question. It answers No only once the time limit has passed.
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxGenericMessageDialog*>(window);
            if (!box || !box->IsModal()) {
                continue;
            }
            boxSeen = boxSeen || box->GetMessage() == "WARNING: Job in progress - exit anyway?";
            if (std::chrono::steady_clock::now() > limit) {
                boxEndedByTest = true;   // never leave the test waiting
                box->EndModal(wxID_NO);
            }
        }
    });
    look.Start(50);
    // Close waits in the modal box until the run's end takes it down.
    d.Close();
    look.Stop();
    EXPECT_TRUE(boxSeen);
    EXPECT_FALSE(boxEndedByTest) << "the box stayed up after the run ended";
    EXPECT_FALSE(d.IsShown());
    EXPECT_FALSE(d.Station().Running());
    const auto ends = simulator.With([](sim::StationController& c) { return std::pair(c.EndReports(), c.AbortedJobs()); });
    // One end report and no cancelled job: the exit went on as it does while idle.
    EXPECT_EQ(ends.first, 1);
    EXPECT_EQ(ends.second, 0) << "a job that ended is not cancelled";
}

// The Engrave button, pressed again while the part is built, asks to abort; Yes cancels at once.
TEST_F(SerialmarkMainDialogTest, CancelPressedWhileThePartIsBuiltEndsTheRun)
{
    auto& d = LogOnAndShow("OPER", "PW1");
    prompt.Script(platform::IDYES);
    // The queued second press is handled by the message pumping inside the first OnEngrave, while
    // the part is being built, and the scripted Yes cancels the run.
    d.CallAfter([&d] { d.OnEngrave(); });   // reached through the run's own message pumping
    d.OnEngrave();
    EXPECT_FALSE(d.Station().Running());
    EXPECT_EQ(Label(Id::kStatus), " Job Cancelled...");
    EXPECT_EQ(Label(Id::kEngrave), "&Engrave");
    EXPECT_TRUE(d.Control(Id::kPreview)->IsEnabled());
    // The cancel came before anything was sent, so the controller never received a plot start.
    EXPECT_EQ(Received().find("start_plot"), std::string::npos) << "nothing of the part was sent";
}

TEST_F(SerialmarkMainDialogTest, AnOverridePreviewShowsTheNumberAndSendsNothing)
{
    auto& d = LogOnAndShow("ADMIN", "KRW803");
    // An override with this serial must lead to exactly one preview and send nothing to the
    // controller.
    overrideChoice = OverrideChoice{"SN99Z-4242", true};
    Click(Id::kOverride);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(d.Station().FirstSerial(), "SN99Z-4242");
    // The override is cleared after that one use.
    EXPECT_TRUE(d.Station().OverrideSerial().empty()) << "the override holds for one run";
    EXPECT_FALSE(d.Station().Running());
    EXPECT_EQ(Label(Id::kStatus), " Idle...");
    EXPECT_TRUE(Received().empty());
}

TEST_F(SerialmarkMainDialogTest, ADataFolderWithoutJobFilesRefusesToStart)
{
    // With the only job file removed, Start must fail and show the missing-job-files message
    // first.
    std::filesystem::remove(data.File("Sample.tsq"));
    LogOnAndShow("OPER", "PW1");
    EXPECT_FALSE(started);
    ASSERT_FALSE(prompt.Shown().empty());
    EXPECT_EQ(prompt.Shown().front().text,
              "There are no Job Files in the specified DataDir\n(" + data.WithSeparator() +
                  "). \n\nNOTE: The DataDir is specified by the Registry Key:\n HKEY_CURRENT_USER\\Software\\TSQ\\DataDir");
}

using Frame = platform::COpenGLWnd::Frame;

// Looks at a 5 by 5 block of pixels around the point, skipping pixels outside the frame. A pixel
// counts as lit when any of its first three channels is above 40.
bool LitNear(Frame& frame, double x, double y)
{
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = int(x) + dx, py = int(y) + dy;
            if (px >= 0 && py >= 0 && px < frame.width && py < frame.height) {
                const std::uint8_t* p = frame.Pixel(px, py);
                if (p[0] > 40 || p[1] > 40 || p[2] > 40) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Writes the frame as a PNG in the test output folder and returns its path, or an empty string
// when saving fails.
std::string SaveFrame(Frame& frame, const std::string& name)
{
    wxInitAllImageHandlers();
    wxImage image(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // Image row y reads frame row height-1-y, so the frame's bottom row becomes the
            // image's top row. For example, with a height of 480, image row 0 reads frame row 479.
            const std::uint8_t* p = frame.Pixel(x, frame.height - 1 - y);
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    }
    const std::string path = std::string(SERIALMARK_TEST_OUTPUT_DIR) + "/" + name;
    return image.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : std::string();
}

// The sample job's program in the preview: the picture is not blank where the camera projects the middle of
// the program's pen-down segments, and a resize keeps the view filling the dialog.
TEST_F(SerialmarkMainDialogTest, ThePreviewDrawsTheProgramsSegments)
{
    // The preview needs GLX, so the test stops at once when OpenGL is not available.
    ASSERT_TRUE(platform::COpenGLWnd::IsOpenGLAvailable()) << "Xvfb offers GLX through Mesa";
    auto& d = LogOnAndShow("OPER", "PW1");
    // OnPreview only records the program through showPreview, and the test then builds the real
    // preview dialog from that program text.
    d.OnPreview();
    ASSERT_EQ(previews.size(), 1u);
    auto* preview = new CEngravePreviewDlg(nullptr, previews[0]);
    CGLPreviewWnd* view = preview->View();
    ASSERT_NE(view, nullptr);
    // Frames are kept so that LastFrame can return the painted picture.
    view->KeepFrames(true);
    preview->Show();
    // Waits until at least one frame is painted and the display list is compiled.
    ASSERT_TRUE(loop->PumpUntil([&] { return view->FramesPainted() > 0 && view->ListCompiled(); }));
    Frame frame = view->LastFrame();
    EXPECT_EQ(frame.width, view->GetClientSize().x);
    int checked = 0;
    int lit = 0;
    for (const PreviewSegment& segment : view->Scene().Segments()) {
        if (segment.colour[0] <= 0 && segment.colour[1] <= 0 && segment.colour[2] <= 0) {
            continue;   // drawn in no intensity
        }
        // Projects the midpoint of each visible segment into window coordinates.
        const auto at = view->OpenGL().GetWorldPointWindowCoordinates((segment.first[0] + segment.second[0]) / 2,
                                                                       (segment.first[1] + segment.second[1]) / 2,
                                                                       (segment.first[2] + segment.second[2]) / 2);
        // A projection can fail or land outside the frame, and such midpoints are not counted.
        if (at && at->x >= 0 && at->y >= 0 && at->x < frame.width && at->y < frame.height) {
            ++checked;
            lit += LitNear(frame, at->x, at->y) ? 1 : 0;
        }
    }
    // More than 20 midpoints must lie in the view, and at least nine tenths of them must be lit.
    // For example, 50 checked midpoints need at least 45 lit.
    ASSERT_GT(checked, 20) << "the program's strokes lie in the view";
    EXPECT_GE(lit, checked * 9 / 10) << "of " << checked << " segment middles";
    EXPECT_FALSE(SaveFrame(frame, "serialmark-preview.png").empty());

    const int painted = view->FramesPainted();
    // After a resize to 800 by 600, the view must fill the dialog's client area and paint again.
    preview->SetSize(wxSize(800, 600));
    EXPECT_TRUE(loop->PumpUntil([&] {
        return view->GetSize() == preview->GetClientSize() && view->FramesPainted() > painted;
    }));
    // Escape is sent as a char-hook event to the view, and it must close the preview.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(view);
    view->ProcessWindowEvent(escape);
    EXPECT_FALSE(preview->IsShown()) << "Escape closes the preview";
    preview->Destroy();
    loop->Pump();
}

}  // namespace
}  // namespace serialmark
