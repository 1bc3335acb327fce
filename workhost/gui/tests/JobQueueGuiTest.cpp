// The JobQueue and Job History windows in WorkHost against the simulated RQ machine, under Xvfb: a database
// made through "...", a queue and two jobs entered through the small dialogs (answered by the test inside
// their modal loops), a run with editing disabled, "Sent" counting and the Cancel text, back to Execute at the
// end, and the Job History window refreshed by the end codes. Screenshots of the four windows.

#include "CAddJobQueueDlg.h"
#include "CJobHistoryDlg.h"
#include "CJobQueueDlg.h"
#include "CQueueJobDlg.h"
#include "CWorkHostApp.h"
#include "WorkHostAppFixture.h"

#include "FileBytes.h"
#include "RqMachineSimulator.h"
#include "ScriptedPrompt.h"
#include "TempFolder.h"
#include "WxTestLoop.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;

// The fixture runs the app against the simulated machine. SetUp makes each simulated job last 300
// ms so the running state can be seen, and points the profile's Database at a file in the test
// home before StartApp is called.
class JobQueueGuiTest : public WorkHostAppFixture {
protected:
    void SetUp() override
    {
        WorkHostAppFixture::SetUp();
        simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(300ms); });
        CAppProfile profile{"Quorvanta", "WorkHost"};
        profile.WriteProfileString("", "Database", home / "JobHistory.db");
    }

    // A bare button event that does not check whether the control is enabled or shown. A missing
    // id fails the test and returns from Click only.
    static void Click(wxWindow& parent, int id)
    {
        wxWindow* button = parent.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    static wxString Cell(wxListCtrl& list, long row, int column) { return list.GetItemText(row, column); }
};

