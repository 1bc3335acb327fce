// The job dialogs on the screen, over a scripted controller: the pre-loaded job lists with what they post,
// Delete All's question, a controller that does not answer, the Run Job confirmation's states and its double
// click, and Select Job Mode, which keeps the controllers polled while it is open.

#include "NConfirmRunJob.h"
#include "NDeletePreloadedJobs.h"
#include "NIdleDialog.h"
#include "NSelectJobModeDlg.h"
#include "NSelectPreloadedJob.h"
#include "ScriptedJobController.h"
#include "ScriptedPrompt.h"
#include "WxTestFixture.h"
#include "MachineLoad.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <chrono>
#include <functional>

namespace ZEL {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

// Runs the dialog modally; once it shows and is ready, the driver acts on it. A dialog left open past a
// generous deadline is cancelled and the test fails.
int RunModal(wxDialog& dialog, const std::function<void(wxDialog&)>& driver,
             const std::function<bool()>& ready = [] { return true; })
{
    // The timer fires inside ShowModal's own event loop, because ShowModal blocks until the dialog
    // ends. Polling every 10 ms is how the driver gets to act on the dialog while it is showing.
    wxTimer timer;
    bool driven = false;
    // The deadline is 20 s passed through platform::LoadScaled. It is checked only on ticks that
    // do not drive, so it also ends a dialog whose ready check never turns true.
    const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Ticks that arrive before the modal loop has started, or after it has ended, are ignored,
        // so the driver never acts on a dialog that is not showing.
        if (!dialog.IsModal())
            return;
        // The flag is set before the driver is called, so the driver runs at most once, even if
        // another tick arrives while it is still running.
        if (!driven && ready()) {
            driven = true;
            driver(dialog);
        } else if (std::chrono::steady_clock::now() > deadline) {
            // The dialog is ended here only when the driver left it open or the dialog never
            // became ready. ShowModal then returns wxID_CANCEL instead of blocking the test run.
            ADD_FAILURE() << "the dialog stayed open";
            dialog.EndModal(wxID_CANCEL);
        }
    });
    timer.Start(10);
    const int result = dialog.ShowModal();
    // The timer is stopped once ShowModal returns, so no later tick reaches the closed dialog.
    timer.Stop();
    return result;
}

// Sends a button event straight to the button's handlers, as a click would. If the id is missing,
// the ASSERT returns from Press only, and the caller carries on.
void Press(wxDialog& dialog, int buttonId)
{
    wxWindow* button = dialog.FindWindow(buttonId);
    ASSERT_NE(button, nullptr) << buttonId;
    wxCommandEvent press(wxEVT_BUTTON, buttonId);
    press.SetEventObject(button);
    button->ProcessWindowEvent(press);
}

// Delivers a bare left double-click to the window itself, with no mouse position set.
void DoubleClick(wxWindow& window)
{
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(&window);
    window.ProcessWindowEvent(click);
}

// rfind with start 0 works as a starts-with test. For example, "post 0x25 {0, \"A\"}" is kept as
// "0x25 {0, \"A\"}", and entries without the prefix are dropped.
std::vector<std::string> Posts(const Log& log)
{
    std::vector<std::string> posts;
    for (const std::string& entry : log)
        if (entry.rfind("post ", 0) == 0)
            posts.push_back(entry.substr(5));
    return posts;
}

// Each test gets a fresh controller and prompt, and every dialog under test is built over these
// two.
class JobDialogsTest : public platform::WxTestFixture {
protected:
    test::ScriptedJobController controller;
    platform::ScriptedPrompt prompt;
};

TEST_F(JobDialogsTest, SelectListsTheJobsWithTheSelectedOneChosenAndADoubleClickSelects)
{
    controller.preloadedJobs = {"FRAME.PLT", "job2.plt", "Bracket.gm"};
    // The list keeps the controller's order and letter case. The selected name still matches
    // "job2.plt" at index 1, as the later check expects.
    controller.selectedJob = "JOB2.PLT";   // the controller's letter case may differ
    NSelectPreloadedJob dialog(nullptr, controller, prompt);
    const int result = RunModal(dialog, [](wxDialog& shown) {
        auto& select = static_cast<NSelectPreloadedJob&>(shown);
        wxListBox* list = select.GetList();
        EXPECT_EQ(shown.GetTitle(), "Select Pre-loaded Job");
        ASSERT_EQ(list->GetCount(), 3u);
        EXPECT_EQ(list->GetString(2), "Bracket.gm");
        EXPECT_EQ(list->GetSelection(), 1);
        EXPECT_FALSE(shown.FindWindow(wxID_HELP)->IsEnabled());
        list->SetSelection(2);
        // The event is built by hand with the list's kJobList id and index 2 as its int, after
        // index 2 was selected. This mirrors what a real double-click on that row delivers.
        wxCommandEvent twice(wxEVT_LISTBOX_DCLICK, NPreloadedJobsDialog::kJobList);
        twice.SetEventObject(list);
        twice.SetInt(2);
        list->ProcessWindowEvent(twice);
    });
    EXPECT_EQ(result, wxID_OK);
    // Only the double-clicked job is posted, in the list's letter case, and the double-click alone
    // ends the dialog with wxID_OK.
    EXPECT_EQ(Posts(controller.log), Log{"0x25 {0, \"Bracket.gm\"}"});
}

