// "Found Breakpoint" run modally: its text names the point, it stands at the screen's top-left corner, and each way
// out answers as the step mode expects.

#include "CFoundBreakpointDlg.h"
#include "WxTestFixture.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class FoundBreakpointDlgGuiTest : public platform::WxTestFixture {
protected:
    // Runs the dialog modally with `step` inside its loop; the dialog is ended as Cancel if the step leaves it open.
    static int Run(CFoundBreakpointDlg& dialog, const std::function<void()>& step)
    {
        dialog.CallAfter([&dialog, step] {
            step();
            if (dialog.IsModal())
                dialog.EndModal(wxID_ABORT);
        });
        return dialog.ShowModal();
    }
    static void Click(CFoundBreakpointDlg& dialog, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }
    // The text as given, whatever line breaks the wrapping put in.
    static std::string Unwrapped(const wxString& text)
    {
        std::string flat = text.ToStdString();
        for (char& c : flat)
            if (c == '\n')
                c = ' ';
        return flat;
    }
};

TEST_F(FoundBreakpointDlgGuiTest, ShowsThePointAtTheTopLeftCorner)
{
    CFoundBreakpointDlg dialog(nullptr);
    dialog.x = 1.5f;
    dialog.y = -2.25f;
    std::string label;
    wxPoint position(-1, -1);
    Run(dialog, [&] {
        label = dialog.Message()->GetLabel().ToStdString();
        position = dialog.GetPosition();
        Click(dialog, wxID_YES);
    });
    EXPECT_EQ(Unwrapped(label),
              Unwrapped("Found point at location 1.500000, -2.250000\n\nIf this is the desired point, select 'Yes'.  "
                        "Otherwise, select 'No' to continue searching the job file for another matching point.  "
                        "Select 'Cancel' to abort the search for a breakpoint and return to PathScope.\n\n"
                        "Is this the desired point?"));
    EXPECT_EQ(position, wxPoint(0, 0));
    EXPECT_EQ(dialog.GetTitle(), "Found Breakpoint");
    EXPECT_EQ(dialog.Message()->GetId(), CFoundBreakpointDlg::kMessage);
}

TEST_F(FoundBreakpointDlgGuiTest, EachWayOutAnswers)
{
    struct Case {
        const char* name;
        std::function<void(CFoundBreakpointDlg&)> act;
        int choice;
        IStepModeHost::Answer answer;
    };
    const std::vector<Case> cases = {
        {"Yes", [](CFoundBreakpointDlg& d) { Click(d, wxID_YES); }, 6, IStepModeHost::Answer::yes},
        {"No", [](CFoundBreakpointDlg& d) { Click(d, wxID_NO); }, 7, IStepModeHost::Answer::no},
        {"Cancel", [](CFoundBreakpointDlg& d) { Click(d, wxID_CANCEL); }, 2, IStepModeHost::Answer::cancel},
        {"Closed", [](CFoundBreakpointDlg& d) { d.Close(); }, 2, IStepModeHost::Answer::cancel},
    };
    for (const Case& c : cases) {
        CFoundBreakpointDlg dialog(nullptr);
        dialog.choice = 6;  // ShowModal starts from Cancel
        const int result = Run(dialog, [&] { c.act(dialog); });
        EXPECT_EQ(result, c.choice) << c.name;
        EXPECT_EQ(dialog.choice, c.choice) << c.name;
        EXPECT_EQ(CFoundBreakpointDlg::AnswerOf(dialog.choice), c.answer) << c.name;
    }
}

}  // namespace
