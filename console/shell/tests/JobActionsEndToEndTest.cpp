// The job actions of panel controls in the running console, end to end against the simulated machine on a
// pseudo-terminal: what each action sends, what the machine makes of it, the dialogs on the way, the jobs
// sample's bar of the share sent, and a machine that does not answer.

#include "CMainFrame.h"
#include "MainFrameJobActions.h"
#include "NConfirmRunJob.h"
#include "NDeletePreloadedJobs.h"
#include "NSelectPreloadedJob.h"
#include "NControlNotify.h"
#include "NControllerDirectory.h"
#include "NBarMeter.h"
#include "NJobTextDoc.h"
#include "NPanelDoc.h"
#include "NPanelDocTemplate.h"
#include "NPanelFrame.h"
#include "NPanelManager.h"
#include "NSelectJobModeDlg.h"
#include "PPathStore.h"
#include "PanelJobModeHost.h"
#include "DriveMap.h"
#include "NRealKelvane.h"
#include "PJobInTransit.h"
#include "PStatusCache.h"
#include "ScriptedPrompt.h"

#include "PanelWindowProbes.h"
#include "ShellTestFixture.h"
#include "SimJobPath.h"
#include "MachineLoad.h"

#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// The command ids that panel controls carry for the job actions. Press puts one of them into a
// control notification and routes it through the main frame, as a pressed control would.
constexpr int kRunJob = 507;
constexpr int kSelectPreloadedJob = 511;
constexpr int kDeletePreloadedJob = 512;
constexpr int kPreloadedJob = 514;
constexpr int kJobModeToggle = 519;
constexpr int kCancelViewedJob = 520;
constexpr int kCancelJobDownload = 522;
constexpr int kJobModeSelect = 525;
constexpr int kRunSelectedJob = 527;

// "0x22 {3, \"part.gm\"}": a message the machine got, its names quoted.
std::string Describe(const sim::SimMessage& received)
{
    // Rebuilds the console's own message from the simulator's raw body, so that its fields can be
    // read back in the order they were written.
    NCCPMessage message(received.type);
    message.Allocate(received.body.size());
    message.Append(received.body.data(), received.body.size());
    char type[16];
    // Prints the type as two hex digits after "0x", so type 5 gives "0x05".
    std::snprintf(type, sizeof type, "0x%02x", received.type);
    const int first = message.GetInt();
    std::string text = std::string(type) + " {" + std::to_string(first);
    // A name follows the first int only in a job transfer whose first int is 3, or in a pre-loaded
    // jobs message whose first int is 0 or 1. Every other body is read as ints.
    const bool named = (received.type == kMessageJobTransfer && first == 3) ||
                       (received.type == kMessagePreloadedJobs && (first == 0 || first == 1));
    if (named) {
        std::string name;
        message.GetString(name);
        return text + ", \"" + name + "\"}";
    }
    // Reads the rest of the body as ints until none remain. A body of ints 28 and 17 gives "{28,
    // 17}".
    while (message.Remaining() > 0)
        text += ", " + std::to_string(message.GetInt());
    return text + "}";
}

// Sends a button event through the button itself, so the dialog's own handlers run as they would
// on a click. The ASSERT returns from this function only, not from the calling test.
void PressButton(wxDialog& dialog, int buttonId)
{
    wxWindow* button = dialog.FindWindow(buttonId);
    ASSERT_NE(button, nullptr) << buttonId;
    // The event object is set to the button, for any handler that looks at where the event came
    // from.
    wxCommandEvent press(wxEVT_BUTTON, buttonId);
    press.SetEventObject(button);
    button->ProcessWindowEvent(press);
}

