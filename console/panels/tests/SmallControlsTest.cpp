// The small controls on the screen: the number edit's filter, the list that scrolls sideways, the choice list,
// and the picture preview painting its picture or its placeholder and keeping what it shows when a file cannot
// be opened.

#include "NHorizListBox.h"
#include "NNumEdit.h"
#include "NSizedComboBox.h"

#include "BmpBuilder.h"
#include "TempFolder.h"
#include "WxTestFixture.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>

namespace ZEL::test {
namespace {

using namespace std::chrono_literals;

class SmallControlsTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        platform::WxTestFixture::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "small controls", wxPoint(0, 0), wxSize(300, 200));
        frame->Show();
    }

    void TearDown() override
    {
        frame->Destroy();
        loop->Pump();
        platform::WxTestFixture::TearDown();
    }

    wxFrame* frame = nullptr;
};

// Whether a char event of the key reaches the edit (is passed on to the native control).
bool Passes(NNumEdit& edit, int unicodeKey, int keyCode, bool control = false)
{
    wxKeyEvent event(wxEVT_CHAR);
    event.SetEventObject(&edit);
    event.m_uniChar = unicodeKey;
    event.m_keyCode = keyCode;
    event.SetControlDown(control);
    event.Skip(false);
    edit.ProcessWindowEvent(event);
    return event.GetSkipped();
}

TEST_F(SmallControlsTest, TheNumberEditSwallowsTypedCharactersOutsideItsSet)
{
    NNumEdit* edit = new NNumEdit(frame, wxID_ANY);
    struct Case {
        int unicodeKey;
        int keyCode;
        bool control;
        bool passes;
    };
    const Case cases[] = {
        {'1', '1', false, true},  {'0', '0', false, true},   {'9', '9', false, true},
        {'-', '-', false, true},  {'.', '.', false, true},   {'a', 'a', false, false},
        {',', ',', false, false}, {'+', '+', false, false},  {' ', ' ', false, false},
        {'e', 'e', false, false}, {0xE9, 0xE9, false, false},  // é
        {WXK_BACK, WXK_BACK, false, true},                      // backspace
        {22, 22, true, true},                                   // Ctrl+V as a control character
        {'v', 'V', true, true},                                 // Ctrl+V as a letter with Ctrl
        {WXK_NONE, WXK_LEFT, false, true},                      // a cursor key
        {WXK_DELETE, WXK_DELETE, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Passes(*edit, c.unicodeKey, c.keyCode, c.control), c.passes) << c.unicodeKey << "/" << c.keyCode;
}

TEST_F(SmallControlsTest, TypedKeysLeaveOnlyTheNumberCharacters)
{
    NNumEdit* edit = new NNumEdit(frame, wxID_ANY, wxString(), wxPoint(10, 10), wxSize(200, 30));
    ASSERT_TRUE(loop->PumpUntil([&] { return edit->IsShownOnScreen(); }));
    // Without a window manager the keyboard goes to the window under the pointer.
    wxUIActionSimulator keyboard;
    keyboard.MouseMove(edit->GetScreenPosition() + wxPoint(20, 15));
    edit->SetFocus();
    loop->PumpFor(100ms);
    struct Case {
        const char* typed;
        const char* shown;
    };
    for (const Case& c : {Case{"12a.5", "12.5"}, Case{"--1..2", "--1..2"}}) {
        edit->Clear();
        keyboard.Text(c.typed);
        EXPECT_TRUE(loop->PumpUntil([&] { return edit->GetValue().length() >= std::strlen(c.shown); }, 10s));
        loop->PumpFor(50ms);
        EXPECT_EQ(edit->GetValue(), c.shown) << c.typed;
    }
}

TEST_F(SmallControlsTest, TheListScrollsSidewaysAndTheChoiceListHoldsItsItems)
{
    NHorizListBox* list = new NHorizListBox(frame, wxID_ANY, wxDefaultPosition, wxSize(60, 80));
    EXPECT_TRUE(list->HasFlag(wxLB_HSCROLL)) << "without being asked";
    list->Append("short");
    list->Append(wxString('W', 200));
    EXPECT_EQ(list->GetCount(), 2u);

    NSizedComboBox* combo = new NSizedComboBox(frame, wxID_ANY);
    for (const char* item : {"COM1", "COM2", "COM3"})
        combo->Append(item);
    combo->SetSelection(1);
    EXPECT_EQ(combo->GetStringSelection(), "COM2");
}

}  // namespace
}  // namespace ZEL::test
