// An operator's walk through the real application on a fresh profile, with the simulated machine on a
// pseudo-terminal: log on; design a panel with the dynamic tool and Edit Type (a position display, a feed
// override meter, an output button, a jog arrow, Stop, Run Job, Pre-loaded Job, the job's name and time) and
// save it; leave design mode and drive the machine from it; store and run a job from it, stop it and run it
// again from its start; log off and start again on the same profile. Screenshots go to the build folder.

#include "CMainFrame.h"
#include "NButton.h"
#include "NDigitalMeter.h"
#include "NConfirmRunJob.h"
#include "NJogButton.h"
#include "NMessageDisplay.h"
#include "NPanelDoc.h"
#include "NPanelDocTemplate.h"
#include "NPanelFrame.h"
#include "NPanelManager.h"
#include "NPanelView.h"
#include "NFileListDialog.h"
#include "Registry.h"
#include "NRealKelvane.h"
#include "NUserSelectDialog.h"
#include "PanelDeckDocManager.h"
#include "PEditTypeDlg.h"
#include "ShellCommandIds.h"
#include "WxPropertyPage.h"
#include "WxPropertySheet.h"

#include "PanelWindowProbes.h"
#include "ShellTestFixture.h"
#include "WxDialogProbes.h"
#include "MachineLoad.h"

