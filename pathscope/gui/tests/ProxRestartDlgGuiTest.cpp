// "Prox Restart" run modally: the numbers it was given show in its fields and come back on OK; text that is not
// a finite number in any field keeps it open with the standard message.

#include "CProxRestartDlg.h"
#include "PreviewTestFrame.h"
#include "WxTestFixture.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <functional>
#include <vector>

namespace {

// Tests the Prox Restart dialog by running it modally and scripting it from inside its own loop.
// Run queues the first step with CallAfter before ShowModal blocks; each step then queues the next
// for a later loop turn while the dialog is still modal, and when the script is over a still-open
// dialog is cancelled so the test cannot hang. ClickOk sends a button event straight to the OK
// button's handler, so the dialog's own checks run just as they do for a real click. prompt
// records messages instead of showing them, which lets the tests count rejections.
class ProxRestartDlgGuiTest : public platform::WxTestFixture {
protected:
    // Runs the dialog modally; each step runs inside its loop, one after the other.
    int Run(CProxRestartDlg& dialog, std::vector<std::function<void()>> steps)
    {
        // The function is held in a shared_ptr so it can queue itself; the cycle is broken after
        // ShowModal returns.
        auto next = std::make_shared<std::function<void(std::size_t)>>();
        *next = [&dialog, steps, next](std::size_t i) {
            if (i >= steps.size()) {
                if (dialog.IsModal())
                    dialog.EndModal(wxID_CANCEL);  // the script is over: never leave the test waiting
                return;
            }
            steps[i]();
            // If a step closed the dialog, no further step is queued, since there is no loop left
            // to run it.
            if (dialog.IsModal())
                dialog.CallAfter([next, i] { (*next)(i + 1); });
        };
        dialog.CallAfter([next] { (*next)(0); });
        const int result = dialog.ShowModal();
        *next = nullptr;
        return result;
    }
    static void ClickOk(CProxRestartDlg& dialog)
    {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        // The sender is set to the OK button, so a handler that asks for the event's object gets
        // the button.
        click.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
    }

    RecordingPrompt prompt;
};

TEST_F(ProxRestartDlgGuiTest, ShowsTheNumbersAndReturnsThemOnOk)
{
    CProxRestartDlg dialog(nullptr, prompt);
    // Fields are set before showing, so the dialog must fill its edits from them.
    dialog.x = 12.5f;
    dialog.y = 3.0f;
    dialog.tolerance = 0.25f;
    std::vector<std::string> shown;
    const int result = Run(dialog, {[&] {
                                        for (int id : {CProxRestartDlg::kXEdit, CProxRestartDlg::kYEdit,
                                                       CProxRestartDlg::kToleranceEdit})
                                            shown.push_back(dialog.Edit(id)->GetValue().ToStdString());
                                    },
                                    [&] { ClickOk(dialog); }});
    EXPECT_EQ(result, wxID_OK);
    // Numbers show in their shortest form: 3.0 as "3", with no trailing zeros.
    EXPECT_EQ(shown, (std::vector<std::string>{"12.5", "3", "0.25"}));
    EXPECT_FLOAT_EQ(dialog.x, 12.5f);
    EXPECT_FLOAT_EQ(dialog.y, 3.0f);
    EXPECT_FLOAT_EQ(dialog.tolerance, 0.25f);
    EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(ProxRestartDlgGuiTest, TextThatIsNotAFiniteNumberKeepsTheDialogOpen)
{
    struct Case {
        int field;
        const char* text;
    };
    // Rejected inputs: letters, a number followed by a unit, empty text, infinity, not-a-number,
    // and 1e60, which is beyond float's largest value of about 3.4e38.
    const Case cases[] = {{CProxRestartDlg::kToleranceEdit, "abc"}, {CProxRestartDlg::kXEdit, "1.5mm"},
                          {CProxRestartDlg::kYEdit, ""},            {CProxRestartDlg::kToleranceEdit, "inf"},
                          {CProxRestartDlg::kXEdit, "nan"},         {CProxRestartDlg::kYEdit, "1e60"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prompt.texts.clear();
        CProxRestartDlg dialog(nullptr, prompt);
        bool stillOpen = false;
        // After the rejected OK the same field gets " 2.5 "; its surrounding spaces are accepted
        // and the second OK closes the dialog.
        const int result = Run(dialog, {[&] { dialog.Edit(c.field)->SetValue(c.text); },
                                        [&] { ClickOk(dialog); },
                                        [&] { stillOpen = dialog.IsModal(); },
                                        [&] { dialog.Edit(c.field)->SetValue(" 2.5 "); },
                                        [&] { ClickOk(dialog); }});
        EXPECT_TRUE(stillOpen);
        // Exactly one message, from the first OK; the second OK shows none.
        EXPECT_EQ(prompt.texts, std::vector<std::string>{"Please enter a number."});
        EXPECT_EQ(result, wxID_OK);
        // Picks the member that belongs to the field this case edited.
        const float value = c.field == CProxRestartDlg::kXEdit   ? dialog.x
                            : c.field == CProxRestartDlg::kYEdit ? dialog.y
                                                                 : dialog.tolerance;
        EXPECT_FLOAT_EQ(value, 2.5f);
    }
}

}  // namespace
