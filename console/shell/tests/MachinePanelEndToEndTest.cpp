// The console on the simulated machine, end to end: the real application over a pseudo-terminal with the
// sample panels. A held jog arrow moves the position displays and a release stops them, also when a
// message box takes the mouse in the middle of the press; an output button lights its output's LED; a dialog
// panel's OK sends the values entered through the keypad in one message; the job panel follows the machine's
// run and job mode. Screenshots of the running panels and of the keypad go to the build folder.

#include "CMainFrame.h"
#include "DriveMap.h"
#include "NAnalogMeter.h"
#include "NButton.h"
#include "NCCPMessage.h"
#include "NControllerDirectory.h"
#include "NDigitalMeter.h"
#include "NJogButton.h"
#include "NLed.h"
#include "NMessageDisplay.h"
#include "NPanelDoc.h"
#include "NRealKelvane.h"
#include "NSimpleButton.h"
#include "NUnitTable.h"
#include "NPanelFrame.h"
#include "NPanelManager.h"
#include "PanelSamples.h"
#include "ScriptedPrompt.h"

#include "FakeUserDialogs.h"
#include "PanelWindowProbes.h"
#include "ShellTestFixture.h"
#include "MachineLoad.h"

#include <wx/button.h>
#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ZEL {
namespace {

using namespace std::chrono_literals;
using namespace test;

constexpr int kAxisX = 0;

class MachinePanelTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        // The samples name their pictures and panels on drive S:.
        ASSERT_TRUE(platform::DriveMap().SetFolder('S', PANEL_SAMPLES_DIR));
        controller = StartAppConnected();
        ASSERT_NE(controller, nullptr) << "the console started and its controller connected";
        auto owned = std::make_unique<NPanelManager>(
            NPanelManager::Services{*App().GetMainFrame(), prompt, App().GetPanelViewFactory(), userDialogs});
        manager = owned.get();
        App().GetMainFrame()->SetPanelManager(std::move(owned));
    }

    // Opens a sample in run mode and waits until its first number shows a live value.
    void Open(const std::string& name)
    {
        const std::string path = PanelSample(name);
        doc = manager->GetTemplate().OpenPanel(&path, false, nullptr, true);
        ASSERT_NE(doc, nullptr);
        frame = manager->GetTemplate().FrameOf(*doc);
        ASSERT_NE(frame, nullptr);
        view = frame->GetViewWindow();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return frame->IsShown() && !Displays().empty() && Shown(*Displays()[0]); }));
    }

    std::vector<NDigitalMeter*> Displays() { return WindowsOf<NDigitalMeter>(*view); }
    sim::SimMachine& Machine() { return simulator.Machine(0); }
    std::int64_t Item(int type, int index = 0) { return simulator.Messages(0).ItemNumber(type, index).value_or(-1); }

    // The next execution message the machine got, skipping the console's other messages; the console runs
    // meanwhile, as a panel's OK reaches the controller through posted events.
    std::optional<std::vector<int>> NextExecution(std::chrono::milliseconds limit)
    {
        std::optional<std::vector<int>> found;
        PumpUntil(
            [&] {
                while (auto message = simulator.Messages(0).WaitMessage(0ms)) {
                    if (message->type == kMessageExecution && !message->controllerIssued) {
                        found = Fields(*message);
                        return true;
                    }
                }
                return false;
            },
            limit);
        return found;
    }

    void DropMessagesSoFar()
    {
        while (simulator.Messages(0).WaitMessage(0ms)) {
        }
    }

    // Answers the next keypad with the keys (button captions) once it runs, within a generous deadline; saves
    // a screenshot of it first when a name is given.
    void AnswerKeyPad(std::vector<wxString> keys, std::string screenshot = {})
    {
        WhenKeyPadUp([this, keys = std::move(keys), screenshot = std::move(screenshot)](wxDialog& pad) {
            if (!screenshot.empty())
                keyPadShot = SaveScreenshot(pad, screenshot);
            for (const wxString& key : keys)
                PressKeyPadButton(pad, key);
        });
    }

    NRealKelvane* controller = nullptr;
    platform::ScriptedPrompt prompt;
    test::FakeUserDialogs userDialogs;
    NPanelManager* manager = nullptr;
    NPanelDoc* doc = nullptr;
    NPanelFrame* frame = nullptr;
    wxWindow* view = nullptr;
    std::string keyPadShot;
};