TEST_F(JobQueueGuiTest, AQueueIsMadeFilledAndRunAndTheHistoryFollows)
{
    const std::string first = home / "first.nc";
    const std::string second = home / "second.nc";
    WriteBytes(first, "G0 X1\n");
    WriteBytes(second, "G0 X2\n");
    ASSERT_TRUE(StartApp({"-c=RQ1"}));
    // Waits until the status title carries the machine name given by -c.
    ASSERT_TRUE(loop->PumpUntil([&] { return App().StatusWindow()->GetTitle() == "WorkHost-RQ1"; }));
    std::unique_ptr<wxMenu> menu = App().BuildMenu();
    EXPECT_TRUE(menu->IsEnabled(CWorkHostDlg::kCmdJobQueue));
    EXPECT_TRUE(menu->IsEnabled(CWorkHostDlg::kCmdJobHistory));

    // The history window is opened first and starts empty, so its two rows later can only come
    // from the queue run.
    App().RunCommand(CWorkHostDlg::kCmdJobHistory);
    CJobHistoryDlg& history = *App().JobHistoryWindow();
    ASSERT_TRUE(loop->PumpUntil([&] { return history.IsShown(); }));
    EXPECT_EQ(history.List()->GetItemCount(), 0);

    App().RunCommand(CWorkHostDlg::kCmdJobQueue);
    CJobQueueDlg& dlg = *App().JobQueueWindow();
    ASSERT_TRUE(loop->PumpUntil([&] { return dlg.IsShown(); }));

    // A new database through "...", created on Yes.
    const std::string database = home / "queues.db";
    // The file choice is answered by a callback, and the scripted prompt answers Yes when asked to
    // create the missing database.
    dlg.chooseDatabase = [&](const std::string&) { return database; };
    prompt.Script(platform::IDYES);
    Click(dlg, CJobQueueDlg::kBrowseId);
    // The Yes creates the file at once.
    EXPECT_TRUE(std::filesystem::exists(database));
    EXPECT_EQ(static_cast<wxTextCtrl*>(dlg.FindWindow(CJobQueueDlg::kDatabaseId))->GetValue(), database);

    // The small dialogs, answered inside their own modal loops.
    std::vector<std::pair<std::string, int>> jobs = {{first, 2}, {second, 3}};
    std::size_t nextJob = 0;
    // The test acts inside each small dialog's own modal loop. CallAfter queues the actions, which
    // run once ShowModal has started its loop, and each ends with OK.
    dlg.runModal = [&](wxDialog& dialog) {
        wxTheApp->CallAfter([&, target = &dialog] {
            if (auto* add = dynamic_cast<CAddJobQueueDlg*>(target)) {
                add->SetQueueName("bad name");
                // This first OK has an invalid name, so it is refused and shows the invalid-name
                // message. That is why the prompt has shown two messages after New.
                Click(*add, wxID_OK);   // refused, stays open
                add->SetQueueName("Line2");
                EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(*add, WORKHOST_TEST_OUTPUT_DIR,
                                                                  "workhost-add-jobqueue.png").empty());
            } else if (dynamic_cast<CQueueJobDlg*>(target)) {
                // Each Queue Job dialog takes the next path and fixture in turn.
                const auto& [path, fixture] = jobs[nextJob++];
                static_cast<wxTextCtrl*>(target->FindWindow(CQueueJobDlg::kJobFileId))->ChangeValue(path);
                static_cast<wxSpinCtrl*>(target->FindWindow(CQueueJobDlg::kFixtureId))->SetValue(fixture);
                static_cast<wxTextCtrl*>(target->FindWindow(CQueueJobDlg::kXId))->ChangeValue("1.5");
                target->Update();
                EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(*target, WORKHOST_TEST_OUTPUT_DIR,
                                                                  "workhost-queue-job.png").empty());
            }
            Click(*target, wxID_OK);
        });
        return dialog.ShowModal();
    };
    Click(dlg, CJobQueueDlg::kNewId);
    // The database question and the invalid-name message.
    ASSERT_EQ(prompt.Shown().size(), 2u);
    EXPECT_EQ(prompt.Shown()[1].text, CAddJobQueueDlg::kInvalidName);
    Click(dlg, CJobQueueDlg::kAddId);
    Click(dlg, CJobQueueDlg::kAddId);
    wxListCtrl& entries = *dlg.Entries();
    // Two Add clicks gave two entries, and column 2 of the first holds its fixture, 2.
    ASSERT_EQ(entries.GetItemCount(), 2);
    EXPECT_EQ(Cell(entries, 0, 2), "2");
    EXPECT_EQ(Cell(entries, 1, 3), wxString(second));
    // The X value of 1.5 comes back with six decimals.
    EXPECT_EQ(Cell(entries, 1, 4), "1.500000");
    EXPECT_EQ(entries.GetColumnCount(), 7);

    // The run: editing disabled, "Sent" counting, Cancel offered; then back to Execute.
    Click(dlg, CJobQueueDlg::kExecuteId);
    wxWindow& execute = *dlg.FindWindow(CJobQueueDlg::kExecuteId);
    EXPECT_EQ(execute.GetLabel(), "&Cancel JobQueue");
    EXPECT_FALSE(dlg.FindWindow(CJobQueueDlg::kAddId)->IsEnabled());
    EXPECT_FALSE(dlg.FindWindow(CJobQueueDlg::kQueuesId)->IsEnabled());
    // The run adds an eighth column, the Sent count, which reads 1 for the first entry.
    ASSERT_EQ(entries.GetColumnCount(), 8);
    EXPECT_EQ(Cell(entries, 0, 7), "1");
    EXPECT_FALSE(Screenshot(dlg, "workhost-jobqueue-running.png").empty());
    // Two jobs of 300 ms each should end well inside 30 s, and the service status is printed if
    // the label never returns.
    ASSERT_TRUE(loop->PumpUntil([&] { return execute.GetLabel() == "E&xecute this JobQueue"; }, 30s))
        << dlg.Service().Status();
    EXPECT_EQ(entries.GetColumnCount(), 7);
    EXPECT_TRUE(dlg.FindWindow(CJobQueueDlg::kAddId)->IsEnabled());
    EXPECT_EQ(dlg.Service().Status(), " Inactive...");

    ASSERT_TRUE(loop->PumpUntil([&] { return history.List()->GetItemCount() == 2; }, 10s));
    // The newest job is listed first.
    EXPECT_EQ(Cell(*history.List(), 0, 0), wxString(second));
    EXPECT_EQ(Cell(*history.List(), 1, 0), wxString(first));
    EXPECT_EQ(Cell(*history.List(), 0, 5), "Normal Completion");
    dlg.Hide();   // a window behind another has nothing to copy
    history.Raise();
    EXPECT_FALSE(Screenshot(history, "workhost-job-history.png").empty());
    simulator.With([&](sim::RqMachine& m) {
        ASSERT_EQ(m.Jobs().size(), 2u);
        // The second job's fixture 3 reached the machine in its command text.
        EXPECT_NE(m.ReceivedText().find("ifexists set_fixture 3 set_fixture\n"), std::string::npos);
        EXPECT_NE(m.ReceivedText().find("1500 1000 set_port\r"), std::string::npos);
    });
}

}  // namespace