#include <wx/bookctrl.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/aui/aui.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ZEL {
namespace {

using namespace std::chrono_literals;
using namespace test;
using platform::ChooseEntry;
using platform::ModalDialog;
using platform::PressButton;
using platform::SelectRadio;

constexpr int kAxisX = 0;
constexpr int kOutput2 = 1;   // "Output 2" on the Output page is the machine's output index 1

// Answers the file dialogs at once, with the path given, instead of showing them.
class FileDialogAnswer : public wxModalDialogHook {
public:
    // settle: pumps until the condition holds; the desktop's chooser takes a path once it has looked at the
    // folder.
    FileDialogAnswer(std::string path, std::function<bool(const std::function<bool()>&)> settle)
        : m_path(std::move(path)), m_settle(std::move(settle))
    {
        Register();
    }
    ~FileDialogAnswer() override { Unregister(); }
    int asked = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (!files)
            return wxID_NONE;   // shown as usual
        ++asked;
        files->SetPath(wxString::FromUTF8(m_path));
        if (!m_settle([&] { return files->GetPath().utf8_string() == m_path; }))
            return wxID_CANCEL;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    std::string m_path;
    std::function<bool(const std::function<bool()>&)> m_settle;
};

// What to place with the dynamic tool: the Edit Type choice, and what to set on its property sheet.
struct Placement {
    wxRect rect;   // on the panel view
    std::string category;
    std::string component;
    bool monitor;
    std::string displayAs;
    std::function<void(WxPropertySheet&)> properties;   // none: no sheet
};

class OperatorWalk : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        controller = StartAppConnected();
        ASSERT_NE(controller, nullptr) << "the console started and its controller connected";
        // Beside the fresh profile, gone with it.
        panelFile = (std::filesystem::path(std::getenv("CNCSUITE_HOME")) / "Walk.pdk").string();
    }

    CMainFrame& Main() { return *App().GetMainFrame(); }
    NPanelManager& Manager() { return dynamic_cast<NPanelManager&>(Main().GetPanelManager()); }

    // A menu or toolbar command given to the main window, as the user does.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&Main());
        Main().ProcessWindowEvent(event);
        PumpFor(50ms);
    }

    // Runs the steps on the modal dialogs as they show, one each in order; fails on a dialog that shows
    // while the one acted on last is still up, and on one still open at a generous deadline.
    void Script(std::vector<std::function<void(wxDialog&)>> steps)
    {
        m_step = 0;
        m_actedOn = nullptr;
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(30s);
        m_timer = std::make_unique<wxTimer>();
        m_timer->Bind(wxEVT_TIMER, [this, steps, deadline](wxTimerEvent&) {
            wxDialog* modal = ModalDialog();
            if (!modal || modal == m_actedOn.get())
                return;
            if (std::chrono::steady_clock::now() > deadline || m_step >= steps.size()) {
                ADD_FAILURE() << "unexpected or late \"" << modal->GetTitle() << "\"";
                modal->EndModal(wxID_CANCEL);
                return;
            }
            m_actedOn = modal;
            steps[m_step++](*modal);
        });
        m_timer->Start(10);
    }
    bool ScriptDone() const { return m_timer && !ModalDialog() && !wxTheApp->HasPendingEvents(); }

    // A drag with the dynamic tool over the rectangle, then the Edit Type choice (and the property sheet).
    void Place(const Placement& placement)
    {
        SCOPED_TRACE(placement.component);
        const std::size_t before = doc->GetItems().size();
        Command(ID_TOOL_DYNAMIC);
        bool done = false;
        std::vector<std::function<void(wxDialog&)>> steps = {[&](wxDialog& dialog) {
            auto& types = dynamic_cast<PEditTypeDlg&>(dialog);
            ChooseEntry(*types.GetCategoryList(), placement.category);
            ChooseEntry(*types.GetComponentList(), placement.component);
            wxRadioButton& function = placement.monitor ? *types.GetMonitorButton() : *types.GetCommandButton();
            if (function.IsEnabled())
                SelectRadio(function);
            ChooseEntry(*types.GetDisplayAsList(), placement.displayAs);
            if (placement.properties) {
                PressButton(types, PEditTypeDlg::kEditPropertiesButton);
            } else {
                PressButton(types, wxID_OK);
                done = true;
            }
        }};
        if (placement.properties)
            steps.push_back([&](wxDialog& dialog) {
                placement.properties(dynamic_cast<WxPropertySheet&>(dialog));
                PressButton(dialog, wxID_OK);
                done = true;
            });
        Script(steps);
        Drag(placement.rect.GetTopLeft(), placement.rect.GetBottomRight());
        ASSERT_TRUE(PumpUntil([&] { return done && ScriptDone(); }, 30s));
        ASSERT_EQ(doc->GetItems().size(), before + 1);
    }

    void Drag(wxPoint from, wxPoint to)
    {
        Queue(wxEVT_LEFT_DOWN, from);
        const wxPoint distance = to - from;
        const int steps = std::max({1, std::abs(distance.x) / 4, std::abs(distance.y) / 4});
        for (int i = 1; i <= steps; ++i)
            Queue(wxEVT_MOTION, from + wxPoint(distance.x * i / steps, distance.y * i / steps));
        Queue(wxEVT_LEFT_UP, to);
    }

    // Queued as the desktop delivers them, so that a drag's nested loop receives the events after the press.
    void Queue(wxEventType type, wxPoint point)
    {
        auto* event = new wxMouseEvent(type);
        event->SetPosition(point);
        event->SetEventObject(view);
        event->SetId(view->GetId());
        event->SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION);
        wxQueueEvent(view->GetEventHandler(), event);
    }

    std::int64_t Item(int type, int index = 0) { return simulator.Messages(0).ItemNumber(type, index).value_or(-1); }

