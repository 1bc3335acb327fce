// The numeric keypad on the screen: typed keys and its buttons inside its own modal loop giving the text on
// OK and nothing on Cancel, keys outside its table reaching the focused button, which keys it takes, the
// hidden point and sign keys, and its display, which never takes the focus.

#include "ControlUnitConversion.h"
#include "NDisplayUnit.h"
#include "NKeyPadDlg.h"

#include "WxTestFixture.h"
#include "MachineLoad.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <clocale>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

class NKeyPadDlgTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        owner = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(0, 0), wxSize(200, 100));
        owner->Show();
    }
    void TearDown() override
    {
        owner->Destroy();
        loop->PumpFor(50ms);
        WxTestFixture::TearDown();
    }

    // Runs the pad modally; `act` runs inside its loop every 10 ms until it returns true. A pad still open
    // after the limit is cancelled, so that a failing test cannot hang.
    int Run(NKeyPadDlg& pad, std::function<bool()> act)
    {
        wxTimer timer;
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        bool acting = true;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!pad.IsModal())
                return;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the pad was still open";
                pad.EndModal(wxID_CANCEL);
            } else if (acting && act()) {
                acting = false;
            }
        });
        timer.Start(10);
        return pad.ShowModal();
    }

    // Without a window manager the keyboard goes to the window under the pointer: the pointer rests on the
    // display, where it presses nothing. True once the pad is on the screen and painted.
    static bool PointAt(NKeyPadDlg& pad, wxUIActionSimulator& keyboard, int& ticks)
    {
        if (!pad.IsShownOnScreen() || ++ticks < 20)
            return false;
        NDisplayUnit* display = pad.GetDisplay();
        keyboard.MouseMove(display->GetScreenPosition() + wxPoint(display->GetSize().x / 2, 4));
        return true;
    }

    static void Press(wxDialog& dialog, int buttonId)
    {
        auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(buttonId));
        ASSERT_NE(button, nullptr) << buttonId;
        wxCommandEvent event(wxEVT_BUTTON, buttonId);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    wxFrame* owner = nullptr;
};

// Keys as the keyboard sends them. A key is a character, or one of: E Enter, X Escape, D Delete, B Backspace,
// S F9 (sign), T Tab, U Shift+Tab, _ Space.
void Type(wxUIActionSimulator& keyboard, const std::string& keys)
{
    for (char key : keys) {
        switch (key) {
        case 'E': keyboard.Char(WXK_RETURN); break;
        case 'X': keyboard.Char(WXK_ESCAPE); break;
        case 'D': keyboard.Char(WXK_DELETE); break;
        case 'B': keyboard.Char(WXK_BACK); break;
        case 'S': keyboard.Char(WXK_F9); break;
        case 'T': keyboard.Char(WXK_TAB); break;
        case 'U': keyboard.Char(WXK_TAB, wxMOD_SHIFT); break;
        case '_': keyboard.Char(' '); break;
        default: keyboard.Char(key); break;
        }
    }
}

TEST_F(NKeyPadDlgTest, TypedKeysGiveTheTextOnEnterAndNothingOnEscape)
{
    struct Case {
        const char* keys;
        int result;
        const char* text;  // on OK
    };
    const Case cases[] = {
        {"12.5E", wxID_OK, "12.5"},
        {"12,5E", wxID_OK, "12.5"},      // a decimal comma gives the pad's point
        {"1,2,5E", wxID_OK, "1.25"},     // one mark at most, whichever is typed
        {",5E", wxID_OK, "0.5"},
        {"12.5X", wxID_CANCEL, ""},
        {"123DE", wxID_OK, "0"},         // Delete clears
        {"123D7E", wxID_OK, "7"},        // and the next digit starts afresh
        {"45SE", wxID_OK, "-45"},        // F9 is the sign
        {"123BE", wxID_OK, "12"},
        {".5BBE", wxID_OK, "0"},
        {"9a+E", wxID_OK, "9"},          // keys outside the table change nothing
        // Keys outside the table reach the focused button: the focus starts on "1", Tab moves it on and
        // Shift+Tab back, and Space presses the button that has it.
        {"_E", wxID_OK, "1"},
        {"TT_E", wxID_OK, "3"},
        {"TTTU__E", wxID_OK, "33"},
    };
    for (const Case& c : cases) {
        NKeyPadDlg pad(owner);
        wxUIActionSimulator keyboard;
        int ticks = 0;
        const int result = Run(pad, [&] {
            if (!PointAt(pad, keyboard, ticks))
                return false;
            Type(keyboard, c.keys);
            return true;
        });
        EXPECT_EQ(result, c.result) << c.keys;
        if (c.result == wxID_OK) {
            EXPECT_EQ(pad.GetText(), c.text) << c.keys;
        }
    }
}