// A press in the middle of the X+ arrow: about half the axis's velocity, forwards.
TEST_F(MachinePanelTest, PositionsFollowAHeldJogArrowAndStopWhenItIsReleased)
{
    Open("MachineOperator.pdk");
    NDigitalMeter& x = *Displays()[0];
    NJogButton& plus = *WindowsOf<NJogButton>(*view)[1];
    ASSERT_TRUE(PumpUntil([&] { return plus.IsThisEnabled(); })) << "the machine accepts jogs when idle";
    const double start = *Shown(x);

    const wxPoint middle(plus.GetClientSize().x / 2, plus.GetClientSize().y / 2);
    SendMouse(plus, wxEVT_LEFT_DOWN, middle);
    ASSERT_TRUE(PumpUntil([&] { return Machine().JogSpeed(kAxisX) > 0; }));
    double seen = start;
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(PumpUntil([&] { return Shown(x).value_or(seen) > seen; })) << "the display follows the axis";
        seen = *Shown(x);
    }

    SendMouse(plus, wxEVT_LEFT_UP, middle);
    ASSERT_TRUE(PumpUntil([&] { return Machine().JogSpeed(kAxisX) == 0; }));
    const double stopped = Item(1, kAxisX) / 1000.0;
    ASSERT_TRUE(PumpUntil([&] { return Shown(x) == stopped; }));
    PumpFor(300ms);
    EXPECT_EQ(Shown(x), stopped) << "the axis stays where the release stopped it";
    EXPECT_GT(stopped, start);

    PumpFor(200ms);   // painted before it is photographed
    const std::string shot = SaveScreenshot(*frame, "PanelDeck-machine-operator.png");
    EXPECT_FALSE(shot.empty());
    std::printf("Screenshot: %s\n", shot.c_str());
}

TEST_F(MachinePanelTest, AMessageBoxTakingTheMouseMidPressStopsTheJog)
{
    Open("MachineOperator.pdk");
    NDigitalMeter& x = *Displays()[0];
    NJogButton& minus = *WindowsOf<NJogButton>(*view)[0];
    ASSERT_TRUE(PumpUntil([&] { return minus.IsThisEnabled(); }));
    const double start = *Shown(x);
    SendMouse(minus, wxEVT_LEFT_DOWN, wxPoint(minus.GetClientSize().x / 2, minus.GetClientSize().y / 2));
    ASSERT_TRUE(PumpUntil([&] { return Machine().JogSpeed(kAxisX) < 0 && Shown(x).value_or(start) < start; }));

    // The box comes up while the arrow is held; it looks for the stopped jog from its own loop.
    bool stoppedWhileTheBoxWasUp = false;
    wxTheApp->CallAfter([&] {
        wxGenericMessageDialog box(frame, "The machine needs attention.", "PanelDeck", wxOK);
        wxTimer watch;
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            stoppedWhileTheBoxWasUp = Machine().JogSpeed(kAxisX) == 0;
            if (box.IsModal() && (stoppedWhileTheBoxWasUp || std::chrono::steady_clock::now() > deadline))
                box.EndModal(wxID_OK);
        });
        watch.Start(20);
        box.ShowModal();
    });
    ASSERT_TRUE(PumpUntil([&] { return stoppedWhileTheBoxWasUp; }, 30s));
    EXPECT_FALSE(minus.IsPressed());
    const double stopped = Item(1, kAxisX) / 1000.0;
    ASSERT_TRUE(PumpUntil([&] { return Shown(x) == stopped; }));
    PumpFor(300ms);
    EXPECT_EQ(Shown(x), stopped);
    EXPECT_EQ(Machine().JogSpeed(kAxisX), 0);
}