class JobActionsEndToEnd : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        // mkdtemp overwrites the X's in place, so afterwards the array holds the path of the
        // folder it made.
        char pattern[] = "/tmp/jobfiles-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The tests act on this controller. Setting the scripted prompt sends the job actions'
        // message boxes to it, so tests read what would have been shown from prompt.Shown().
        controller = StartAppConnected();
        ASSERT_NE(controller, nullptr) << "the console started and its controller connected";
        Frame().GetJobActions().SetPrompt(prompt);
        // Sets the length of the simulated machine's runs, so a run that is not held ends after
        // 200 ms.
        simulator.Machine(0).SetRunLength(200ms);
        // The flags the job actions read from the status cache, which keeps them of its own: Stop's
        // acceptance, the job mode, and whether a job may be started.
        PStatusCache& cache = controller->GetStatusCache();
        // The tests start only once the cache holds these entries. Without this wait, a rule could
        // be read before the machine's first status arrives.
        ASSERT_TRUE(PumpUntil([&] { return cache.IsValid(28, 1) && cache.IsValid(37, 0) && cache.GetFlag(42, 0, false); }));
    }

    void TearDown() override
    {
        // The dialog timer is released before the fixture's own teardown runs.
        dialogTimer.reset();
        ShellTestFixture::TearDown();
        // The job files' folder goes last, with every file the test wrote into it.
        std::filesystem::remove_all(folder);
    }

    // Assumes the main frame exists, as it does after SetUp's connected start.
    CMainFrame& Frame() { return *App().GetMainFrame(); }
    sim::SimJobRunner& Jobs() { return simulator.Jobs(0); }
    // The controller's job-in-transit side. Tests read from it the progress of a transfer and the
    // job held.
    std::shared_ptr<PJobInTransit> JobSide() { return PJobInTransit::Of(*controller); }

    // A job file written as a CAD program writes it, opened in a job window in front.
    void OpenJob(const std::string& name, const std::string& text)
    {
        // The file is written in binary, so the line ends stay as given ("\r\n" in most tests).
        // The machine is then expected to receive "\n" only.
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(App().OpenDocumentFile(path));
        // Waits until the job window in front holds a job titled with the file name, so that a
        // later Press acts on this job.
        ASSERT_TRUE(PumpUntil([&] {
            NJobTextDoc* active = Frame().GetActiveJobDocument();
            return active && active->GetJob()->GetTitle() == name;
        }));
    }

    // A control of the command id pressed on a panel bound to the machine.
    bool Press(int commandId)
    {
        // The notification has no window and id 0. idFrom carries the command, and controller
        // names the machine the panel is bound to. The result is RouteNotify's: whether the frame
        // took the notification.
        NControlNotify notify(nullptr, 0);
        notify.idFrom = static_cast<unsigned>(commandId);
        notify.controller = controller;
        return Frame().RouteNotify(notify);
    }

    // The machine's messages of the job side (execution, job transfer, pre-loaded jobs and the status
    // queries of a stop), waiting until `count` have come.
    std::vector<std::string> JobMessages(std::size_t count, std::chrono::milliseconds limit = 20s)
    {
        // Drains every message that has arrived and keeps the job-side ones the console sent,
        // leaving out those marked controllerIssued. It stops once count are kept or the limit
        // passes. The list can end up shorter than count, or longer when more arrived in the same
        // drain.
        PumpUntil(
            [&] {
                // With a zero wait, the loop ends as soon as the queue is empty.
                while (auto message = simulator.Messages(0).WaitMessage(0ms)) {
                    const int type = message->type;
                    const bool jobSide = type == kMessageExecution || type == kMessageJobTransfer ||
                                         type == kMessagePreloadedJobs || type == kMessageStatusQuery;
                    if (jobSide && !message->controllerIssued)
                        received.push_back(Describe(*message));
                }
                // received builds up across calls until DropMessagesSoFar clears it. Counts
                // include what earlier calls kept.
                return received.size() >= count;
            },
            limit);
        return received;
    }

    void DropMessagesSoFar()
    {
        // Empties the queue without describing anything, so the next JobMessages sees only what
        // the next action sends.
        while (simulator.Messages(0).WaitMessage(0ms)) {
        }
        received.clear();
    }

    // The panel's Stop pressed; true once the console sees the machine stopped (Stop no longer accepted).
    bool StopTheMachine()
    {
        // Posts the stop directly, as the panel's Stop would: an execution message whose first int
        // is 1.
        NCCPMessage stop(kMessageExecution);
        stop.PutInt(1);
        controller->Post(stop, 0);
        // Reads with a default of true, so an entry that is not yet valid counts as "still accepts
        // Stop", and the wait continues.
        return PumpUntil([&] { return !controller->GetStatusCache().GetFlag(28, 1, true); });
    }

    // Once the machine is idle after a run, as the panel's Run Job button sees it: Stop no longer accepted and a
    // job document may be started.
    bool RunJobAllowed()
    {
        PStatusCache& cache = controller->GetStatusCache();
        // The defaults make an entry that is not yet valid count against Run Job: Stop is taken as
        // accepted, and starting a job as not allowed.
        return PumpUntil([&] { return !cache.GetFlag(28, 1, true) && cache.GetFlag(42, 0, false); });
    }

    std::optional<sim::SimJob> Finished()
    {
        std::optional<sim::SimJob> finished;
        // Polls the runner without waiting. Returns nothing if no job finished within PumpUntil's
        // limit.
        PumpUntil([&] { return bool(finished = Jobs().WaitFinished(0ms)); });
        return finished;
    }

    // Acts on the dialog of the class once it runs, within a generous deadline.
    template <class Dialog>
    void WhenShown(std::function<void(Dialog&)> act)
    {
        // The deadline grows with the machine's load, like the other waits for other programs.
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        dialogTimer = std::make_unique<wxTimer>();
        // Every 10 ms the timer looks through the top-level windows for a modal dialog of the
        // class. It fires inside that dialog's modal loop, because the Press that opens the dialog
        // does not return until the dialog ends.
        dialogTimer->Bind(wxEVT_TIMER, [this, act, deadline](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<Dialog*>(window);
                if (dialog && dialog->IsModal()) {
                    // The timer is stopped before act runs, so act runs once even if the dialog
                    // stays up afterwards.
                    dialogTimer->Stop();
                    act(*dialog);
                    return;
                }
            }
            // Once the deadline passes, the timer stops and any dialog that was never found stays
            // open.
            if (std::chrono::steady_clock::now() > deadline)
                dialogTimer->Stop();
        });
        dialogTimer->Start(10);
    }

    std::string folder;
    NRealKelvane* controller = nullptr;
    platform::ScriptedPrompt prompt;
    // The described messages, kept across JobMessages calls.
    std::vector<std::string> received;
    std::unique_ptr<wxTimer> dialogTimer;   // made once wx runs
};

