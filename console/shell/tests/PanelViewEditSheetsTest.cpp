// The panel view's two edits of a controller-bound item leading into each other: "Edit Type..." in the item's
// property sheet and "Edit Properties..." in the Edit Type dialog each apply what was chosen first, end their
// own dialog, and only then does the view open the other one.

#include "PanelViewTestPanel.h"

#include "DynamicTypeCatalogue.h"
#include "LastEditTypeChoice.h"
#include "NDynamicControl.h"
#include "NDynamicProperties.h"
#include "NDynamicWidget.h"
#include "NPositionPage.h"
#include "PEditTypeDlg.h"
#include "WxPropertyPage.h"
#include "WxPropertySheet.h"
#include "WxPropertySheetRunner.h"

#include "WxDialogProbes.h"
#include "WxTestFixture.h"
#include "MachineLoad.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <vector>

namespace ZEL::test {
namespace {

using platform::ChooseEntry;
using platform::ModalDialog;
using platform::PressButton;
using platform::SelectRadio;

using namespace std::chrono_literals;

// One number bound to the controller: Actual Position shown as a number.
const char* const kNumberPanel = R"(
[Panel]
Type = User

[Content]
Controls = 1

[Control 1]
DynamicType = 1
Imp = 1
Position = RECT(20,20,160,60)
Type = 108
)";

class PanelViewEditSheetsTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        ResetMonitorChoicesForTests();
        ResetLastEditTypeChoiceForTests();
        panel = std::make_unique<PanelViewTestPanel>(*loop, kNumberPanel, &sheets);
        ASSERT_TRUE(panel->opened);
        sheets.SetParent(panel->mainWindow);
        panel->EnterDesignMode();
    }
    void TearDown() override
    {
        timer.reset();
        panel.reset();
        ResetMonitorChoicesForTests();
        ResetLastEditTypeChoiceForTests();
        WxTestFixture::TearDown();
    }

    NDynamicWidget& Item() { return dynamic_cast<NDynamicWidget&>(panel->Item(0)); }

    // Acts on each modal dialog as it shows, one step per dialog in order, and records their titles. A dialog
    // that shows while the one acted on last is still up fails the test, as does one still open at the limit.
    void Script(std::vector<std::function<void(wxDialog&)>> steps)
    {
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        timer = std::make_unique<wxTimer>();
        timer->Bind(wxEVT_TIMER, [this, steps, deadline](wxTimerEvent&) {
            wxDialog* modal = ModalDialog();
            if (!modal)
                return;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "\"" << modal->GetTitle() << "\" was still open";
                modal->EndModal(wxID_CANCEL);
                return;
            }
            if (modal == actedOn.get())
                return;
            if (actedOn) {
                ADD_FAILURE() << "\"" << modal->GetTitle() << "\" opened while \"" << actedOn->GetTitle()
                              << "\" was up";
            }
            opened.push_back(modal->GetTitle().utf8_string());
            actedOn = modal;
            if (step < steps.size()) {
                steps[step++](*modal);
            } else {
                ADD_FAILURE() << "unexpected \"" << modal->GetTitle() << "\"";
                modal->EndModal(wxID_CANCEL);
            }
        });
        timer->Start(10);
    }

    platform::ScriptedPrompt prompt;
    WxPropertySheetRunner sheets{nullptr, prompt};
    std::unique_ptr<PanelViewTestPanel> panel;
    std::unique_ptr<wxTimer> timer;
    std::size_t step = 0;
    wxWeakRef<wxDialog> actedOn;
    std::vector<std::string> opened;
};

TEST_F(PanelViewEditSheetsTest, EditTypeAndEditPropertiesEachApplyFirstAndOpenTheOtherAfter)
{
    panel->Click({90, 40});
    ASSERT_EQ(panel->view->GetSelection().GetPrimary(), &Item());
    bool typeDialogDone = false;
    Script({
        [&](wxDialog& dialog) {
            auto& sheet = dynamic_cast<WxPropertySheet&>(dialog);
            sheet.GetBookCtrl()->SetSelection(0);  // the number display's sheet opens on its Axis page
            auto* x = dynamic_cast<wxTextCtrl*>(sheet.GetPageWindow(0)->FindWindow(NPositionPage::kX));
            ASSERT_NE(x, nullptr);
            x->SetValue("60");
            PressButton(sheet, NDynamicProperties::kEditTypeButton);
        },
        [&](wxDialog& dialog) {
            EXPECT_EQ(Item().GetRect().left, 60) << "the sheet's pages are applied before Edit Type opens";
            auto& types = dynamic_cast<PEditTypeDlg&>(dialog);
            ChooseEntry(*types.GetCategoryList(), "Feedrate");
            ChooseEntry(*types.GetComponentList(), "Feed Override");
            SelectRadio(*types.GetMonitorButton());
            ChooseEntry(*types.GetDisplayAsList(), "Meter");
            PressButton(types, PEditTypeDlg::kEditPropertiesButton);
        },
        [&](wxDialog& dialog) {
            ASSERT_NE(Item().GetControl(), nullptr);
            EXPECT_EQ(Item().GetControl()->GetKind(), 4) << "the new type is applied before the sheet opens";
            EXPECT_EQ(Item().GetControl()->GetDynamicTypeId(), 5);
            typeDialogDone = true;
            PressButton(dialog, wxID_CANCEL);
        },
    });
    panel->Command(ID_EDIT_PROPERTIES);
    EXPECT_TRUE(loop->PumpUntil([&] { return typeDialogDone && !ModalDialog() && !wxTheApp->HasPendingEvents(); }));
    EXPECT_EQ(opened, (std::vector<std::string>{"Edit Properties", "Edit Type", "Edit Properties"}));
    EXPECT_EQ(Item().GetRect().left, 60);
    EXPECT_EQ(Item().GetControl()->GetKind(), 4) << "Cancel in the second sheet keeps the new type";
}

}  // namespace
}  // namespace ZEL::test
