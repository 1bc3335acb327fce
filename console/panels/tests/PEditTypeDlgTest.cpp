// The Edit Type dialog on the screen, driven through its lists, radio buttons and buttons inside its own
// modal loop: the choice it returns, "Edit Properties..." telling its owner only after it has ended, and
// the controllers polled while it waits.

#include "DynamicTypeCatalogue.h"
#include "PEditTypeDlg.h"

#include "WxDialogProbes.h"
#include "WxTestFixture.h"
#include "MachineLoad.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace ZEL {
namespace {

using platform::ChooseEntry;
using platform::SelectRadio;

using namespace std::chrono_literals;

// Collects every entry of the list in display order, as UTF-8, so a whole list compares as one
// vector.
std::vector<std::string> Entries(const wxListBox& list)
{
    std::vector<std::string> entries;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        entries.push_back(list.GetString(i).utf8_string());
    return entries;
}

std::string SelectedEntry(const wxListBox& list)
{
    // No selection gives an empty string.
    return list.GetSelection() == wxNOT_FOUND ? "" : list.GetStringSelection().utf8_string();
}

// Sends the click event straight to the button, without the mouse, so the dialog's own handler
// runs as on a real press. If no button has that id, the ASSERT fails the test and returns from
// this function before the event is built.
void Click(wxDialog& dialog, int buttonId)
{
    auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(buttonId));
    ASSERT_NE(button, nullptr) << buttonId;
    wxCommandEvent event(wxEVT_BUTTON, buttonId);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

class PEditTypeDlgTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        // Clears the remembered monitor choices so that what one test picks cannot change the
        // defaults of the next; TearDown does the same.
        ResetMonitorChoicesForTests();
        owner = new wxFrame(nullptr, wxID_ANY, "Owner");
        // Counts the Edit Properties commands the dialog sends to its owner.
        owner->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++editPropertiesCommands; },
                    PEditTypeDlg::kEditPropertiesCommand);
        owner->Show();
    }
    void TearDown() override
    {
        // A hook may capture a test's locals, so it is removed before they go out of scope.
        NIdleDialog::SetPollHook({});
        ResetMonitorChoicesForTests();
        owner->Destroy();
        // A frame's Destroy takes effect later in the event loop, so the loop is pumped for it
        // before the fixture ends.
        loop->PumpFor(50ms);
        WxTestFixture::TearDown();
    }

    // Runs the dialog modally; `act` runs inside its loop, every 10 ms until it returns true. A dialog that
    // is still open after the limit is cancelled, so that a failing test cannot hang.
    int Run(PEditTypeDlg& dialog, std::function<bool()> act)
    {
        wxTimer timer;
        // The limit grows with machine load, so a busy machine does not fail a slow but working
        // dialog.
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // Ticks before ShowModal has entered its loop are skipped, so `act` only ever sees a
            // modal dialog.
            if (!dialog.IsModal())
                return;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the dialog was still open";
                // Ends the loop with wxID_CANCEL, which ShowModal then returns.
                dialog.EndModal(wxID_CANCEL);
            } else if (act()) {
                // Once `act` is done the timer stops, and ending the dialog is left to `act`
                // itself, by a button or by EndModal.
                timer.Stop();
            }
        });
        timer.Start(10);
        // Blocks until the dialog ends; the timer fires inside this call.
        return dialog.ShowModal();
    }

    wxFrame* owner = nullptr;
    int editPropertiesCommands = 0;
};