TEST_F(JobActionsEndToEnd, RunJobStartsTheJobAndTheMachineRunsItsTextReadAsText)
{
    OpenJob("part.gm", "G0 X0 Y0\r\nG1 X10\r\nM30\r\n");
    DropMessagesSoFar();
    EXPECT_EQ(Frame().GetJobActions().IsEnabled(kRunJob, controller, true), std::optional<bool>(true));
    EXPECT_TRUE(Press(kRunJob));
    const auto ran = Finished();
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->outcome, sim::SimJobOutcome::Ran);
    EXPECT_TRUE(ran->run);
    EXPECT_EQ(ran->typeCode, 5);
    EXPECT_EQ(ran->name, "part.gm");
    EXPECT_EQ(ran->text, "G0 X0 Y0\nG1 X10\nM30\n");
    // The first two messages are Run Job's acceptance query and the job query, and the next three
    // start the job. Anything after the fifth is not checked.
    const auto messages = JobMessages(5);
    const std::vector<std::string> start = {"0x21 {17, 5}", "0x22 {3, \"part.gm\"}", "0x22 {4}"};
    // After the status query of Run Job's acceptance and the job query.
    ASSERT_GE(messages.size(), 5u);
    EXPECT_EQ(messages[0], "0x02 {28, 17}");
    EXPECT_EQ(messages[1], "0x22 {5}");
    EXPECT_EQ(std::vector<std::string>(messages.begin() + 2, messages.begin() + 5), start);
    EXPECT_TRUE(prompt.Shown().empty());
}

// The machine runs the job along its path and reports it done; the console says so in its status bar.
TEST_F(JobActionsEndToEnd, ARunTheMachineReportsDoneIsAnnouncedInTheStatusBar)
{
    OpenJob("PART.NGM", "M90\nG00 X10\nG01 X20 F600\nM02\n");
    EXPECT_TRUE(Press(kRunJob));
    wxStatusBar& status = *Frame().GetStatusBar();
    EXPECT_TRUE(PumpUntil([&] { return status.GetStatusText(0) == "Job PART.NGM finished"; }))
        << status.GetStatusText(0);
    const auto ran = Finished();
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->outcome, sim::SimJobOutcome::Ran);
    EXPECT_EQ(simulator.Messages(0).ItemNumber(1, 0), 120000) << "X at the end of the job's path";
    // Once the machine reports the run done, no job is held in transit.
    EXPECT_EQ(JobSide()->GetJobInTransit(), nullptr);

    // The next run, held by the machine, is no finished job: the message goes when it starts.
    ASSERT_TRUE(RunJobAllowed());
    // A held run does not finish, so the status bar settles on "Ready" rather than a finished
    // message.
    Jobs().SetHoldRuns(true);
    EXPECT_TRUE(Press(kRunJob));
    EXPECT_TRUE(PumpUntil([&] { return status.GetStatusText(0) == "Ready"; })) << status.GetStatusText(0);
    EXPECT_TRUE(PumpUntil([&] { return Jobs().Current().has_value(); })) << "the machine runs the next job";
}

