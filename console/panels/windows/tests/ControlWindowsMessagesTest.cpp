// Messages reaching the control windows through the real poster: status notices handed to the control, test
// mode on and off (173, 174) for the meter, bar, number and message text, notices to a window that has gone
// dropped, and command windows enabled at idle time by the shell's routing.

#include "ControlWindowMessages.h"
#include "NAnalogMeter.h"
#include "NBarMeter.h"
#include "NButton.h"
#include "NDigitalMeter.h"
#include "NJogButton.h"
#include "NMessageDisplay.h"
#include "PStatusCache.h"

#include "WindowTestPanel.h"
#include "WindowTestSupport.h"
#include "WxTestFixture.h"

namespace ZEL::test {
namespace {

class ControlWindowsMessagesTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        panel = std::make_unique<WindowTestPanel>();
    }
    void TearDown() override
    {
        panel.reset();
        WxTestFixture::TearDown();
    }

    // The wParam goes to the window's own post target with lParam 0. The ASSERT returns only from
    // this helper.
    void Post(RecordingControl& control, std::uint32_t message, std::uintptr_t wParam)
    {
        ASSERT_TRUE(panel->poster.Post(control.GetWindow()->GetPostTarget(), message, wParam, 0));
    }
    // Posts a status notice and waits until the control has read it.
    bool Notify(RecordingControl& control, int mode = 1)
    {
        // Both counts are summed, so a notice counts as read whichever value the control re-reads.
        const int before = control.primaryUpdates + control.secondaryUpdates;
        // The mode is passed as the wParam; the default is 1.
        Post(control, WM_STATUS_CHANGED, static_cast<std::uintptr_t>(mode));
        // PumpUntil gives false if the count has not grown before it times out.
        return loop->PumpUntil([&] { return control.primaryUpdates + control.secondaryUpdates > before; });
    }
    // Posts a test-mode command and waits until the window has taken it.
    template <class Window>
    void SetTestMode(RecordingControl& control, Window& window, bool on)
    {
        // Test mode is switched by a WM_COMMAND whose wParam is the on or the off command. The
        // wait ends when the window reports the new mode.
        Post(control, WM_COMMAND, on ? kTestModeOnCommand : kTestModeOffCommand);
        ASSERT_TRUE(loop->PumpUntil([&] { return window.IsTestMode() == on; }));
    }

    std::unique_ptr<WindowTestPanel> panel;
};

TEST_F(ControlWindowsMessagesTest, UnderTestModeTheMeterShowsItsTestValueAndIgnoresLiveOnes)
{
    RecordingControl& control = panel->Place(WindowKind::kNeedleMeter, {10, 10, 130, 90});
    NAnalogMeter& meter = *LastWindowOf<NAnalogMeter>(*panel->view);
    // The test value is set ahead of test mode; the meter shows it as soon as the mode is entered.
    control.meter->SetTestValue(80);
    control.liveValue = 30;
    ASSERT_TRUE(Notify(control));
    EXPECT_DOUBLE_EQ(meter.GetModel().GetValue(), 30) << "a notice reaches the control, which shows the value";

    SetTestMode(control, meter, true);
    EXPECT_DOUBLE_EQ(meter.GetModel().GetValue(), 80);
    control.liveValue = 10;
    // This notice is posted while in test mode; 50 ms of pumping gives it time to arrive.
    // primaryUpdates stays at the 1 from the earlier Notify.
    Post(control, WM_STATUS_CHANGED, 1);
    loop->PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(control.primaryUpdates, 1) << "notices are not passed on in test mode";
    control.meter->SetValue(10);
    EXPECT_DOUBLE_EQ(meter.GetModel().GetValue(), 80) << "live values are ignored";
    control.meter->SetTestValue(150);
    EXPECT_DOUBLE_EQ(meter.GetModel().NeedleAngle(), 135.0) << "a test value is held at the stop angle";

    SetTestMode(control, meter, false);
    // The meter shows 10 because, on leaving test mode, the control re-reads its live value, which
    // was changed to 10 while in test mode.
    EXPECT_DOUBLE_EQ(meter.GetModel().GetValue(), 10) << "leaving test mode shows the live value again";
    EXPECT_EQ(control.secondaryUpdates, 1) << "and re-reads what enables it";
    EXPECT_EQ(control.primaryUpdates, 2);
}