public:
    // The walk's steps, in order.

    // The user pane's text.
    std::string UserPane()
    {
        wxStatusBar* bar = Main().GetStatusBar();
        for (int field = 0; bar && field < bar->GetFieldsCount(); ++field) {
            const std::string text = bar->GetStatusText(field).utf8_string();
            if (text == NPanelManager::kNoUserText || text == Manager().GetUserName())
                return text;
        }
        return {};
    }

    // Nobody logged on at the first activation of a fresh profile; Log On lists "Default User".
    void LogOn()
    {
        Activate();
        EXPECT_FALSE(Manager().IsUserLoggedOn());
        EXPECT_TRUE(PumpUntil([&] { return UserPane() == NPanelManager::kNoUserText; })) << UserPane();
        std::vector<std::string> listed;
        Script({[&](wxDialog& dialog) {
            auto& users = dynamic_cast<NUserSelectDialog&>(dialog);
            for (unsigned entry = 0; entry < users.GetUserList()->GetCount(); ++entry)
                listed.push_back(users.GetUserList()->GetString(entry).utf8_string());
            ChooseEntry(*users.GetUserList(), "Default User");
            PressButton(dialog, wxID_OK);
        }});
        Command(ID_USER_LOG_ON);
        ASSERT_TRUE(PumpUntil([&] { return ScriptDone() && Manager().IsUserLoggedOn(); }));
        EXPECT_EQ(listed, std::vector<std::string>{"Default User"});
        EXPECT_EQ(Manager().GetUserName(), "Default User");
        EXPECT_TRUE(PumpUntil([&] { return UserPane() == "Default User"; })) << UserPane();
    }

    // The main window's first activation, which a window manager would give it.
    void Activate()
    {
        wxActivateEvent activate(wxEVT_ACTIVATE, true, Main().GetId());
        activate.SetEventObject(&Main());
        Main().ProcessWindowEvent(activate);
        PumpFor(50ms);
    }

    // A G&M job in Windows lines, opened as the user does; its window is the active job.
    void OpenJob()
    {
        jobPath = (std::filesystem::path(std::getenv("CNCSUITE_HOME")) / "part.gm").string();
        std::ofstream(jobPath, std::ios::binary) << "G0 X10 Y10\r\nG1 X20 F100\r\nM30\r\n";
        ASSERT_TRUE(App().OpenDocumentFile(jobPath));
        job = App().GetDocManager()->GetCurrentDocument();
        ASSERT_NE(job, nullptr);
        ASSERT_NE(job->GetFirstView(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return JobWindow().IsShownOnScreen(); }));
    }
    wxWindow& JobWindow() { return *job->GetFirstView()->GetFrame(); }

    // Design mode on, a new panel, the controls placed and the panel saved.
    void DesignThePanel()
    {
        Command(ID_DESIGN_MODE);
        ASSERT_TRUE(Manager().IsDesignMode());
        wxMenuItem* endDesign = Main().GetMenuBar()->FindItem(ID_DESIGN_MODE);
        ASSERT_NE(endDesign, nullptr);
        EXPECT_EQ(endDesign->GetItemLabel(), "&End Design Mode") << "the design menu";
        EXPECT_NE(Main().GetMenuBar()->FindItem(ID_TOOL_DYNAMIC), nullptr);
        EXPECT_TRUE(PumpUntil([&] {
            return Main().GetBarManager().GetPane("Controls").IsShown() &&
                   Main().GetBarManager().GetPane("Alignment").IsShown();
        })) << "the design bars";
        EXPECT_TRUE(PumpUntil([&] { return !JobWindow().IsShownOnScreen(); })) << "the job window hides";
        Command(ID_PANEL_NEW);
        frame = Manager().GetCurrentFrame();
        ASSERT_NE(frame, nullptr);
        doc = &frame->GetDocument();
        view = frame->GetViewWindow();
        ASSERT_NE(view, nullptr);
        frame->SetClientSize(720, 400);
        ASSERT_TRUE(PumpUntil([&] { return frame->IsShown() && view->GetClientSize().x >= 600; }));

        const auto outputPage = [](WxPropertySheet& sheet) {
            for (std::size_t page = 0; page < sheet.GetBookCtrl()->GetPageCount(); ++page) {
                if (sheet.GetBookCtrl()->GetPageText(page) != "Output")
                    continue;
                sheet.GetBookCtrl()->SetSelection(page);
                auto* number = dynamic_cast<wxTextCtrl*>(sheet.GetPageWindow(page)->FindWindow(1121));
                ASSERT_NE(number, nullptr);
                number->SetValue("2");
                return;
            }
            ADD_FAILURE() << "no Output page";
        };
        const Placement placements[] = {
            {{20, 20, 200, 32}, "Position", "Actual Position", true, "Numeric", {}},
            {{240, 20, 180, 120}, "Feedrate", "Feed Override", true, "Meter", {}},
            {{20, 70, 100, 36}, "Digital IO", "Digital Output", false, "Button with Bitmap & Text", outputPage},
            {{140, 70, 60, 36}, "Keys & Buttons", "Jog Key", false, "Button", {}},
            {{20, 160, 100, 36}, "Job Execution", "Stop", false, "Button with Bitmap & Text", {}},
            {{140, 160, 100, 36}, "Job Execution", "Run Job", false, "Button with Bitmap & Text", {}},
            {{260, 160, 120, 36}, "Pre-loaded Jobs", "Pre-loaded Job", false, "Button with Bitmap & Text", {}},
            {{20, 220, 240, 32}, "Messages", "Job Name", true, "Text", {}},
            {{280, 220, 140, 32}, "Messages", "Job Time", true, "Numeric", {}},
        };
        for (const Placement& placement : placements) {
            Place(placement);
            if (HasFatalFailure())
                return;
        }

        FileDialogAnswer answer(panelFile, [this](const std::function<bool()>& condition) { return PumpUntil(condition); });
        Command(ID_PANEL_SAVE);
        ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(panelFile) && !doc->IsModified(); }));
        EXPECT_EQ(answer.asked, 1);
        PumpFor(200ms);   // painted before it is photographed
        const std::string shot = SaveScreenshot(*frame, "PanelDeck-walk-design.png");
        EXPECT_FALSE(shot.empty());
        std::printf("Screenshot: %s\n", shot.c_str());
    }

    // Out of design mode, the panel drives the machine: a held jog arrow moves the position display and its
    // release stops it, the output button switches output 2 and shows it, Stop waits for a running job.
    void DriveTheMachine()
    {
        Command(ID_DESIGN_MODE);
        ASSERT_FALSE(Manager().IsDesignMode());
        EXPECT_TRUE(PumpUntil([&] { return JobWindow().IsShownOnScreen(); })) << "the job window is back";
        ASSERT_TRUE(PumpUntil([&] { return !WindowsOf<NDigitalMeter>(*view).empty(); }));
        NDigitalMeter& position = *WindowsOf<NDigitalMeter>(*view)[0];
        ASSERT_TRUE(PumpUntil([&] { return Shown(position).has_value(); }));

        NJogButton& jog = *WindowsOf<NJogButton>(*view).at(0);
        ASSERT_TRUE(PumpUntil([&] { return jog.IsThisEnabled(); })) << "the machine accepts jogs when idle";
        const double start = *Shown(position);
        SendMouse(jog, wxEVT_LEFT_DOWN, Centre(jog));
        ASSERT_TRUE(PumpUntil([&] { return simulator.Machine(0).JogSpeed(kAxisX) != 0; }));
        ASSERT_TRUE(PumpUntil([&] { return Shown(position).value_or(start) != start; })) << "the display follows";
        SendMouse(jog, wxEVT_LEFT_UP, Centre(jog));
        ASSERT_TRUE(PumpUntil([&] { return simulator.Machine(0).JogSpeed(kAxisX) == 0; }));
        // A new display shows one decimal.
        const double stopped = Item(1, kAxisX) / 1000.0;
        const auto showsStopped = [&] { return std::abs(Shown(position).value_or(-1e9) - stopped) <= 0.051; };
        ASSERT_TRUE(PumpUntil(showsStopped)) << position.GetText() << " for " << stopped;
        PumpFor(300ms);
        EXPECT_TRUE(showsStopped()) << "the release stopped the axis: " << position.GetText();
        EXPECT_EQ(Item(1, kAxisX) / 1000.0, stopped);

        const std::vector<NButton*> buttons = WindowsOf<NButton>(*view);
        ASSERT_EQ(buttons.size(), 4u) << "output, Stop, Run Job, Pre-loaded Job";
        NButton& output = *buttons[0];
        NButton& stop = *buttons[1];
        ASSERT_TRUE(PumpUntil([&] { return output.IsThisEnabled(); }));
        Click(output);
        ASSERT_TRUE(PumpUntil([&] { return Item(8, kOutput2) == 1; })) << "output 2 switched on";
        EXPECT_TRUE(PumpUntil([&] { return output.GetState(); })) << "and shown on";
        PumpFor(300ms);
        EXPECT_FALSE(stop.IsThisEnabled()) << "nothing to stop while the machine is idle";
    }

    // The G&M job stored on the machine, run from the panel with its name and time shown, stopped,
    // and run again from its start through the confirmation.
    void RunAJob()
    {
        const std::string sent = "G0 X10 Y10\nG1 X20 F100\nM30\n";   // read as text: CR LF becomes LF

        const std::vector<NButton*> buttons = WindowsOf<NButton>(*view);
        NButton& stop = *buttons[1];
        NButton& runJob = *buttons[2];
        NButton& preload = *buttons[3];
        sim::SimJobRunner& jobs = simulator.Jobs(0);

        ASSERT_TRUE(PumpUntil([&] { return preload.IsThisEnabled(); })) << "a job is open";
        Click(preload);
        ASSERT_TRUE(PumpUntil([&] { return jobs.StoredJob("part.gm") == sent; })) << "stored under its title";

        jobs.SetHoldRuns(true);   // long enough to stop it
        ASSERT_TRUE(PumpUntil([&] { return runJob.IsThisEnabled(); }));
        Click(runJob);
        ASSERT_TRUE(PumpUntil([&] {
            const auto current = jobs.Current();
            return current && current->run && current->endOfData;
        }));
        EXPECT_EQ(jobs.Current()->text, sent);
        NMessageDisplay& name = *WindowsOf<NMessageDisplay>(*view).at(0);
        NDigitalMeter& time = *WindowsOf<NDigitalMeter>(*view).at(1);
        EXPECT_TRUE(PumpUntil([&] { return name.GetText() == "part.gm"; })) << name.GetText();
        EXPECT_TRUE(PumpUntil([&] { return ShownSeconds(time).value_or(0) >= 1; })) << time.GetText();
        PumpFor(200ms);
        const std::string shot = SaveScreenshot(*frame, "PanelDeck-walk-run.png");
        EXPECT_FALSE(shot.empty());
        std::printf("Screenshot: %s\n", shot.c_str());

        ASSERT_TRUE(PumpUntil([&] { return stop.IsThisEnabled(); })) << "a running job can be stopped";
        Click(stop);
        ASSERT_TRUE(PumpUntil([&] { return simulator.Machine(0).State() == sim::SimMachineState::Stopped; }));
        EXPECT_TRUE(jobs.Current()) << "the stopped job stays current";

        bool currentChosen = false, newDisabled = false;
        Script({[&](wxDialog& dialog) {
            auto& confirm = dynamic_cast<NConfirmRunJob&>(dialog);
            currentChosen = confirm.GetRunCurrentButton()->GetValue();
            newDisabled = !confirm.GetRunNewButton()->IsEnabled();
            PressButton(dialog, wxID_OK);
        }});
        ASSERT_TRUE(PumpUntil([&] { return runJob.IsThisEnabled(); }));
        Click(runJob);
        ASSERT_TRUE(PumpUntil([&] { return ScriptDone() && currentChosen; }));
        EXPECT_TRUE(newDisabled) << "\"Run this job:\" is the same job";
        // The stopped run is aborted and the same job runs again from its start.
        ASSERT_TRUE(PumpUntil([&] {
            const auto current = jobs.Current();
            return current && current->endOfData && current->text == sent;
        }));
        std::vector<sim::SimJobOutcome> outcomes;
        while (const auto finished = jobs.WaitFinished(0ms))
            outcomes.push_back(*finished->outcome);
        EXPECT_EQ(outcomes, (std::vector<sim::SimJobOutcome>{sim::SimJobOutcome::Stored, sim::SimJobOutcome::Aborted}));
        EXPECT_EQ(simulator.Machine(0).State(), sim::SimMachineState::Running);
        jobs.FinishRun();
        EXPECT_TRUE(PumpUntil([&] { return simulator.Machine(0).State() == sim::SimMachineState::Idle; }));
    }

    // Log off, and the application started again on the same profile: "Default User" is logged on at the first
    // activation and the panel comes back where it was, live.
    void LogOffAndStartAgain()
    {
        const wxRect placed = frame->GetScreenRect();
        Command(ID_USER_LOG_OFF);
        ASSERT_TRUE(PumpUntil([&] { return !Manager().IsUserLoggedOn() && Manager().GetTemplate().GetFrames().empty(); }));
        frame = nullptr;
        view = nullptr;
        doc = nullptr;
        StopApp();

        controller = StartAppConnected();
        ASSERT_NE(controller, nullptr) << "the console started and its controller connected";
        Activate();
        ASSERT_TRUE(PumpUntil([&] { return Manager().IsUserLoggedOn() && !Manager().GetTemplate().GetFrames().empty(); }));
        EXPECT_EQ(Manager().GetUserName(), "Default User");
        ASSERT_EQ(Manager().GetTemplate().GetFrames().size(), 1u) << "the user's one panel";
        frame = Manager().GetTemplate().GetFrames()[0];
        view = frame->GetViewWindow();
        EXPECT_EQ(frame->GetDocument().GetPathName(), panelFile);
        EXPECT_TRUE(PumpUntil([&] { return frame->GetScreenRect() == placed; }))
            << "at " << frame->GetScreenRect().x << "," << frame->GetScreenRect().y;
        ASSERT_TRUE(PumpUntil([&] { return !WindowsOf<NDigitalMeter>(*view).empty(); }));
        NDigitalMeter& position = *WindowsOf<NDigitalMeter>(*view)[0];
        const double now = Item(1, kAxisX) / 1000.0;
        EXPECT_TRUE(PumpUntil([&] { return std::abs(Shown(position).value_or(-1e9) - now) <= 0.051; }))
            << position.GetText() << " for " << now;
    }