// The sample jobs beside the sample panels, that the README's walk runs: the machine runs each along its path.
TEST_F(JobActionsEndToEnd, TheSampleJobsRunOnTheMachineAlongTheirPaths)
{
    // Each sample is read from the samples folder. Empty text would mean the file was missing, and
    // the test stops.
    for (const char* name : {"Bracket.ngm", "Outline.plt"}) {
        SCOPED_TRACE(name);
        std::ifstream sample(std::string(PANEL_SAMPLES_DIR) + "/" + name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        OpenJob(name, text);
        ASSERT_TRUE(RunJobAllowed());
        EXPECT_TRUE(Press(kRunJob));
        const auto ran = Finished();
        ASSERT_TRUE(ran);
        EXPECT_EQ(ran->outcome, sim::SimJobOutcome::Ran);
        EXPECT_EQ(ran->name, name);
        // More than four moves, so that there is a path to follow while the job runs.
        EXPECT_GT(sim::SimJobPath::Read(ran->typeCode, ran->text).Moves().size(), 4u) << "a path to watch";
    }
}

TEST_F(JobActionsEndToEnd, TheRulesFollowTheActiveJobAndTheTransmission)
{
    MainFrameJobActions& actions = Frame().GetJobActions();
    // Run Job is disabled with no job window in front.
    EXPECT_EQ(actions.IsEnabled(kRunJob, controller, true), std::optional<bool>(false)) << "no job window";
    EXPECT_EQ(actions.IsEnabled(kPreloadedJob, controller, true), std::optional<bool>(false));
    EXPECT_EQ(actions.IsEnabled(kJobModeToggle, controller, true), std::optional<bool>(true));
    // nullopt leaves the decision to the control itself.
    EXPECT_EQ(actions.IsEnabled(kCancelJobDownload, controller, true), std::nullopt) << "the control decides";
    OpenJob("JOB.PLT", "IN;PU0,0;\r\n");
    EXPECT_EQ(actions.IsEnabled(kPreloadedJob, controller, true), std::optional<bool>(true));
    EXPECT_EQ(actions.IsEnabled(kPreloadedJob, controller, false), std::optional<bool>(false));
    EXPECT_EQ(actions.IsEnabled(kPreloadedJob, nullptr, true), std::optional<bool>(false));

    Jobs().SetHoldRuns(true);
    ASSERT_TRUE(Press(kRunJob));
    // endOfData means all of the text reached the machine. The held run keeps the job in transit
    // while the rules are read.
    ASSERT_TRUE(PumpUntil([&] { return Jobs().Current() && Jobs().Current()->endOfData; }));
    EXPECT_EQ(actions.IsEnabled(kPreloadedJob, controller, true), std::optional<bool>(false)) << "a job is sent";
    EXPECT_EQ(actions.IsEnabled(kJobModeToggle, controller, true), std::optional<bool>(false));
}

TEST_F(JobActionsEndToEnd, PreloadedJobStoresTheJobUnderItsTitle)
{
    OpenJob("FRAME.PLT", "IN;\r\nPU0,0;PD100,0;\r\n");
    DropMessagesSoFar();
    // Pre-loaded Job stores the text on the machine under the window's title, with LF line ends.
    EXPECT_TRUE(Press(kPreloadedJob));
    const auto stored = Finished();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->outcome, sim::SimJobOutcome::Stored);
    EXPECT_EQ(Jobs().StoredJob("FRAME.PLT"), std::optional<std::string>("IN;\nPU0,0;PD100,0;\n"));
    const auto messages = JobMessages(5);
    ASSERT_GE(messages.size(), 5u);
    // Exactly these five job-side messages come first.
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + 5),
              (std::vector<std::string>{"0x02 {29, 3}", "0x25 {3, 2}", "0x22 {3, \"FRAME.PLT\"}", "0x22 {4}",
                                        "0x22 {6}"}));
}