TEST_F(MachinePanelTest, AnOutputButtonLightsTheLedOfItsOutput)
{
    Open("MachineOperator.pdk");
    NButton& out3 = *WindowsOf<NButton>(*view)[2];
    NLed& led3 = *WindowsOf<NLed>(*view)[2];
    NLed& led1 = *WindowsOf<NLed>(*view)[0];
    ASSERT_TRUE(PumpUntil([&] { return out3.IsThisEnabled() && led3.IsThisEnabled(); }));
    EXPECT_FALSE(led3.GetState());

    Click(out3);
    EXPECT_EQ(NextExecution(10s), (std::vector<int>{8, 2, 1}));
    ASSERT_TRUE(PumpUntil([&] { return led3.GetState() && out3.GetState(); }));
    EXPECT_EQ(Item(8, 2), 1);
    EXPECT_FALSE(led1.GetState()) << "only the output pressed";

    Click(out3);
    EXPECT_EQ(NextExecution(10s), (std::vector<int>{8, 2, 0}));
    EXPECT_TRUE(PumpUntil([&] { return !led3.GetState(); }));
}

TEST_F(MachinePanelTest, TheDialogPanelsOkSendsOneMessageWithTheEnteredValuesInItemOrder)
{
    Open("MoveToPosition.pdk");
    const std::vector<NDigitalMeter*> entries = Displays();
    ASSERT_EQ(entries.size(), 3u);
    NButton& coolant = *WindowsOf<NButton>(*view)[0];
    DropMessagesSoFar();

    // Entered out of order: the message still follows the items.
    AnswerKeyPad({"1", "5", "0", ".", "5", "OK"}, "PanelDeck-keypad.png");
    Click(*entries[1]);
    ASSERT_TRUE(PumpUntil([&] { return entries[1]->GetText() == "150.5"; }));
    AnswerKeyPad({"2", "5", "0", "OK"});
    Click(*entries[0]);
    ASSERT_TRUE(PumpUntil([&] { return entries[0]->GetText() == "250"; }));
    AnswerKeyPad({"1", "2", "0", "0", "OK"});
    Click(*entries[2]);
    ASSERT_TRUE(PumpUntil([&] { return entries[2]->GetText() == "1200"; }));
    Click(coolant);
    EXPECT_FALSE(NextExecution(500ms)) << "nothing is sent before OK";

    // The panel's own OK and Cancel, in item order.
    const std::vector<NSimpleButton*> endings = WindowsOf<NSimpleButton>(*view);
    ASSERT_EQ(endings.size(), 2u);
    NSimpleButton* ok = endings[0];
    ASSERT_TRUE(PumpUntil([&] { return ok->IsThisEnabled(); }));
    Click(*ok);
    // X and Y in µm, code 11 beside a feed display; the feed of 1200 mm/min is 40 % of X's 50 mm/s; the
    // output's flipped state.
    EXPECT_EQ(NextExecution(10s), (std::vector<int>{11, 0, 250000, 11, 1, 150500, 13, 0, 40000, 8, 0, 1}));
    EXPECT_FALSE(NextExecution(500ms)) << "one message";
    EXPECT_FALSE(keyPadShot.empty());
    std::printf("Screenshot: %s\n", keyPadShot.c_str());
}

TEST_F(MachinePanelTest, AFeedOverrideTypedOnTheKeypadReachesTheMachineAndItsMeter)
{
    Open("MachineOperator.pdk");
    NDigitalMeter& entry = *Displays()[3];
    NAnalogMeter& meter = *WindowsOf<NAnalogMeter>(*view)[0];
    ASSERT_TRUE(PumpUntil([&] { return meter.GetModel().GetValue() == 100.0; }));
    DropMessagesSoFar();

    AnswerKeyPad({"1", "2", "0", "OK"});
    Click(entry);
    EXPECT_EQ(NextExecution(10s), (std::vector<int>{27, 0, 120000})) << "120 % in thousandths";
    EXPECT_TRUE(PumpUntil([&] { return Item(4) == 120000; }));
    EXPECT_TRUE(PumpUntil([&] { return meter.GetModel().GetValue() == 120.0; }));
    EXPECT_TRUE(PumpUntil([&] { return entry.GetText() == "120.0"; }));
}

