// The small controls on the screen: the number edit's filter, the list that scrolls sideways, the choice list,
// and the picture preview painting its picture or its placeholder and keeping what it shows when a file cannot
// be opened.

#include "NHorizListBox.h"
#include "NNumEdit.h"
#include "NPicPreview.h"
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
#include <clocale>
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
    // A typed decimal comma goes in as the point the entry is read with (swallowed, it made 12,5 into 125),
    // whatever the locale.
    const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale << " is not installed";
        for (const Case& c : {Case{"12a.5", "12.5"}, Case{"--1..2", "--1..2"}, Case{"12,5", "12.5"}}) {
            edit->Clear();
            keyboard.Text(c.typed);
            EXPECT_TRUE(loop->PumpUntil([&] { return edit->GetValue().length() >= std::strlen(c.shown); }, 10s));
            loop->PumpFor(50ms);
            EXPECT_EQ(edit->GetValue(), c.shown) << locale << " " << c.typed;
        }
    }
    std::setlocale(LC_ALL, savedLocale.c_str());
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

class PicPreviewTest : public SmallControlsTest {
protected:
    void SetUp() override
    {
        SmallControlsTest::SetUp();
        preview = new NPicPreview(frame, wxID_ANY, wxPoint(0, 0), wxSize(40, 40));
        WriteBytes(folder / "square.bmp", BuildBmp(Square()));
    }

    // The 2 × 2 picture red, green (top row), blue, white.
    static BmpLayout Square()
    {
        BmpLayout layout;  // 24 bits, bottom row first, rows padded to 4 bytes
        layout.data = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
        return layout;
    }

    // What the preview shows once it has painted, read from its own drawing.
    wxImage Shown()
    {
        preview->Refresh();
        preview->Update();
        loop->PumpFor(50ms);
        wxClientDC client(preview);
        wxBitmap bitmap(40, 40);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, 40, 40, &client, 0, 0);
        memory.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    static wxColour At(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    // A dark pixel at the point or beside it (a line may be smoothed over two pixels).
    static bool DarkNear(const wxImage& image, int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const wxColour c = At(image, x + dx, y + dy);
                if (c.Red() < 100 && c.Green() < 100 && c.Blue() < 100)
                    return true;
            }
        return false;
    }

    void ExpectSquare(const wxImage& image)
    {
        EXPECT_EQ(At(image, 10, 10), *wxRED);
        EXPECT_EQ(At(image, 30, 10), *wxGREEN);
        EXPECT_EQ(At(image, 10, 30), *wxBLUE);
        EXPECT_EQ(At(image, 30, 30), *wxWHITE);
    }

    void ExpectPlaceholder(const wxImage& image)
    {
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        EXPECT_EQ(At(image, 20, 5), face);
        EXPECT_EQ(At(image, 5, 20), face);
        EXPECT_TRUE(DarkNear(image, 10, 10)) << "a diagonal";
        EXPECT_TRUE(DarkNear(image, 29, 10)) << "the other diagonal";
    }

    TempFolder folder;
    NPicPreview* preview = nullptr;
};

TEST_F(PicPreviewTest, AnEmptyPreviewShowsThePlaceholderAndAPictureFillsTheWindow)
{
    ASSERT_TRUE(loop->PumpUntil([&] { return preview->IsShownOnScreen(); }));
    ExpectPlaceholder(Shown());
    ASSERT_TRUE(preview->LoadPicture(folder / "square.bmp"));
    ExpectSquare(Shown());
}

TEST_F(PicPreviewTest, AFileThatCannotBeOpenedKeepsThePictureAndABadOneLeavesThePlaceholder)
{
    ASSERT_TRUE(preview->LoadPicture(folder / "square.bmp"));
    const std::string fifo = folder / "fifo.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder.Path(), folder / "missing.bmp"}) {
        EXPECT_FALSE(preview->LoadPicture(path)) << path;
        EXPECT_FALSE(preview->GetPicture().IsEmpty()) << path;
    }
    ExpectSquare(Shown());

    WriteBytes(folder / "short.bmp", "BM12");
    EXPECT_TRUE(preview->LoadPicture(folder / "short.bmp")) << "opened: the reader's own result is not reported";
    EXPECT_FALSE(preview->GetPicture().IsEmpty()) << "a file shorter than its header keeps the old picture";

    std::string cut = BuildBmp(Square());
    cut.resize(cut.size() - 4);
    WriteBytes(folder / "cut.bmp", cut);
    EXPECT_TRUE(preview->LoadPicture(folder / "cut.bmp"));
    EXPECT_TRUE(preview->GetPicture().IsEmpty());
    ExpectPlaceholder(Shown());
}

}  // namespace
}  // namespace ZEL::test