TEST_F(JobDialogsTest, SelectWithNothingChosenPostsNothing)
{
    controller.preloadedJobs = {"FRAME.PLT"};
    // A selected job that is not in the list leaves nothing chosen. OK still returns wxID_OK but
    // posts nothing.
    controller.selectedJob = "GONE.PLT";
    NSelectPreloadedJob dialog(nullptr, controller, prompt);
    const int result = RunModal(dialog, [](wxDialog& shown) {
        EXPECT_EQ(static_cast<NSelectPreloadedJob&>(shown).GetList()->GetSelection(), wxNOT_FOUND);
        Press(shown, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(Posts(controller.log).empty());
}

TEST_F(JobDialogsTest, DeleteRemovesTheChosenJobsInListOrder)
{
    controller.preloadedJobs = {"A.PLT", "B.PLT", "C.PLT", "D.PLT"};
    NDeletePreloadedJobs dialog(nullptr, controller, prompt);
    const int result = RunModal(dialog, [](wxDialog& shown) {
        wxListBox* list = static_cast<NDeletePreloadedJobs&>(shown).GetList();
        EXPECT_EQ(shown.GetTitle(), "Delete Pre-loaded Jobs");
        EXPECT_FALSE(shown.FindWindow(wxID_HELP)->IsEnabled());
        // The jobs are chosen in the order 3, 0, 2. The posts must still come in list order A, C,
        // D, each with 1 where Select posts 0.
        for (const int chosen : {3, 0, 2})
            list->SetSelection(chosen);
        Press(shown, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(Posts(controller.log), (Log{"0x25 {1, \"A.PLT\"}", "0x25 {1, \"C.PLT\"}", "0x25 {1, \"D.PLT\"}"}));
}

TEST_F(JobDialogsTest, DeleteAllAsksFirstAndOnYesDeletesEveryJob)
{
    controller.preloadedJobs = {"A.PLT", "B.PLT"};
    // The scripted answers are used in order: the first Delete All press gets No and the second
    // gets Yes.
    prompt.Script(platform::IDNO);
    prompt.Script(platform::IDYES);
    NDeletePreloadedJobs dialog(nullptr, controller, prompt);
    const int result = RunModal(dialog, [this](wxDialog& shown) {
        Press(shown, NDeletePreloadedJobs::kDeleteAllButton);
        EXPECT_TRUE(shown.IsModal()) << "No keeps the dialog";
        EXPECT_TRUE(Posts(controller.log).empty());
        Press(shown, NDeletePreloadedJobs::kDeleteAllButton);
    });
    EXPECT_EQ(result, NDeletePreloadedJobs::kDeletedAll);
    // Yes ends the dialog with its own kDeletedAll code and a single post with an empty name, not
    // one post per listed job.
    EXPECT_EQ(Posts(controller.log), Log{"0x25 {1, \"\"}"});
    const auto shown = prompt.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Are you sure ?");
    EXPECT_EQ(shown[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
}

TEST_F(JobDialogsTest, AListTheControllerDoesNotAnswerIsReportedAndTheDialogCloses)
{
    struct Case {
        int code;
        bool deleting;
        std::string report;
    };
    // Each failure code is paired with the report its dialog must show. The report names the
    // dialog and the kind of failure.
    for (const Case& c : {Case{5, false, "Select Pre-loaded Job: the Kelvane did not answer."},
                          Case{2, true, "Delete Pre-loaded Jobs: the link to the Kelvane was lost."}}) {
        test::ScriptedJobController silent;
        silent.failure = c.code;
        platform::ScriptedPrompt boxes;
        std::unique_ptr<wxDialog> dialog;
        if (c.deleting)
            dialog = std::make_unique<NDeletePreloadedJobs>(nullptr, silent, boxes);
        else
            dialog = std::make_unique<NSelectPreloadedJob>(nullptr, silent, boxes);
        // A plain ShowModal is used, with no driver or deadline. The dialog must end itself with
        // wxID_CANCEL after the stop box, so a hang here would not be caught.
        EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL) << c.report;
        EXPECT_TRUE(Posts(silent.log).empty());
        const auto shown = boxes.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.report);
        EXPECT_EQ(shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    }
}

TEST_F(JobDialogsTest, TheConfirmationShowsItsFields)
{
    struct Case {
        const char* name;
        ConfirmRunJobFields fields;
        bool currentEnabled;
        bool newEnabled;
        bool newChecked;
        wxString newLabel;
        bool newNameShown;
    };
    // The last row, with an empty current name and its final flag set, is the only one that
    // relabels the new choice and hides the new job name.
    const Case cases[] = {
        {"another job held", {"PART.GM", "FRAME.PLT", 1, true, true, false}, true, true, true, "Run this job:", true},
        {"the same job held", {"PART.GM", "PART.GM", 0, true, false, false}, true, false, false, "Run this job:", true},
        {"held elsewhere", {"PART.GM", "OTHER", 1, false, true, false}, false, true, true, "Run this job:", true},
        {"selected-job form", {"", "FRAME.PLT", 1, true, true, true}, true, true, true, "Run a new job", false},
    };
    for (const Case& c : cases) {
        ConfirmRunJobFields fields = c.fields;
        // fields.choice is read back from this local copy after OK, so the dialog must write its
        // result into the struct it was given.
        NConfirmRunJob dialog(nullptr, fields);
        const int result = RunModal(dialog, [&](wxDialog&) {
            EXPECT_EQ(dialog.GetCurrentJobText()->GetLabel(), wxString(c.fields.currentJobName)) << c.name;
            EXPECT_EQ(dialog.GetRunCurrentButton()->IsEnabled(), c.currentEnabled) << c.name;
            EXPECT_EQ(dialog.GetRunNewButton()->IsEnabled(), c.newEnabled) << c.name;
            EXPECT_EQ(dialog.GetRunNewButton()->GetValue(), c.newChecked) << c.name;
            // The two choices are exclusive: in every row exactly one of them is checked.
            EXPECT_EQ(dialog.GetRunCurrentButton()->GetValue(), !c.newChecked) << c.name;
            EXPECT_EQ(dialog.GetRunNewButton()->GetLabel(), c.newLabel) << c.name;
            EXPECT_EQ(dialog.GetNewJobText()->IsShown(), c.newNameShown) << c.name;
            if (c.newNameShown) {
                EXPECT_EQ(dialog.GetNewJobText()->GetLabel(), wxString(c.fields.newJobName)) << c.name;
                EXPECT_EQ(dialog.GetNewJobText()->IsEnabled(), c.newEnabled) << c.name;
            }
            Press(dialog, wxID_OK);
        });
        EXPECT_EQ(result, wxID_OK) << c.name;
        EXPECT_EQ(fields.choice, c.newChecked ? 1 : 0) << c.name;
    }
}

TEST_F(JobDialogsTest, ADoubleClickOnAnEnabledChoiceIsOk)
{
    ConfirmRunJobFields fields{"PART.GM", "FRAME.PLT", 1, true, true, false};
    NConfirmRunJob dialog(nullptr, fields);
    // A double-click on the enabled current-job choice ends the dialog with OK by itself, leaving
    // choice 0.
    EXPECT_EQ(RunModal(dialog, [&](wxDialog&) { DoubleClick(*dialog.GetRunCurrentButton()); }), wxID_OK);
    EXPECT_EQ(fields.choice, 0);

    // A disabled choice cannot be taken by a double click either.
    ConfirmRunJobFields same{"PART.GM", "PART.GM", 0, true, false, false};
    NConfirmRunJob confirm(nullptr, same);
    const int result = RunModal(confirm, [&](wxDialog&) {
        // The new-job choice is disabled here. The double-click must neither check it nor end the
        // dialog, so Cancel ends it and choice keeps 0.
        DoubleClick(*confirm.GetRunNewButton());
        EXPECT_TRUE(confirm.IsModal());
        EXPECT_FALSE(confirm.GetRunNewButton()->GetValue());
        Press(confirm, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(same.choice, 0);
}

TEST_F(JobDialogsTest, SelectJobModeOpensOnTheModeAndPollsWhileOpen)
{
    int polls = 0;
    // The hook counts every poll and ignores its int argument.
    NIdleDialog::SetPollHook([&](int) { ++polls; });
    for (const bool preloaded : {true, false}) {
        NSelectJobModeDlg dialog(nullptr, preloaded);
        // polls is sampled per dialog, so the ready check below waits for a poll made while this
        // dialog is open.
        const int before = polls;
        const int result = RunModal(
            dialog,
            [&](wxDialog&) {
                EXPECT_EQ(dialog.GetTitle(), "Select Job Mode");
                EXPECT_EQ(dialog.GetPreloadedButton()->GetValue(), preloaded);
                EXPECT_EQ(dialog.GetViewedButton()->GetValue(), !preloaded);
                (preloaded ? dialog.GetViewedButton() : dialog.GetPreloadedButton())->SetValue(true);
                Press(dialog, wxID_OK);
            },
            [&] { return polls > before; });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.IsPreloaded(), !preloaded);
    }
    // The hook's lambda holds a reference to the local polls. Clearing it keeps later polls from
    // writing through that reference after this test ends.
    NIdleDialog::SetPollHook({});
}

}  // namespace
}  // namespace ZEL