TEST_F(JobActionsEndToEnd, JobModeToggleFlipsTheMachinesJobMode)
{
    // Each press reads the mode and then sends the other one. The first press expects 1 because
    // the machine starts in mode 0.
    for (const int mode : {1, 0}) {
        DropMessagesSoFar();
        EXPECT_TRUE(Press(kJobModeToggle));
        const auto messages = JobMessages(2);
        ASSERT_EQ(messages.size(), 2u) << mode;
        EXPECT_EQ(messages[0], "0x02 {37, 0}");
        EXPECT_EQ(messages[1], "0x25 {6, " + std::to_string(mode) + "}");
        // The machine's own mode entry follows each press.
        EXPECT_TRUE(PumpUntil([&] { return simulator.Messages(0).ItemNumber(37, 0) == mode; })) << mode;
    }
}

TEST_F(JobActionsEndToEnd, SelectListsTheStoredJobsAndSelectsOneAndDeleteAllRemovesThem)
{
    // The machine lists its stored jobs in the order they were stored: index 1 is BRACKET.GM.
    Jobs().StoreJob("FRAME.PLT", "PU;");
    Jobs().StoreJob("BRACKET.GM", "G0;");
    bool listed = false;
    WhenShown<NSelectPreloadedJob>([&](NSelectPreloadedJob& dialog) {
        listed = true;
        wxListBox* list = dialog.GetList();
        ASSERT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(list->GetString(0), "FRAME.PLT");
        EXPECT_EQ(list->GetString(1), "BRACKET.GM");
        list->SetSelection(1);
        PressButton(dialog, wxID_OK);
    });
    EXPECT_TRUE(Press(kSelectPreloadedJob));
    EXPECT_TRUE(listed);
    EXPECT_TRUE(PumpUntil([&] { return Jobs().SelectedJob() == "BRACKET.GM"; }));

    // The selected one is chosen when the dialog opens again; Cancel changes nothing.
    WhenShown<NSelectPreloadedJob>([&](NSelectPreloadedJob& dialog) {
        EXPECT_EQ(dialog.GetList()->GetSelection(), 1);
        PressButton(dialog, wxID_CANCEL);
    });
    EXPECT_TRUE(Press(kSelectPreloadedJob));

    // The scripted Yes answers the "Are you sure ?" question that Delete All asks.
    prompt.Script(platform::IDYES);
    WhenShown<NDeletePreloadedJobs>([&](NDeletePreloadedJobs& dialog) {
        EXPECT_EQ(dialog.GetList()->GetCount(), 2u);
        PressButton(dialog, NDeletePreloadedJobs::kDeleteAllButton);
    });
    EXPECT_TRUE(Press(kDeletePreloadedJob));
    EXPECT_TRUE(PumpUntil([&] { return Jobs().StoredNames().empty(); }));
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "Are you sure ?");
}

TEST_F(JobActionsEndToEnd, CancelDuringAPreloadAbortsAndLetsTheJobGo)
{
    // A small pull size and a 400000-byte job keep the transfer going long enough to cancel it
    // partway.
    Jobs().SetPullSize(16);
    OpenJob("BIG.PLT", std::string(400000, 'x'));
    ASSERT_TRUE(Press(kPreloadedJob));
    ASSERT_TRUE(PumpUntil([&] { return JobSide()->GetProgress().sent > 0; }));
    DropMessagesSoFar();
    EXPECT_TRUE(Press(kCancelJobDownload));
    // The cancel ends the transit at once, before the machine reports the abort.
    EXPECT_FALSE(JobSide()->GetProgress().inTransit);
    const auto ended = Finished();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->outcome, sim::SimJobOutcome::Aborted);
    EXPECT_FALSE(Jobs().StoredJob("BIG.PLT"));
    const auto messages = JobMessages(1);
    ASSERT_FALSE(messages.empty());
    // Only the first message after the cancel is checked.
    EXPECT_EQ(messages[0], "0x21 {10}");
}