// Options refreshes every panel after a unit change: the position displays show the new unit at once.
TEST_F(MachinePanelTest, APanelRefreshAfterAUnitChangeShowsThePositionsInTheNewUnit)
{
    constexpr int kLengthGroup = 3;
    constexpr int kInches = 0;
    Open("MachineOperator.pdk");
    NDigitalMeter& x = *Displays()[0];
    simulator.Messages(0).SetItem(1, kAxisX, 254000);   // 254 mm at 1 µm per count
    ASSERT_TRUE(PumpUntil([&] { return Shown(x) == 254.0; })) << x.GetText();

    const int lengthUnit = GroupPreferredUnit(kLengthGroup);
    SetGroupPreferredUnit(kLengthGroup, kInches);
    manager->RefreshAllPanels();
    const bool followed = PumpUntil([&] { return Shown(x) == 10.0; });
    SetGroupPreferredUnit(kLengthGroup, lengthUnit);
    EXPECT_TRUE(followed) << x.GetText();
}

// A G&M job run on the machine: the X display follows its axis along the job's path (a cut of 20 mm from the
// work origin at X 100 mm) and shows where the job left it.
TEST_F(MachinePanelTest, ThePositionDisplaysFollowARunningJobAlongItsPath)
{
    Open("MachineOperator.pdk");
    NDigitalMeter& x = *Displays()[0];
    ASSERT_TRUE(PumpUntil([&] { return Shown(x) == 100.0; })) << x.GetText();
    Machine().SetRunLength(3s);
    simulator.Jobs(0).StoreJob("PART.NGM", "M90\nG01 X20 F600\nM02\n");
    ASSERT_TRUE(simulator.Jobs(0).RunStoredJob("PART.NGM"));
    EXPECT_TRUE(PumpUntil([&] { return Shown(x).value_or(0) > 100.0 && Shown(x).value_or(0) < 120.0; }))
        << "on its way: " << x.GetText();
    EXPECT_TRUE(PumpUntil([&] { return Shown(x) == 120.0; })) << x.GetText();
    EXPECT_TRUE(Machine().WaitUntil([&] { return Machine().State() == sim::SimMachineState::Idle; }, 20s));
}

// The operator panel's Continue button is enabled only while a job is stopped: not at READY before any job,
// not while the job runs, not after Abort.
TEST_F(MachinePanelTest, ContinueIsEnabledOnlyWhileAJobIsStopped)
{
    constexpr int kStopId = 501, kContinueId = 517, kAbortId = 516;
    Open("MachineOperator.pdk");
    const auto button = [&](int id) -> NButton* {
        for (NButton* each : WindowsOf<NButton>(*view))
            if (each->GetCommandId() == static_cast<unsigned>(id))
                return each;
        return nullptr;
    };
    NButton* stop = button(kStopId);
    NButton* resume = button(kContinueId);
    NButton* abort = button(kAbortId);
    ASSERT_TRUE(stop && resume && abort) << "the sample has Stop, Continue and Abort";
    const auto execute = [&](int code) {
        NCCPMessage message(kMessageExecution);
        message.PutInt(code);
        controller->Post(message, 0);
    };
    // Each state is seen through the other buttons first, which the same state enables.
    ASSERT_TRUE(PumpUntil([&] { return abort->IsThisEnabled() && !stop->IsThisEnabled(); }));
    EXPECT_FALSE(resume->IsThisEnabled()) << "READY, before any job";
    simulator.Jobs(0).SetHoldRuns(true);
    simulator.Jobs(0).StoreJob("PART.NC", "G0 X10\n");
    ASSERT_TRUE(simulator.Jobs(0).RunStoredJob("PART.NC"));
    ASSERT_TRUE(PumpUntil([&] { return stop->IsThisEnabled(); }));
    EXPECT_FALSE(resume->IsThisEnabled()) << "running";
    execute(1);   // Stop
    EXPECT_TRUE(PumpUntil([&] { return resume->IsThisEnabled(); })) << "stopped";
    execute(10);   // Abort
    EXPECT_TRUE(PumpUntil([&] { return !resume->IsThisEnabled() && !stop->IsThisEnabled(); })) << "after Abort";
    EXPECT_TRUE(Machine().WaitUntil([&] { return Machine().State() == sim::SimMachineState::Idle; }, 20s));
}