protected:
    NRealKelvane* controller = nullptr;
    std::string panelFile;
    std::string jobPath;
    wxDocument* job = nullptr;
    NPanelFrame* frame = nullptr;
    NPanelDoc* doc = nullptr;
    wxWindow* view = nullptr;

private:
    std::unique_ptr<wxTimer> m_timer;
    std::size_t m_step = 0;
    wxWeakRef<wxDialog> m_actedOn;
};

TEST_F(OperatorWalk, LogOnDesignRunAJobLogOffAndStartAgain)
{
    const std::pair<const char*, void (OperatorWalk::*)()> steps[] = {
        {"log on", &OperatorWalk::LogOn},
        {"open a job", &OperatorWalk::OpenJob},
        {"design a panel", &OperatorWalk::DesignThePanel},
        {"drive the machine from it", &OperatorWalk::DriveTheMachine},
        {"run a job from it", &OperatorWalk::RunAJob},
        {"log off and start again", &OperatorWalk::LogOffAndStartAgain},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        (this->*step)();
        if (HasFatalFailure())
            return;
    }
}

// The README's first steps on the store ./run makes: Log On as "Default User", then Panel > Open lists the
// samples at once and opens the one chosen.
TEST_F(OperatorWalk, TheFirstPanelOpenOfANewStoreListsTheSamples)
{
    // What ./run writes into a store it makes.
    ASSERT_EQ(platform::RegSetString(platform::HKEY_CURRENT_USER,
                                     "Software\\Zellmark Applications\\PanelDeck\\Panel Manager\\Default User\\Panels"
                                     "\\Path 1",
                                     "Name", PANEL_SAMPLES_DIR),
              platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\CncSuite\\Drives", "S",
                                     PANEL_SAMPLES_DIR),
              platform::ERROR_SUCCESS);
    LogOn();
    ASSERT_FALSE(HasFatalFailure());

    std::vector<std::string> listed;
    Script({[&](wxDialog& dialog) {
        auto& files = dynamic_cast<NFileListDialog&>(dialog);
        for (unsigned entry = 0; entry < files.GetFileList()->GetCount(); ++entry)
            listed.push_back(files.GetFileList()->GetString(entry).utf8_string());
        ChooseEntry(*files.GetFileList(), "MachineOperator.pdk");
        PressButton(dialog, wxID_OK);
    }});
    Command(ID_PANEL_OPEN);
    ASSERT_TRUE(PumpUntil([&] { return ScriptDone() && Manager().GetOpenPanelCount() == 1; }));
    for (const char* sample : {"Jobs.pdk", "MachineOperator.pdk", "Operator.pdk"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), sample), listed.end()) << sample;
    ASSERT_NE(Manager().GetCurrentFrame(), nullptr);
    EXPECT_EQ(Manager().GetCurrentFrame()->GetDocument().GetPathName(),
              std::string(PANEL_SAMPLES_DIR) + "/MachineOperator.pdk");
    EXPECT_FALSE(Manager().GetCurrentFrame()->GetDocument().GetItems().empty());
}

}  // namespace
}  // namespace ZEL