// A German shop types the decimal comma: under either locale both marks give 12.5, never 125 or 12.
TEST_F(NKeyPadDlgTest, EitherDecimalMarkGivesTheSameNumberUnderAnyLocale)
{
    const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale << " is not installed";
        for (const char* keys : {"12,5E", "12.5E"}) {
            NKeyPadDlg pad(owner);
            wxUIActionSimulator keyboard;
            int ticks = 0;
            const int result = Run(pad, [&] {
                if (!PointAt(pad, keyboard, ticks))
                    return false;
                Type(keyboard, keys);
                return true;
            });
            ASSERT_EQ(result, wxID_OK) << locale << " " << keys;
            EXPECT_EQ(pad.GetText(), "12.5") << locale << " " << keys;
            EXPECT_DOUBLE_EQ(ControlUnitConversion::ReadEnteredNumber(pad.GetText()), 12.5) << locale << " " << keys;
        }
    }
    std::setlocale(LC_ALL, savedLocale.c_str());
}

TEST_F(NKeyPadDlgTest, ButtonsTypeAndEndThePadAndTheDisplayShowsEachStep)
{
    NKeyPadDlg pad(owner);
    std::vector<std::string> shown;
    const int result = Run(pad, [&] {
        shown.push_back(pad.GetDisplay()->GetValue().utf8_string());
        for (int id : {kKeyPadFirstDigitButtonId, kKeyPadFirstDigitButtonId + 1, kKeyPadPointButtonId,
                       kKeyPadFirstDigitButtonId + 4, kKeyPadSignButtonId}) {
            Press(pad, id);
            shown.push_back(pad.GetDisplay()->GetValue().utf8_string());
        }
        Press(pad, kKeyPadClearButtonId);
        shown.push_back(pad.GetDisplay()->GetValue().utf8_string());
        for (int id : {kKeyPadFirstDigitButtonId + 6, kKeyPadZeroButtonId, kKeyPadOkButtonId})
            Press(pad, id);
        return true;
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "12", "12.", "12.5", "-12.5", "0"}));
    EXPECT_EQ(pad.GetText(), "70");

    NKeyPadDlg cancelled(owner);
    EXPECT_EQ(Run(cancelled, [&] {
                  Press(cancelled, kKeyPadFirstDigitButtonId);
                  Press(cancelled, kKeyPadCancelButtonId);
                  return true;
              }),
              wxID_CANCEL);
}

