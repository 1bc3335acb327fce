// The item property sheet on the screen, driven through its controls inside its own modal loop: a value out
// of range shown and its page kept, only opened pages taken, a static text's sheet on its font page, a
// picture page on a missing file, and Edit Type ending the sheet.

#include "FakeItemHost.h"
#include "NBmpSelectPage.h"
#include "NDynamicProperties.h"
#include "NNumericTypePage.h"
#include "NPicPreview.h"
#include "NTextPage.h"
#include "ScriptedPrompt.h"
#include "WidgetFactory.h"
#include "WidgetType.h"
#include "WxPropertyPage.h"
#include "WxPropertySheet.h"
#include "WxPropertySheetRunner.h"

#include "WxTestFixture.h"
#include "MachineLoad.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// Each test fills a sheet, hands a script to Drive, then calls RunModal; the script only runs once
// the runner's shown hook starts a timer on the sheet's own modal loop, so Drive must come before
// RunModal.
class PropertySheetGuiTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        owner = new wxFrame(nullptr, wxID_ANY, "Panel");
        owner->Show();
        // The runner gets the scripted prompt, so message boxes the sheet raises are recorded
        // there and read back through prompt.Shown() instead of blocking the loop.
        runner = std::make_unique<WxPropertySheetRunner>(owner, prompt);
    }
    void TearDown() override
    {
        // The runner goes first, so it is never left holding the frame it was given after that
        // frame is gone.
        runner.reset();
        owner->Destroy();
        // wxWidgets deletes a destroyed top-level window later, at idle time, so the loop is
        // pumped to let that deletion happen before the fixture's own teardown.
        loop->PumpFor(50ms);
        WxTestFixture::TearDown();
    }

    // `act` runs inside the sheet's loop every 10 ms until it returns true; a sheet still open after the
    // limit is cancelled, so that a failing test cannot hang.
    void Drive(std::function<bool(WxPropertySheet&)> act)
    {
        runner->SetShownHook([this, act](WxPropertySheet& sheet) {
            const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
            // The timer is kept as a member so it outlives this hook call; a later sheet's hook
            // replaces it.
            timer = std::make_unique<wxTimer>();
            timer->Bind(wxEVT_TIMER, [this, act, deadline, &sheet](wxTimerEvent&) {
                // Ticks that arrive before the sheet is modal, or after it has ended, do nothing.
                if (!sheet.IsModal())
                    return;
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << "the sheet was still open";
                    sheet.EndModal(wxID_CANCEL);
                } else if (act(sheet)) {
                    // Once the script reports it is done it is not called again, even if the sheet
                    // is still open.
                    timer->Stop();
                }
            });
            timer->Start(10);
        });
    }

    static wxTextCtrl& Edit(WxPropertySheet& sheet, std::size_t page, int id)
    {
        // Pages are counted from 0 in the sheet's book, and the id is looked up among that page's
        // child windows.
        auto* edit = dynamic_cast<wxTextCtrl*>(sheet.GetPageWindow(page)->FindWindow(id));
        EXPECT_NE(edit, nullptr) << id;
        return *edit;
    }
    static void Click(wxWindow& dialog, int id)
    {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        // The button event goes straight to the button's handlers, so no pointer, focus or window
        // manager is needed.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    wxFrame* owner = nullptr;
    platform::ScriptedPrompt prompt;
    std::unique_ptr<WxPropertySheetRunner> runner;
    std::unique_ptr<wxTimer> timer;
};