TEST_F(ControlWindowsMessagesTest, TheBarNumberAndMessageShowTheirTestValuesAndTexts)
{
    RecordingControl& barControl = panel->Place(WindowKind::kBar, {10, 100, 210, 120});
    NBarMeter& bar = *LastWindowOf<NBarMeter>(*panel->view);
    RecordingControl& numberControl = panel->Place(WindowKind::kNumber, {10, 130, 110, 160});
    NDigitalMeter& number = *LastWindowOf<NDigitalMeter>(*panel->view);
    RecordingControl& textControl = panel->Place(WindowKind::kMessageText, {10, 170, 210, 220});
    NMessageDisplay& text = *LastWindowOf<NMessageDisplay>(*panel->view);
    numberControl.liveText = "12.5";
    textControl.liveText = "Job running";
    barControl.liveValue = 20;
    // Each control is notified before test mode, so its live value is shown. These are the values
    // that must come back when test mode ends.
    for (RecordingControl* control : {&barControl, &numberControl, &textControl})
        ASSERT_TRUE(Notify(*control));
    numberControl.number->SetTestText("888.8");
    textControl.messageText->SetTestText("Message");

    SetTestMode(barControl, bar, true);
    SetTestMode(numberControl, number, true);
    SetTestMode(textControl, text, true);
    EXPECT_DOUBLE_EQ(bar.GetModel().GetValue(), 50) << "the bar's first test value";
    EXPECT_EQ(number.GetText(), "888.8");
    EXPECT_EQ(text.GetText(), "Message");
    // While in test mode these live settings are not shown. After leaving, the windows show what
    // their controls re-read (liveValue 20, liveText), not these settings.
    numberControl.number->SetText("1");
    textControl.messageText->SetText("2");
    barControl.bar->SetValue(90);
    EXPECT_EQ(number.GetText(), "888.8");
    EXPECT_EQ(text.GetText(), "Message");
    EXPECT_DOUBLE_EQ(bar.GetModel().GetValue(), 50);

    SetTestMode(barControl, bar, false);
    SetTestMode(numberControl, number, false);
    SetTestMode(textControl, text, false);
    EXPECT_DOUBLE_EQ(bar.GetModel().GetValue(), 20);
    EXPECT_EQ(number.GetText(), "12.5");
    EXPECT_EQ(text.GetText(), "Job running");
}

TEST_F(ControlWindowsMessagesTest, ANoticeForAWindowThatHasGoneIsDropped)
{
    RecordingControl& control = panel->Place(WindowKind::kNeedleMeter, {10, 10, 130, 90});
    // The target is taken while the window exists, so it can still be posted to after the window
    // is gone.
    const platform::PostTargetId target = control.GetWindow()->GetPostTarget();
    // A notice is queued while the window exists; its result is not checked.
    panel->poster.Post(target, WM_STATUS_CHANGED, 1, 0);
    // Destroying the meter window must drop the queued notice when it is dispatched, and refuse
    // any new post to the same target.
    control.meter.reset();
    EXPECT_FALSE(panel->poster.Post(target, WM_STATUS_CHANGED, 1, 0));
    // Pumping for 50 ms gives the queued notice time to be dispatched; the control must still have
    // read nothing.
    loop->PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(control.primaryUpdates, 0);
}

TEST_F(ControlWindowsMessagesTest, CommandWindowsAreEnabledByTheRoutingsAnswerOrElseTheSecondaryValue)
{
    RecordingControl& control = panel->Place(WindowKind::kButton, {10, 10, 70, 50}, 28, 507);
    NButton& button = *LastWindowOf<NButton>(*panel->view);
    struct Case {
        std::optional<bool> answer;
        bool enabled;
    };
    // An answer of true enables the button and false disables it. No answer (nullopt) leaves the
    // decision to the control's secondary value.
    for (const Case c : {Case{true, true}, Case{false, false}, Case{std::nullopt, false}}) {
        panel->router.updateAnswer = c.answer;
        panel->router.updatedIds.clear();
        // UpdateWindowUI asks the routing about the window's command id, 507, once per call.
        button.UpdateWindowUI();
        EXPECT_EQ(panel->router.updatedIds, (std::vector<unsigned>{507}));
        EXPECT_EQ(control.button->IsEnabled(), c.enabled) << "without an answer: no secondary value, disabled";
    }
    panel->router.updateAnswer = true;
    // The same question reaches the routing from the loop's idle-time updates, without
    // UpdateWindowUI being called.
    ASSERT_TRUE(loop->PumpUntil([&] { return control.button->IsEnabled(); })) << "at idle time too";

    // In test mode the routing is not asked at all, so an answer of false does not disable the
    // button.
    SetTestMode(control, button, true);
    panel->router.updateAnswer = false;
    panel->router.updatedIds.clear();
    button.UpdateWindowUI();
    EXPECT_TRUE(panel->router.updatedIds.empty()) << "not in test mode";
    EXPECT_TRUE(control.button->IsEnabled());
}

TEST_F(ControlWindowsMessagesTest, WindowsWithoutACommandIdAreLeftAlone)
{
    // Both 0 and 0xFFFF count as having no command id. The routing is never asked, and the window
    // stays enabled although the routing's answer is false.
    for (const unsigned id : {0u, 0xFFFFu}) {
        RecordingControl& control = panel->Place(WindowKind::kButton, {10, 10, 70, 50}, 28, id);
        NButton& button = *LastWindowOf<NButton>(*panel->view);
        panel->router.updateAnswer = false;
        panel->router.updatedIds.clear();
        button.UpdateWindowUI();
        EXPECT_TRUE(panel->router.updatedIds.empty()) << id;
        EXPECT_TRUE(control.button->IsEnabled()) << id;
    }
}

TEST_F(ControlWindowsMessagesTest, TheJogArrowLeavingTestModeOnlyReadsWhatEnablesIt)
{
    RecordingControl& control = panel->Place(WindowKind::kJog, {10, 10, 50, 110}, 7);
    NJogButton& jog = *LastWindowOf<NJogButton>(*panel->view);
    // The arrow starts disabled, so it is test mode that enables it. On leaving test mode, the
    // control re-reads only the secondary value (what enables it), never the primary.
    control.jog->Enable(false);
    SetTestMode(control, jog, true);
    EXPECT_TRUE(control.jog->IsEnabled()) << "test mode enables it";
    SetTestMode(control, jog, false);
    EXPECT_EQ(control.secondaryUpdates, 1);
    EXPECT_EQ(control.primaryUpdates, 0);
}

}  // namespace
}  // namespace ZEL::test