// Key events as the pad's keyboard hook sees them: which it takes and what for.
TEST_F(NKeyPadDlgTest, TheKeyTableTakesOnlyItsKeysPressedAlone)
{
    struct Case {
        int keyCode;
        int unicodeKey;
        int modifiers;
        std::optional<NKeyPadAction> action;
        int digit;
    };
    const Case cases[] = {
        {'0', '0', wxMOD_NONE, NKeyPadAction::kDigit, 0},
        {'7', '7', wxMOD_NONE, NKeyPadAction::kDigit, 7},
        {'7', '7', wxMOD_SHIFT, std::nullopt, 0},  // Shift+7 is another character
        {'7', '7', wxMOD_CONTROL, std::nullopt, 0},
        {WXK_NUMPAD7, WXK_NONE, wxMOD_NONE, std::nullopt, 0},  // the number block's digits are not the pad's
        {'.', '.', wxMOD_NONE, NKeyPadAction::kPoint, 0},
        {WXK_NUMPAD_DECIMAL, '.', wxMOD_NONE, NKeyPadAction::kPoint, 0},
        {'.', '.', wxMOD_ALT, std::nullopt, 0},
        // A German keyboard's decimal comma, and its number block's decimal key (KP_Separator) either way.
        {',', ',', wxMOD_NONE, NKeyPadAction::kPoint, 0},
        {WXK_NUMPAD_SEPARATOR, ',', wxMOD_NONE, NKeyPadAction::kPoint, 0},
        {WXK_NUMPAD_SEPARATOR, WXK_NONE, wxMOD_NONE, NKeyPadAction::kPoint, 0},
        {WXK_NUMPAD_DECIMAL, ',', wxMOD_NONE, NKeyPadAction::kPoint, 0},
        {',', ',', wxMOD_CONTROL, std::nullopt, 0},
        {WXK_F9, WXK_NONE, wxMOD_NONE, NKeyPadAction::kSign, 0},
        {WXK_F9, WXK_NONE, wxMOD_SHIFT, std::nullopt, 0},
        {WXK_DELETE, WXK_DELETE, wxMOD_NONE, NKeyPadAction::kClear, 0},
        {WXK_NUMPAD_DELETE, WXK_NONE, wxMOD_NONE, NKeyPadAction::kClear, 0},
        {WXK_DELETE, WXK_DELETE, wxMOD_CONTROL, std::nullopt, 0},
        {WXK_BACK, WXK_BACK, wxMOD_NONE, NKeyPadAction::kDeleteLast, 0},
        {WXK_ESCAPE, WXK_ESCAPE, wxMOD_NONE, NKeyPadAction::kCancel, 0},
        {WXK_ESCAPE, WXK_ESCAPE, wxMOD_SHIFT, std::nullopt, 0},
        {WXK_RETURN, WXK_RETURN, wxMOD_NONE, NKeyPadAction::kOk, 0},
        {WXK_NUMPAD_ENTER, WXK_NONE, wxMOD_NONE, NKeyPadAction::kOk, 0},
        {WXK_TAB, WXK_TAB, wxMOD_NONE, NKeyPadAction::kNextControl, 0},
        {WXK_TAB, WXK_TAB, wxMOD_SHIFT, NKeyPadAction::kPreviousControl, 0},
        {WXK_TAB, WXK_TAB, wxMOD_CONTROL, std::nullopt, 0},
        {'A', 'A', wxMOD_NONE, std::nullopt, 0},
        {WXK_SPACE, WXK_SPACE, wxMOD_NONE, std::nullopt, 0},
        {WXK_LEFT, WXK_NONE, wxMOD_NONE, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = c.keyCode;
        event.m_uniChar = c.unicodeKey;
        event.SetShiftDown((c.modifiers & wxMOD_SHIFT) != 0);
        event.SetControlDown((c.modifiers & wxMOD_CONTROL) != 0);
        event.SetAltDown((c.modifiers & wxMOD_ALT) != 0);
        const std::optional<NKeyPadCommand> command = NKeyPadDlg::CommandForKey(event);
        ASSERT_EQ(command.has_value(), c.action.has_value()) << c.keyCode << " " << c.modifiers;
        if (command) {
            EXPECT_EQ(command->action, *c.action) << c.keyCode;
            EXPECT_EQ(command->digit, c.digit) << c.keyCode;
        }
    }
}

TEST_F(NKeyPadDlgTest, HiddenPointAndSignKeysAreNotShownAndTheOthersStay)
{
    for (const bool hidePoint : {false, true}) {
        for (const bool hideSign : {false, true}) {
            NKeyPadDlg pad(owner);
            pad.GetState().m_hidePointKey = hidePoint;
            pad.GetState().m_hideSignKey = hideSign;
            Run(pad, [&] {
                EXPECT_EQ(pad.FindWindow(kKeyPadPointButtonId)->IsShown(), !hidePoint);
                EXPECT_EQ(pad.FindWindow(kKeyPadSignButtonId)->IsShown(), !hideSign);
                EXPECT_TRUE(pad.FindWindow(kKeyPadClearButtonId)->IsShown());
                EXPECT_TRUE(pad.FindWindow(kKeyPadZeroButtonId)->IsShown());
                pad.EndModal(wxID_CANCEL);
                return true;
            });
        }
    }
}

// The display is read-only in the window colour, and a click on it neither gives it the focus nor takes the
// focus from the button that has it.
TEST_F(NKeyPadDlgTest, TheDisplayNeverTakesTheFocus)
{
    NKeyPadDlg pad(owner);
    wxUIActionSimulator mouse;
    int ticks = 0;
    wxWindow* focusBefore = nullptr;
    wxWindow* focusAfter = nullptr;
    int clicks = 0;
    Run(pad, [&] {
        if (clicks == 0) {
            if (!PointAt(pad, mouse, ticks))
                return false;
            focusBefore = wxWindow::FindFocus();
            mouse.MouseClick();
            mouse.MouseDblClick();
            clicks = 1;
            return false;
        }
        // Time for the clicks to arrive and be handled.
        if (++clicks < 30)
            return false;
        focusAfter = wxWindow::FindFocus();
        const std::string shot =
            platform::WxTestLoop::SaveScreenshot(pad, PANELS_TEST_OUTPUT_DIR, "numeric-keypad.png");
        EXPECT_FALSE(shot.empty());
        pad.EndModal(wxID_CANCEL);
        return true;
    });
    NDisplayUnit* display = pad.GetDisplay();
    EXPECT_EQ(display->GetId(), kKeyPadDisplayId);
    EXPECT_FALSE(display->IsEditable());
    EXPECT_FALSE(display->AcceptsFocus());
    EXPECT_EQ(display->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    EXPECT_EQ(pad.GetTitle(), "Enter A Number");
    ASSERT_NE(focusBefore, nullptr);
    EXPECT_EQ(focusBefore->GetId(), kKeyPadFirstDigitButtonId);
    EXPECT_EQ(focusAfter, focusBefore);
}

}  // namespace
}  // namespace ZEL