TEST_F(JobActionsEndToEnd, CancelOfARunningJobStopsWaitsUntilTheMachineIsIdleThenAborts)
{
    // The held run keeps the machine busy, so Cancel meets a running job.
    Jobs().SetHoldRuns(true);
    OpenJob("cut.gm", "G1 X1\r\n");
    ASSERT_TRUE(Press(kRunJob));
    ASSERT_TRUE(PumpUntil([&] { return Jobs().Current() && Jobs().Current()->endOfData; }));
    DropMessagesSoFar();
    const auto pressed = std::chrono::steady_clock::now();
    EXPECT_TRUE(Press(kCancelViewedJob));
    const auto ended = Finished();
    ASSERT_TRUE(ended);
    const auto aborted = std::chrono::steady_clock::now();
    EXPECT_EQ(ended->outcome, sim::SimJobOutcome::Aborted);
    // The machine stays busy for a while after a Stop: the abort waits for it.
    EXPECT_GE(aborted - pressed, sim::SimMachine::kStopSettling - 50ms);
    const auto messages = JobMessages(3);
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], "0x21 {1}");
    EXPECT_EQ(messages[1], "0x02 {41, 0}");
    EXPECT_EQ(messages.back(), "0x21 {10}");
    // Every message between the Stop and the abort must be the busy query.
    for (std::size_t i = 1; i + 1 < messages.size(); ++i)
        EXPECT_EQ(messages[i], "0x02 {41, 0}") << "only the busy query until the abort";
}

TEST_F(JobActionsEndToEnd, RunJobAfterStopOffersTheCurrentJobAgainAndRunsItFromTheStart)
{
    Jobs().SetHoldRuns(true);
    OpenJob("part.gm", "G0 X0\r\nG1 X5\r\n");
    ASSERT_TRUE(Press(kRunJob));
    ASSERT_TRUE(PumpUntil([&] { return Jobs().Current() && Jobs().Current()->endOfData; }));
    // The run stays held, and Stop ends it, so the machine is idle with the job still current.
    ASSERT_TRUE(StopTheMachine());

    bool confirmed = false;
    WhenShown<NConfirmRunJob>([&](NConfirmRunJob& dialog) {
        confirmed = true;
        // The current job is the active one, so Run New is disabled and Run Current is chosen.
        EXPECT_EQ(dialog.GetCurrentJobText()->GetLabel(), "part.gm");
        EXPECT_FALSE(dialog.GetRunNewButton()->IsEnabled());
        EXPECT_TRUE(dialog.GetRunCurrentButton()->IsEnabled());
        EXPECT_TRUE(dialog.GetRunCurrentButton()->GetValue());
        PressButton(dialog, wxID_OK);
    });
    DropMessagesSoFar();
    EXPECT_TRUE(Press(kRunJob));
    EXPECT_TRUE(confirmed);
    const auto aborted = Finished();
    ASSERT_TRUE(aborted);
    // Confirming aborts the held run, then sends the job again from the start. The job arrives
    // whole, with LF line ends.
    EXPECT_EQ(aborted->outcome, sim::SimJobOutcome::Aborted);
    ASSERT_TRUE(PumpUntil([&] { return Jobs().Current() && Jobs().Current()->endOfData; }));
    EXPECT_EQ(Jobs().Current()->text, "G0 X0\nG1 X5\n");
    EXPECT_EQ(Jobs().Current()->name, "part.gm");
    // Lets the held run end.
    Jobs().FinishRun();
}

TEST_F(JobActionsEndToEnd, AMachineThatDoesNotAnswerMakesRunJobReportItAndTheConsoleGoesOn)
{
    OpenJob("part.gm", "G0 X0\r\n");
    // Job transfer messages get no answer from here on.
    simulator.Messages(0).SetAnswer(kMessageJobTransfer,
                                    [](const sim::SimMessage&) { return sim::SimAnswer{sim::SimAnswerKind::Silent, {}}; });
    EXPECT_TRUE(Press(kRunJob));
    // Press returns only after the console gave up waiting. Exactly one box is shown, with a stop
    // icon.
    const auto shown = prompt.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Run Job: the Kelvane did not answer.");
    EXPECT_EQ(shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_FALSE(JobSide()->GetProgress().inTransit) << "nothing more was sent";

    DropMessagesSoFar();
    // After the failure the toggle still gets both of its messages through, and the controller
    // stays connected.
    EXPECT_TRUE(Press(kJobModeToggle));
    EXPECT_EQ(JobMessages(2).size(), 2u) << "the console goes on";
    EXPECT_TRUE(App().GetDirectory().IsConnected(*controller));
}

}  // namespace
}  // namespace ZEL

