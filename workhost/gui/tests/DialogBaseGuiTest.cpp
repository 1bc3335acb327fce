// The dialog base under Xvfb: a small resizable dialog moves and grows its controls with the window and keeps
// its size in the profile; a value static takes its hover colour on enter and drops it on leave; a link
// clicked reaches the launcher and turns to the visited colour.

#include "CResizableDlg.h"
#include "CStaticLink.h"
#include "CValueStatic.h"

#include "CAppProfile.h"
#include "TempFolder.h"
#include "WxTestFixture.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

// The profile is where the resizable dialog's size is read back after it closes.
class DialogBaseGuiTest : public platform::WxTestFixture {
protected:
    TempFolder home{true};
    CAppProfile profile{"Quorvanta", "WorkHost"};
};

TEST_F(DialogBaseGuiTest, AResizedDialogMovesAndGrowsItsControlsAndStoresItsSize)
{
    auto* dlg = new CResizableDlg(nullptr, 147, "Resizable", profile);
    dlg->RememberSize(true);
    dlg->SetClientSize(300, 200);
    auto* list = new wxTextCtrl(dlg, 1001, "", wxPoint(10, 10), wxSize(200, 100));
    auto* ok = new wxButton(dlg, 1002, "OK", wxPoint(220, 160), wxSize(70, 30));
    // The text control grows in both directions and OK follows the bottom-right corner. A resize
    // of +100 by +50 should move OK from (220,160) to (320,210), and grow the text from 200x100 to
    // 300x150 at the same place.
    dlg->AddControl(1001, CResizeLayout::kGrowWidth | CResizeLayout::kGrowHeight);
    dlg->AddControl(1002, CResizeLayout::kMoveRight | CResizeLayout::kMoveDown);
    dlg->FinishCreation();
    const wxSize start = dlg->GetClientSize();
    dlg->Show();

    dlg->SetClientSize(start.x + 100, start.y + 50);
    // The layout follows the size event through the loop, so the test pumps until OK arrives and
    // prints where OK is if it never does.
    ASSERT_TRUE(loop->PumpUntil([&] { return ok->GetPosition() == wxPoint(320, 210); }))
        << ok->GetPosition().x << "," << ok->GetPosition().y;
    EXPECT_EQ(list->GetSize(), wxSize(300, 150));
    EXPECT_EQ(list->GetPosition(), wxPoint(10, 10));
    // The minimum width stays at the width from before the resize, 100 pixels less.
    EXPECT_EQ(dlg->GetMinSize().x, dlg->GetSize().x - 100);

    const wxSize closing = dlg->GetSize();
    // With RememberSize on, destroying the dialog writes its outer size to the profile, which is
    // read back once the loop has run the destruction.
    dlg->Destroy();
    loop->Pump();
    EXPECT_EQ(profile.GetProfileInt("93", "RESIZING_CX", 0), static_cast<std::uint32_t>(closing.x));
    EXPECT_EQ(profile.GetProfileInt("93", "RESIZING_CY", 0), static_cast<std::uint32_t>(closing.y));
}

TEST_F(DialogBaseGuiTest, AValueStaticTakesItsHoverColourOnEnterAndDropsItOnLeave)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Values");
    frame->SetFont(wxFontInfo(14).Bold());
    auto* value = new CValueStatic(frame, 1050, "12:34:56");
    value->SetNormalColour(*wxBLACK);
    value->SetHoverColour(*wxBLUE);
    // The value static takes its font from the frame, here 14 point.
    EXPECT_EQ(value->GetFont().GetPointSize(), 14);

    // Enter and leave are sent straight to the control's handler, without a real pointer.
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(value);
    value->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(value->ColourInUse(), *wxBLUE);
    EXPECT_EQ(value->GetForegroundColour(), *wxBLUE);

    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(value);
    value->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(value->ColourInUse(), *wxBLACK);
    frame->Destroy();
    loop->Pump();
}

TEST_F(DialogBaseGuiTest, AClickedLinkReachesTheLauncherAndTurnsVisited)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "About");
    auto* link = new CStaticLink(frame, 1010, "https://example.org");
    std::vector<std::vector<std::string>> started;
    bool succeeds = false;
    link->SetLauncher([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return succeeds;
    });
    EXPECT_EQ(link->GetForegroundColour(), CStaticLink::kUnvisited);
    EXPECT_TRUE(link->GetFont().GetUnderlined());

    // The first click reaches a launcher that reports failure, so the call is recorded but the
    // colour must not change.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(link);
    link->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(link->GetForegroundColour(), CStaticLink::kUnvisited) << "nothing opened: the colour stays";

    succeeds = true;
    link->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(link->GetForegroundColour(), CStaticLink::kVisited);
    // Both clicks launched xdg-open with the link text as its argument.
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>(2, {"xdg-open", "https://example.org"})));

    auto* unsafe = new CStaticLink(frame, 1011, "file:///bin/sh");
    unsafe->SetLauncher([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    // A link with a file scheme never reaches its launcher: Follow returns at most 32, and started
    // still holds only the two earlier calls.
    EXPECT_LE(unsafe->Follow(), 32);
    EXPECT_EQ(started.size(), 2u);
    frame->Destroy();
    loop->Pump();
}

}  // namespace