// A run the machine's own operator started: the job panel's name and time follow it, its Job Mode Toggle
// shows the job mode the console sets.
// On a busy machine the simulator can miss the link's reply time; the console's box about it must not hold
// the test, and the console connects again once the machine answers.
TEST_F(MachinePanelTest, ALostLinkIsToldAndTheConsoleConnectsAgain)
{
    NControllerDirectory& directory = App().GetDirectory();
    simulator.Link().ChangeFaults(0, [](sim::SimFaultSettings& faults) { faults.SetSilent(true); });
    ASSERT_TRUE(PumpUntil([&] { return !directory.IsConnected(*controller); }, platform::LoadScaled(20s)));
    simulator.Link().ChangeFaults(0, [](sim::SimFaultSettings& faults) { faults.SetSilent(false); });
    EXPECT_TRUE(PumpUntil([&] { return directory.IsConnected(*controller); }, platform::LoadScaled(20s)));
}

TEST_F(MachinePanelTest, TheJobPanelFollowsTheMachinesRunAndJobMode)
{
    constexpr int kToggle = 6;   // the job panel's buttons: Run Job, Run Selected, Cancel, Pre-load, Select, Delete, toggle
    Open("Jobs.pdk");
    NDigitalMeter& time = *Displays()[0];
    NMessageDisplay& name = *WindowsOf<NMessageDisplay>(*view)[0];
    const std::vector<NButton*> buttons = WindowsOf<NButton>(*view);
    ASSERT_GT(buttons.size(), static_cast<std::size_t>(kToggle));
    NButton& toggle = *buttons[kToggle];
    EXPECT_EQ(ShownSeconds(time), 0) << time.GetText();

    simulator.Jobs(0).SetHoldRuns(true);
    simulator.Jobs(0).StoreJob("PART.NC", "G0 X10\n");
    ASSERT_TRUE(simulator.Jobs(0).RunStoredJob("PART.NC"));
    ASSERT_TRUE(PumpUntil([&] { return name.GetText() == "PART.NC"; })) << name.GetText();
    ASSERT_TRUE(PumpUntil([&] { return ShownSeconds(time).value_or(0) > 0; })) << "the job's time runs";
    const int early = *ShownSeconds(time);
    ASSERT_TRUE(PumpUntil([&] { return ShownSeconds(time).value_or(0) > early; })) << "and goes on";

    EXPECT_FALSE(toggle.GetState()) << "viewed job mode";
    NCCPMessage mode(kMessagePreloadedJobs);
    mode.PutInt(6);
    mode.PutInt(1);
    controller->Post(mode, 0);
    EXPECT_TRUE(PumpUntil([&] { return toggle.GetState(); })) << "pre-loaded job mode";

    PumpFor(200ms);   // painted before it is photographed
    const std::string shot = SaveScreenshot(*frame, "PanelDeck-jobs.png");
    EXPECT_FALSE(shot.empty());
    std::printf("Screenshot: %s\n", shot.c_str());
    simulator.Jobs(0).FinishRun();
    EXPECT_TRUE(Machine().WaitUntil([&] { return Machine().State() == sim::SimMachineState::Idle; }, 20s));
}

}  // namespace
}  // namespace ZEL
