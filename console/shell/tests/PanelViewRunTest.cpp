// The panel view outside design mode and in test mode: the control windows told of test mode, a dialog
// panel's input holding the rest of the program, Escape cancelling a dialog panel, and screenshots of a panel
// in design mode with a selection and in run mode for a person to look at.

#include "PanelViewTestPanel.h"

#include "NControlWindowBase.h"
#include "NSimpleButton.h"
#include "RecordingControl.h"
#include "WindowTestSupport.h"
#include "WxTestFixture.h"

namespace ZEL::test {
namespace {

// A number bound to the controller (kind 1), a label and the two buttons of a dialog panel.
const char* const kDialogPanel = R"(
[Panel]
Type = Dialog

[Content]
Controls = 4

[Control 1]
Imp = 1
Position = RECT(20,20,160,60)
Type = 108

[Control 2]
Text = Feed
Position = RECT(180,20,260,60)
Type = 102

[Control 3]
Caption = OK
Position = RECT(20,100,100,130)
Type = 110

[Control 4]
Caption = Cancel
Position = RECT(120,100,200,130)
Type = 111
)";

// Opens the four-control dialog panel with its number's kind 1 made as a RecordingControl, so each
// test can reach both the control and the number's window. The fixture's number is the last
// NControlWindowBase child of the view. Tests then switch design, test and run mode or start
// dialog input, and check what the windows, buttons and main window show. TearDown destroys the
// panel while the kind's maker is still in place.
class PanelViewRunTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        panel = std::make_unique<PanelViewTestPanel>(*loop, kDialogPanel);
        ASSERT_TRUE(panel->opened);
        ASSERT_EQ(panel->document.GetItems().size(), 4u);
        number = LastWindowOf<NControlWindowBase>(*panel->view);
        ASSERT_NE(number, nullptr);
    }
    void TearDown() override
    {
        panel.reset();
        WxTestFixture::TearDown();
    }

    // Counts the NSimpleButton children whose own state matches, true only when both the OK and
    // Cancel buttons do; IsThisEnabled ignores a disabled parent, so the buttons' own state is
    // read even while the main window is off.
    bool ButtonsEnabled(bool enabled)
    {
        int matching = 0;
        for (wxWindow* child : panel->view->GetChildren())
            if (dynamic_cast<NSimpleButton*>(child))
                matching += child->IsThisEnabled() == enabled;
        return matching == 2;
    }

    // The control of the panel's number, as the kind made it.
    RecordingControl* control = nullptr;
    // Records the made control so the tests can reach its number; the panel makes it while opening
    // in SetUp.
    ScopedControlKind numberKind{1, [this](int, const NRect&) {
                                     auto made = std::make_unique<RecordingControl>(WindowKind::kNumber, 1);
                                     control = made.get();
                                     return made;
                                 }};
    std::unique_ptr<PanelViewTestPanel> panel;
    NControlWindowBase* number = nullptr;
};

TEST_F(PanelViewRunTest, TestModeShowsTheTestValuesAndLeavingDesignModeEndsIt)
{
    // The control must already exist here, since opening the panel made it through the kind above.
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->number, nullptr);
    // Set before test mode, so the text can only appear once test mode reaches the window.
    control->number->SetTestText("123.4");
    EXPECT_EQ(control->number->GetText(), "") << "the live value outside test mode";
    panel->EnterDesignMode();
    panel->document.SetTestMode(true);
    // Test mode reaches the window through the event loop, hence the pump before reading the text.
    EXPECT_TRUE(loop->PumpUntil([&] { return number->IsTestMode(); }));
    EXPECT_EQ(control->number->GetText(), "123.4");
    EXPECT_NE(panel->document.GetTitle().find("[Test]"), std::string::npos);

    // The middle of the number's rectangle: x = (20 + 160) / 2 = 90, y = 40 inside 20..60.
    panel->Click({(20 + 160) / 2, 40});
    ASSERT_EQ(panel->view->GetSelection().Count(), 1);
    panel->document.SetTestMode(false);
    panel->document.SetRunMode(true);
    EXPECT_TRUE(loop->PumpUntil([&] { return !number->IsTestMode(); }));
    EXPECT_EQ(control->number->GetText(), "") << "back to the live value";
    EXPECT_TRUE(panel->view->GetSelection().IsEmpty());
}

TEST_F(PanelViewRunTest, DialogInputHoldsTheProgramUntilOkOrCancel)
{
    ASSERT_TRUE(panel->view->IsDialogPanel());
    // Each ending starts from fresh dialog input, so OK, Cancel and Escape are each checked from
    // the same state.
    for (const int ending : {ID_DIALOG_OK, ID_DIALOG_CANCEL, ID_PANEL_ESCAPE}) {
        panel->view->SetDialogInputActive(true);
        EXPECT_TRUE(panel->view->IsInDialogInput());
        EXPECT_FALSE(panel->mainWindow->IsEnabled()) << "the rest of the program waits";
        EXPECT_TRUE(panel->frame->IsEnabled()) << "the panel takes the input";
        EXPECT_TRUE(ButtonsEnabled(true));

        panel->Command(ending);
        EXPECT_FALSE(panel->view->IsInDialogInput()) << ending;
        EXPECT_TRUE(panel->mainWindow->IsEnabled()) << ending;
        EXPECT_TRUE(ButtonsEnabled(false)) << ending;
    }
}

TEST_F(PanelViewRunTest, EndingIdleInputLeavesTheModalStateOnlyWhenNoValueWaits)
{
    // Nothing was entered, so the idle check finds no waiting value and ends the input.
    panel->view->SetDialogInputActive(true);
    panel->view->EndDialogInputIfIdle();
    EXPECT_FALSE(panel->view->IsInDialogInput()) << "no item holds an entered value";
    EXPECT_TRUE(panel->mainWindow->IsEnabled());
}

TEST_F(PanelViewRunTest, EscapeOnAnOperatorPanelDoesNothing)
{
    PanelViewTestPanel user(*loop);
    user.view->SetDialogInputActive(true);
    user.Command(ID_PANEL_ESCAPE);
    EXPECT_TRUE(user.view->IsInDialogInput()) << "only a dialog panel is cancelled";
    // Ends the input by hand so the main window is enabled again before teardown.
    user.view->SetDialogInputActive(false);
    EXPECT_TRUE(user.mainWindow->IsEnabled());
}

TEST_F(PanelViewRunTest, ScreenshotsOfThePanelInDesignModeWithASelectionAndInRunMode)
{
    panel->EnterDesignMode();
    panel->Click({(20 + 160) / 2, 40});
    // Shift adds the label at x = (180 + 260) / 2 = 220 to the number's selection.
    panel->Click({(180 + 260) / 2, 40}, PanelViewTestPanel::kShift);
    const NRect label = panel->Item(1).GetDeviceRect();
    // Black pixels in the 8-pixel band left of the label mean its tracker border has been drawn;
    // run mode must clear them.
    EXPECT_TRUE(loop->PumpUntil([&] { return panel->MarkPixelsLeftOf(label) > 0; }));
    EXPECT_FALSE(
        platform::WxTestLoop::SaveScreenshot(*panel->view, SHELL_TEST_OUTPUT_DIR, "panel-design-selection.png").empty());
    panel->document.SetRunMode(true);
    EXPECT_TRUE(loop->PumpUntil([&] { return panel->MarkPixelsLeftOf(label) == 0; }));
    EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(*panel->view, SHELL_TEST_OUTPUT_DIR, "panel-run.png").empty());
}

}  // namespace
}  // namespace ZEL::test