TEST_F(PEditTypeDlgTest, TheListsAndButtonsGiveTheChosenKindAndType)
{
    // Opened with 1 and 1, the dialog preselects Position, Actual Position, the monitor function
    // and Numeric.
    PEditTypeDlg dialog(owner, 1, 1);
    // At 10 ms a tick, 30 ticks keep the dialog up for about 300 ms before `act` starts its
    // checks.
    int ticks = 0;
    const int result = Run(dialog, [&] {
        // Shown for a while first, so that the screenshot holds the dialog as it opened, painted.
        if (++ticks < 30)
            return false;
        // An empty path would mean no screenshot was written.
        EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(dialog, PANELS_TEST_OUTPUT_DIR, "edit-type.png").empty());
        EXPECT_EQ(SelectedEntry(*dialog.GetCategoryList()), "Position");
        EXPECT_EQ(SelectedEntry(*dialog.GetComponentList()), "Actual Position");
        EXPECT_TRUE(dialog.GetMonitorButton()->GetValue());
        // For this component the monitor function is checked but cannot be changed.
        EXPECT_FALSE(dialog.GetMonitorButton()->IsEnabled());
        EXPECT_EQ(SelectedEntry(*dialog.GetDisplayAsList()), "Numeric");

        ChooseEntry(*dialog.GetCategoryList(), "Feedrate");
        ChooseEntry(*dialog.GetComponentList(), "Feed Override");
        EXPECT_TRUE(dialog.GetCommandButton()->GetValue());
        EXPECT_TRUE(dialog.GetCommandButton()->IsEnabled());
        // The Display As entries depend on the function: two for the command function, three for
        // the monitor one.
        EXPECT_EQ(Entries(*dialog.GetDisplayAsList()), (std::vector<std::string>{"Numeric", "Rotary"}));
        SelectRadio(*dialog.GetMonitorButton());
        EXPECT_EQ(Entries(*dialog.GetDisplayAsList()), (std::vector<std::string>{"Numeric", "Progress Bar", "Meter"}));
        ChooseEntry(*dialog.GetDisplayAsList(), "Meter");
        Click(dialog, wxID_OK);
        return true;
    });
    EXPECT_EQ(result, wxID_OK);
    // Feedrate, Feed Override, shown as a Meter under the monitor function, comes back as kind 4
    // and type id 5.
    EXPECT_EQ(dialog.GetKind(), 4);
    EXPECT_EQ(dialog.GetDynamicTypeId(), 5);
    loop->PumpFor(50ms);
    // The loop is pumped first, so a command posted by OK would have arrived by now; OK posts
    // none.
    EXPECT_EQ(editPropertiesCommands, 0);

    PEditTypeDlg again(owner, 1, 1);
    Run(again, [&] {
        ChooseEntry(*again.GetCategoryList(), "Feedrate");
        ChooseEntry(*again.GetComponentList(), "Feed Override");
        // The monitor choice from the first dialog is still remembered, since the reset runs only
        // in SetUp and TearDown.
        EXPECT_TRUE(again.GetMonitorButton()->GetValue()) << "the type keeps the function chosen last";
        Click(again, wxID_CANCEL);
        return true;
    });
}

TEST_F(PEditTypeDlgTest, EditPropertiesEndsAsOkAndTellsTheOwnerOnlyAfterwards)
{
    // Started on 16 and 23; choosing Abort gives type id 38 while the kind stays 16.
    PEditTypeDlg dialog(owner, 16, 23);
    int commandsWhileOpen = -1;
    const int result = Run(dialog, [&] {
        ChooseEntry(*dialog.GetComponentList(), "Abort");
        Click(dialog, PEditTypeDlg::kEditPropertiesButton);
        // Delivers anything already queued while the dialog is still modal, so a command posted at
        // once would be counted here.
        wxTheApp->ProcessPendingEvents();
        commandsWhileOpen = editPropertiesCommands;
        return true;
    });
    EXPECT_EQ(result, wxID_OK);
    // The command had not reached the owner while the dialog was open.
    EXPECT_EQ(commandsWhileOpen, 0);
    EXPECT_EQ(dialog.GetKind(), 16);
    EXPECT_EQ(dialog.GetDynamicTypeId(), 38);
    // After ShowModal has returned, one command reaches the owner.
    EXPECT_TRUE(loop->PumpUntil([&] { return editPropertiesCommands == 1; }));
}

TEST_F(PEditTypeDlgTest, TheControllersArePolledWhileTheDialogWaits)
{
    int polls = 0;
    // Counts every poll; the argument is not used here.
    NIdleDialog::SetPollHook([&](int) { ++polls; });
    PEditTypeDlg dialog(owner, 1, 1);
    Run(dialog, [&] {
        // Waits for at least three polls inside the modal loop before ending it.
        if (polls < 3)
            return false;
        dialog.EndModal(wxID_CANCEL);
        return true;
    });
    EXPECT_GE(polls, 3);
}

}  // namespace
}  // namespace ZEL