namespace ZEL {
namespace {

TEST_F(JobActionsEndToEnd, RunSelectedJobWithNoJobHeldRunsTheChosenFileAsItIs)
{
    const std::string path = folder + "/chosen.gm";
    std::ofstream(path, std::ios::binary) << "G1 X2\r\nM30\r\n";
    std::shared_ptr<NJobText> chosen;
    int prompts = 0;
    // The prompter stands in for the choice of a file. Its first call returns nothing, as a cancel
    // would; later calls return a job read from the file.
    Frame().GetJobActions().SetJobPrompter([&]() -> std::shared_ptr<NJobText> {
        ++prompts;
        if (prompts == 1)
            return nullptr;   // cancelled
        chosen = std::make_shared<NJobText>(JobKind::GMCode);
        EXPECT_TRUE(chosen->ReadFile(path));
        chosen->SetTitle("chosen.gm");
        return chosen;
    });
    DropMessagesSoFar();
    EXPECT_TRUE(Press(kRunSelectedJob));
    EXPECT_EQ(prompts, 1);
    // JobMessages waits out the full second for a third message that never comes. Only the
    // acceptance query and the job query arrive.
    EXPECT_EQ(JobMessages(3, 1s), (std::vector<std::string>{"0x02 {28, 17}", "0x22 {5}"})) << "a cancel sends nothing";

    EXPECT_TRUE(Press(kRunSelectedJob));
    const auto ran = Finished();
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->name, "chosen.gm");
    EXPECT_EQ(ran->text, "G1 X2\nM30\n");
    // The chosen job itself ran, not a copy: its download ends with the machine's "done".
    EXPECT_TRUE(PumpUntil([&] { return chosen->GetDownloadState() == kJobDownloadDone; }));
}

TEST_F(JobActionsEndToEnd, AJobTheMachineRunsOfItsOwnIsNamedAndTheActiveJobReplacesIt)
{
    // The machine runs one of its stored jobs by itself, held, and the console's job window is
    // opened afterwards.
    Jobs().SetHoldRuns(true);
    Jobs().StoreJob("LOCAL.PLT", "PU;PD;");
    ASSERT_TRUE(Jobs().RunStoredJob("LOCAL.PLT"));
    OpenJob("part.gm", "G0 X1\r\n");
    // While it runs Run Job takes the way of a running job; stopped, that of the confirmation.
    ASSERT_TRUE(StopTheMachine());

    bool confirmed = false;
    WhenShown<NConfirmRunJob>([&](NConfirmRunJob& dialog) {
        confirmed = true;
        // The held job is the machine's own, so Run Current is disabled and Run New is chosen,
        // naming the active job.
        EXPECT_EQ(dialog.GetCurrentJobText()->GetLabel(), "LOCAL.PLT");
        EXPECT_FALSE(dialog.GetRunCurrentButton()->IsEnabled());
        EXPECT_TRUE(dialog.GetRunNewButton()->GetValue());
        EXPECT_EQ(dialog.GetNewJobText()->GetLabel(), "part.gm");
        PressButton(dialog, wxID_OK);
    });
    DropMessagesSoFar();
    EXPECT_TRUE(Press(kRunJob));
    EXPECT_TRUE(confirmed);
    const auto messages = JobMessages(4);
    ASSERT_GE(messages.size(), 4u);
    // Only the third and fourth messages are checked: the held job's name is asked, then the job
    // is aborted.
    EXPECT_EQ(messages[2], "0x02 {20}") << "the held job's name is asked";
    EXPECT_EQ(messages[3], "0x21 {10}");
    const auto aborted = Finished();
    ASSERT_TRUE(aborted);
    EXPECT_EQ(aborted->name, "LOCAL.PLT");
    EXPECT_EQ(aborted->outcome, sim::SimJobOutcome::Aborted);
    ASSERT_TRUE(PumpUntil([&] { return Jobs().Current() && Jobs().Current()->endOfData; }));
    EXPECT_EQ(Jobs().Current()->name, "part.gm");
    EXPECT_EQ(Jobs().Current()->text, "G0 X1\n");
}

// Job Mode Select is the panel manager's: the dialog opens on the machine's mode, the chosen mode is sent,
// and the user's job-mode panels are swapped.
TEST_F(JobActionsEndToEnd, JobModeSelectSendsTheChosenModeAndSwapsTheUsersPanels)
{
    // Maps drive letter S to the samples folder.
    ASSERT_TRUE(platform::DriveMap().SetFolder('S', PANEL_SAMPLES_DIR));
    auto* manager = dynamic_cast<NPanelManager*>(&Frame().GetPanelManager());
    ASSERT_NE(manager, nullptr);
    // Checks that the dialog opens with Pre-loaded set as expectedStart, then picks Pre-loaded or
    // Viewed and presses OK.
    const auto choose = [this](bool preloaded, bool expectedStart) {
        WhenShown<NSelectJobModeDlg>([=](NSelectJobModeDlg& dialog) {
            EXPECT_EQ(dialog.GetPreloadedButton()->GetValue(), expectedStart);
            (preloaded ? dialog.GetPreloadedButton() : dialog.GetViewedButton())->SetValue(true);
            PressButton(dialog, wxID_OK);
        });
    };
    DropMessagesSoFar();
    choose(true, false);
    EXPECT_TRUE(Press(kJobModeSelect));
    // The cache's job mode entry turns true once the chosen mode is sent.
    EXPECT_TRUE(PumpUntil([&] { return controller->GetStatusCache().GetFlag(37, 0, false); }));
    EXPECT_TRUE(Jobs().PreloadedMode());
    EXPECT_EQ(JobMessages(1), std::vector<std::string>{"0x25 {6, 1}"});

    const std::string preloadedPanel = std::string(PANEL_SAMPLES_DIR) + "/Operator.pdk";
    const std::string viewedPanel = std::string(PANEL_SAMPLES_DIR) + "/MachineOperator.pdk";
    // Gives user "bob" two panel lists, "Preloaded Job" and "Viewed Job", each naming one sample
    // panel.
    PPathStore::ReplaceLists("bob", PPathStore::kPanelPaths, {"Preloaded Job", "Viewed Job"},
                             {preloadedPanel, viewedPanel});
    const auto isOpen = [&](const std::string& path) {
        NPanelDoc* document = nullptr;
        return manager->GetTemplate().FindPanelByPath(path, document);
    };
    choose(true, true);
    // Choosing Pre-loaded opens the pre-loaded panel and leaves the viewed one closed.
    PanelJobModeHost::Run(*manager, Frame(), "bob", controller);
    EXPECT_TRUE(isOpen(preloadedPanel));
    EXPECT_FALSE(isOpen(viewedPanel));

    choose(false, true);
    // Choosing Viewed closes the pre-loaded panel, opens the viewed one and sends the machine's
    // new mode.
    PanelJobModeHost::Run(*manager, Frame(), "bob", controller);
    EXPECT_TRUE(PumpUntil([&] { return !isOpen(preloadedPanel); }));
    EXPECT_TRUE(isOpen(viewedPanel));
    EXPECT_TRUE(PumpUntil([&] { return !Jobs().PreloadedMode(); }));
}

// The jobs sample's "Sent %" bar shows the share of the job sent while a job sent to be run is in transit: full
// once the text is all sent, while the machine runs it, and empty again once the machine reports it done.
TEST_F(JobActionsEndToEnd, TheSentBarShowsTheShareSentUntilTheMachineReportsTheRunDone)
{
    auto& panels = dynamic_cast<NPanelManager&>(Frame().GetPanelManager()).GetTemplate();
    const std::string path = std::string(PANEL_SAMPLES_DIR) + "/Jobs.pdk";
    NPanelDoc* document = panels.OpenPanel(&path, false, nullptr, true);
    ASSERT_NE(document, nullptr);
    NPanelFrame* frame = panels.FrameOf(*document);
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShown(); }));
    // The bars are looked up in the panel's view window. The sample has exactly one.
    const std::vector<NBarMeter*> bars = test::WindowsOf<NBarMeter>(*frame->GetViewWindow());
    ASSERT_EQ(bars.size(), 1u) << "the sample's one bar, \"Sent %\"";
    const BarMeterModel& sent = bars[0]->GetModel();
    EXPECT_EQ(sent.GetValue(), 0) << "no job in transit";

    OpenJob("PART.NGM", "M90\nG00 X10\nG01 X20 F600\nM02\n");
    Jobs().SetHoldRuns(true);
    ASSERT_TRUE(Press(kRunJob));
    // With the run held, the bar reads 100 once the text is all sent, for as long as the machine
    // runs the job.
    EXPECT_TRUE(PumpUntil([&] { return Jobs().Current().has_value() && sent.GetValue() == 100; }))
        << "while the machine runs the job: " << sent.GetValue();

    // Releasing the hold lets the run end. The bar returns to 0 only once no job is held in
    // transit.
    Jobs().SetHoldRuns(false);
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(PumpUntil([&] { return JobSide()->GetJobInTransit() == nullptr && sent.GetValue() == 0; }))
        << "after the run: " << sent.GetValue();
}

}  // namespace
}  // namespace ZEL