TEST_F(PropertySheetGuiTest, AValueOutOfItsRangeShowsTheRangeTextAndKeepsItsPage)
{
    NNumericTypePage precision;
    precision.precision = 2;
    NTextPage text;
    text.text = "kept";
    NControlProperties sheet;
    sheet.AddStandardPages();
    sheet.AddPage(precision, true);
    sheet.AddPage(text);
    // The sheet's pages are the standard page at 0, precision at 1 and text at 2.
    int step = 0;
    Drive([&](WxPropertySheet& window) {
        EXPECT_EQ(window.GetTitle(), "Edit Properties");
        EXPECT_EQ(window.FindWindow(wxID_APPLY), nullptr) << "no Apply";
        wxTextCtrl& edit = Edit(window, 1, NNumericTypePage::kPrecision);
        // First tick: the field shows 2, 11 is typed (the range is 0 to 10) and page 2 is chosen,
        // which the sheet must refuse.
        if (step++ == 0) {
            EXPECT_EQ(edit.GetValue(), "2");
            edit.SetValue("11");
            window.GetBookCtrl()->SetSelection(2);
            return false;
        }
        // The kept page comes back once the change has been refused.
        if (window.GetBookCtrl()->GetSelection() != 1 && step < 200)
            return false;
        EXPECT_EQ(window.GetBookCtrl()->GetSelection(), 1) << "the page stays";
        EXPECT_EQ(sheet.GetActivePageIndex(), 1u);
        // OK with 11 still typed is refused as well, so the sheet stays modal and the prompt has
        // shown two boxes, one for the page change and one for OK.
        Click(window, wxID_OK);
        EXPECT_TRUE(window.IsModal());
        const auto shown = prompt.Shown();
        EXPECT_EQ(shown.size(), 2u);
        for (const auto& box : shown)
            EXPECT_EQ(box.text, "Please enter an integer between 0 and 10.");
        edit.SetValue("7");
        Click(window, wxID_OK);
        return true;
    });
    EXPECT_TRUE(runner->RunModal(sheet));
    EXPECT_EQ(precision.precision, 7);
    EXPECT_EQ(text.text, "kept");
    // Page 2 was never opened, so its text was not taken back and stays as set.
    EXPECT_FALSE(sheet.WasOpened(2));
}

TEST_F(PropertySheetGuiTest, AStaticTextsSheetOnItsFontPage)
{
    test::FakeItemHost host;
    // The item's property sheet is sent to the real runner, so EditProperties runs the on-screen
    // sheet.
    host.sheetAnswer = [this](NControlProperties& sheet) { return runner->RunModal(sheet); };
    auto item = CreateNewWidget(&host, kWidgetStaticText, {10, 10, 120, 40});
    int ticks = 0;
    Drive([&](WxPropertySheet& window) {
        if (ticks++ == 0)
            window.GetBookCtrl()->SetSelection(2);
        // About 30 ticks, some 300 ms, pass before the screenshot so the font page has been drawn.
        if (ticks < 30)
            return false;  // painted first
        EXPECT_EQ(window.GetBookCtrl()->GetPageText(2), "Font");
        EXPECT_FALSE(Edit(window, 2, 1086).GetValue().empty()) << "the face name";
        EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(window, PANELS_TEST_OUTPUT_DIR, "static-text-font-page.png")
                         .empty());
        Click(window, wxID_CANCEL);
        return true;
    });
    // The sheet ended with Cancel, so EditProperties reports false.
    EXPECT_FALSE(item->EditProperties());
}

TEST_F(PropertySheetGuiTest, APictureMissingOnDiskShowsItsNameAndThePlaceholder)
{
    NBmpSelectPage picture;
    picture.fileName = "/nowhere/lamp.bmp";
    NControlProperties sheet;
    sheet.AddPage(picture, true);
    Drive([&](WxPropertySheet& window) {
        EXPECT_EQ(Edit(window, 0, NBmpSelectPage::kFile).GetValue(), "/nowhere/lamp.bmp");
        NPicPreview* preview = window.FindPreview(NBmpSelectPage::kPreview);
        EXPECT_NE(preview, nullptr);
        if (preview) {
            EXPECT_TRUE(preview->GetPicture().IsEmpty());
        }
        Click(window, wxID_OK);
        return true;
    });
    EXPECT_TRUE(runner->RunModal(sheet));
    // A missing picture does not stop OK, and the name typed in the field is taken back unchanged.
    EXPECT_EQ(picture.fileName, "/nowhere/lamp.bmp");
}

TEST_F(PropertySheetGuiTest, EditTypeEndsTheSheetAsOk)
{
    std::vector<int> posted;
    NDynamicProperties sheet([&](int command) { posted.push_back(command); });
    sheet.AddStandardPages();
    Drive([&](WxPropertySheet& window) {
        auto* button = dynamic_cast<wxButton*>(window.FindWindow(NDynamicProperties::kEditTypeButton));
        EXPECT_NE(button, nullptr);
        if (button) {
            EXPECT_EQ(button->GetLabel(), "Edit Type...");
        }
        // X is typed on the position page before Edit Type is pressed, to show that the button
        // takes the fields as OK does.
        Edit(window, 0, NPositionPage::kX).SetValue("25");
        Click(window, NDynamicProperties::kEditTypeButton);
        return true;
    });
    EXPECT_TRUE(runner->RunModal(sheet));
    EXPECT_EQ(sheet.GetPositionPage().x, 25);
    // The callback given to the sheet is called exactly once, with a single command.
    EXPECT_EQ(posted, std::vector<int>{103});
}

}  // namespace
}  // namespace ZEL
