// The mouse on the item windows, with events as the desktop delivers them: the jog arrow's speeds, every way
// of losing a press giving exactly one release with speed 0, double clicks on a key, design mode sending every
// click to the view at its point there, and OK pressing only when released over it.

#include "NButton.h"
#include "NJogButton.h"
#include "NOkButton.h"
#include "NRotary.h"
#include "NSimpleButton.h"

#include "FakeItemHost.h"
#include "WindowTestPanel.h"
#include "WindowTestSupport.h"
#include "WxTestFixture.h"

#include <functional>

namespace ZEL::test {
namespace {

using Events = std::vector<RecordingControl::Event>;

// The event is handled at once by the window's own handlers, not queued. Down, double click and
// motion carry the left button held, so motion counts as a drag. The timestamp lets double-click
// timing be tested.
void Send(wxWindow& window, wxEventType type, int x, int y, long timestamp = 0)
{
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetTimestamp(timestamp);
    event.SetEventObject(&window);
    event.SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK || type == wxEVT_MOTION);
    window.ProcessWindowEvent(event);
}

class ControlWindowsMouseTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        panel = std::make_unique<WindowTestPanel>();
        // The routing answers true, so placed buttons are enabled and can be pressed.
        panel->router.updateAnswer = true;
        // The view records where clicks reach it, in its own coordinates; design mode forwards
        // clicks here.
        panel->view->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { viewClicks.push_back(e.GetPosition()); });
        panel->view->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { viewClicks.push_back(e.GetPosition()); });
    }
    void TearDown() override
    {
        panel.reset();
        WxTestFixture::TearDown();
    }

    // An arrow 100 pixels high pointing up (offsets 10 and 80).
    RecordingControl& PlaceJog(bool positive = true)
    {
        // The rectangle is 40 wide and 100 high at (100, 50); the points sent below are relative
        // to its top left.
        RecordingControl& control = panel->Place(WindowKind::kJog, {100, 50, 140, 150}, 7);
        control.jog->SetDirection(0);
        control.jog->SetPositive(positive);
        jog = LastWindowOf<NJogButton>(*panel->view);
        return control;
    }

    std::unique_ptr<WindowTestPanel> panel;
    std::vector<wxPoint> viewClicks;
    // The last arrow placed; each PlaceJog call replaces it.
    NJogButton* jog = nullptr;
};

TEST_F(ControlWindowsMouseTest, AJogPressDragAndReleaseGiveTheSpeedsOfThePoints)
{
    for (const bool positive : {true, false}) {
        RecordingControl& control = PlaceJog(positive);
        const int sign = positive ? 1 : -1;
        // Speeds grow toward the tip: y 95 gives 2, y 50 gives 57 and y 20 gives 100. For a
        // negative arrow the sign flips, and the release always reports 0.
        Send(*jog, wxEVT_LEFT_DOWN, 20, 95);
        EXPECT_TRUE(jog->HasCapture());
        Send(*jog, wxEVT_MOTION, 20, 50);
        Send(*jog, wxEVT_MOTION, 21, 50);  // the same speed: no drag
        Send(*jog, wxEVT_MOTION, 20, 20);
        Send(*jog, wxEVT_LEFT_UP, 20, 20);
        EXPECT_EQ(control.events, (Events{{"press", 2 * sign}, {"drag", 57 * sign}, {"drag", 100 * sign},
                                          {"release", 0}}))
            << "positive " << positive;
        // Capture is taken on the press and given back on the release.
        EXPECT_FALSE(jog->HasCapture());
        EXPECT_EQ(control.jog->GetSpeed(), 0);
    }
}

TEST_F(ControlWindowsMouseTest, EveryWayOfLosingAJogPressReleasesOnceWithSpeedZero)
{
    struct Case {
        const char* name;
        std::function<void(RecordingControl&, NJogButton&)> lose;
    };
    // The point (1, 5) in the drag case lies beside the tip, where clicks are ignored.
    const Case cases[] = {
        {"button up", [](RecordingControl&, NJogButton& w) { Send(w, wxEVT_LEFT_UP, 20, 95); }},
        {"dragged off the arrow", [](RecordingControl&, NJogButton& w) { Send(w, wxEVT_MOTION, 1, 5); }},
        {"capture lost",
         [](RecordingControl&, NJogButton& w) {
             // The capture-lost event is built and handled directly on the window, as if another
             // window had taken the mouse.
             wxMouseCaptureLostEvent lost(w.GetId());
             lost.SetEventObject(&w);
             w.ProcessWindowEvent(lost);
         }},
        {"disabled", [](RecordingControl& c, NJogButton&) { c.jog->Enable(false); }},
        {"released by its control", [](RecordingControl& c, NJogButton&) { c.jog->ReleasePress(); }},
        {"window destroyed", [](RecordingControl& c, NJogButton&) { c.jog.reset(); }},
    };
    // Each case makes a fresh arrow, so the cases' events never mix.
    for (const Case& c : cases) {
        RecordingControl& control = PlaceJog();
        NJogButton& window = *jog;
        Send(window, wxEVT_LEFT_DOWN, 20, 95);
        c.lose(control, window);
        EXPECT_EQ(control.events, (Events{{"press", 2}, {"release", 0}})) << c.name;
        // When the window was destroyed, the reference to it is no longer valid, so the follow-up
        // checks are skipped.
        if (control.jog) {
            Send(window, wxEVT_MOTION, 20, 50);
            Send(window, wxEVT_LEFT_UP, 20, 50);
            EXPECT_EQ(control.events.size(), 2u) << c.name << ": nothing after the release";
            EXPECT_FALSE(window.HasCapture()) << c.name;
        }
    }
}

TEST_F(ControlWindowsMouseTest, AClickBesideTheArrowIsIgnoredAndAShortArrowDoesNotJog)
{
    RecordingControl& control = PlaceJog();
    Send(*jog, wxEVT_LEFT_DOWN, 2, 5);  // beside the tip
    Send(*jog, wxEVT_LEFT_UP, 2, 5);
    EXPECT_TRUE(control.events.empty());

    // This arrow is 1 pixel high.
    RecordingControl& flat = panel->Place(WindowKind::kJog, {200, 50, 240, 51}, 7);
    NJogButton& flatWindow = *LastWindowOf<NJogButton>(*panel->view);
    Send(flatWindow, wxEVT_LEFT_DOWN, 20, 0);
    Send(flatWindow, wxEVT_LEFT_UP, 20, 0);
    EXPECT_TRUE(flat.events.empty()) << "an arrow shorter than 2 pixels does not jog";
}

class ButtonMouseTest : public ControlWindowsMouseTest {
protected:
    RecordingControl& PlaceButton()
    {
        // The button is 60 by 40 at (300, 50); a point such as (200, 10) lies outside it.
        RecordingControl& control = panel->Place(WindowKind::kButton, {300, 50, 360, 90}, 28, 507);
        button = LastWindowOf<NButton>(*panel->view);
        return control;
    }
    NButton* button = nullptr;
};

TEST_F(ButtonMouseTest, AButtonLosingItsPressReleasesOnce)
{
    struct Case {
        const char* name;
        std::function<void(RecordingControl&, NButton&)> lose;
    };
    // A release away from the button still ends the press with one release. A button reports speed
    // 0 both for the press and for the release.
    const Case cases[] = {
        {"button up over it", [](RecordingControl&, NButton& w) { Send(w, wxEVT_LEFT_UP, 10, 10); }},
        {"button up beside it", [](RecordingControl&, NButton& w) { Send(w, wxEVT_LEFT_UP, 200, 10); }},
        {"capture lost",
         [](RecordingControl&, NButton& w) {
             wxMouseCaptureLostEvent lost(w.GetId());
             w.ProcessWindowEvent(lost);
         }},
        {"disabled", [](RecordingControl& c, NButton&) { c.button->Enable(false); }},
        {"window destroyed", [](RecordingControl& c, NButton&) { c.button.reset(); }},
    };
    for (const Case& c : cases) {
        RecordingControl& control = PlaceButton();
        NButton& window = *button;
        Send(window, wxEVT_LEFT_DOWN, 10, 10);
        // The pushed look is checked before the press is lost.
        EXPECT_TRUE(window.LooksPushed()) << c.name;
        c.lose(control, window);
        EXPECT_EQ(control.events, (Events{{"press", 0}, {"release", 0}})) << c.name;
        if (control.button) {
            Send(window, wxEVT_LEFT_UP, 10, 10);
            EXPECT_EQ(control.events.size(), 2u) << c.name << ": nothing after the release";
            EXPECT_FALSE(window.LooksPushed()) << c.name;
        }
    }
}

TEST_F(ButtonMouseTest, ADragOffTheButtonRaisesItAndBackPushesItAgain)
{
    RecordingControl& control = PlaceButton();
    Send(*button, wxEVT_LEFT_DOWN, 10, 10);
    // Dragging off the button only raises its look. The press stays held, so no release is
    // recorded, and dragging back pushes the button again.
    Send(*button, wxEVT_MOTION, 100, 10);
    EXPECT_FALSE(button->LooksPushed());
    Send(*button, wxEVT_MOTION, 12, 10);
    EXPECT_TRUE(button->LooksPushed());
    EXPECT_EQ(control.events, (Events{{"press", 0}}));
}

TEST_F(ButtonMouseTest, ADoubleClickOnAKeyPressesTwiceHoweverGtkDeliversIt)
{
    const long gap = 100;  // within any double-click time
    struct Case {
        const char* name;
        std::vector<std::pair<wxEventType, long>> sequence;
        bool doubleClickPresses;
        Events expected;
    };
    const Events twice{{"press", 0}, {"release", 0}, {"press", 0}, {"release", 0}};
    const Events once{{"press", 0}, {"release", 0}};
    // Here a second button-down arrives before the double click. The other sequence, below it,
    // gets only the double click.
    const std::vector<std::pair<wxEventType, long>> withSecondDown{{wxEVT_LEFT_DOWN, 1000},
                                                                   {wxEVT_LEFT_UP, 1000 + gap},
                                                                   {wxEVT_LEFT_DOWN, 1000 + 2 * gap},
                                                                   {wxEVT_LEFT_DCLICK, 1000 + 2 * gap},
                                                                   {wxEVT_LEFT_UP, 1000 + 3 * gap}};
    const std::vector<std::pair<wxEventType, long>> withoutSecondDown{{wxEVT_LEFT_DOWN, 1000},
                                                                      {wxEVT_LEFT_UP, 1000 + gap},
                                                                      {wxEVT_LEFT_DCLICK, 1000 + 2 * gap},
                                                                      {wxEVT_LEFT_UP, 1000 + 3 * gap}};
    // With double clicks pressing, both orders of events give two presses. With double clicks not
    // pressing, the second button-down is not a press either, because it is part of the double
    // click.
    const Case cases[] = {
        {"second button-down and double click", withSecondDown, true, twice},
        {"double click alone", withoutSecondDown, true, twice},
        {"second button-down, double clicks do not press", withSecondDown, false, once},
        {"double click alone, double clicks do not press", withoutSecondDown, false, once},
    };
    for (const Case& c : cases) {
        RecordingControl& control = PlaceButton();
        control.button->SetDoubleClickPresses(c.doubleClickPresses);
        // Timestamps run 1000, 1100, 1200 and 1300 ms, so every step lies within the gap.
        for (const auto& [type, time] : c.sequence)
            Send(*button, type, 10, 10, time);
        EXPECT_EQ(control.events, c.expected) << c.name;
        // A click well after the double click is a new press.
        Send(*button, wxEVT_LEFT_DOWN, 10, 10, 1000 + 100 * gap);
        Send(*button, wxEVT_LEFT_UP, 10, 10, 1000 + 101 * gap);
        // The click after the double click adds exactly a press and a release.
        EXPECT_EQ(control.events.size(), c.expected.size() + 2) << c.name;
    }
}

TEST_F(ControlWindowsMouseTest, InDesignModeEveryClickReachesTheViewAtItsPointThereAndNotTheControl)
{
    RecordingControl& jogControl = PlaceJog();
    RecordingControl& buttonControl = panel->Place(WindowKind::kButton, {300, 50, 360, 90}, 28, 507);
    NButton& button = *LastWindowOf<NButton>(*panel->view);
    RecordingControl& knobControl = panel->Place(WindowKind::kRotary, {400, 50, 480, 130}, 5);
    NRotary& knob = *LastWindowOf<NRotary>(*panel->view);
    for (RecordingControl* control : {&jogControl, &buttonControl, &knobControl})
        control->SetDesignMode(true);
    // Pending events run before any click is sent.
    loop->Pump();

    struct Click {
        wxWindow* window;
        wxEventType type;
        wxPoint at;
        wxPoint onView;
    };
    // Each point on the view is the click point plus the window's top left: the arrow is at (100,
    // 50), the button at (300, 50) and the knob at (400, 50). For example, (20, 95) on the arrow
    // is (120, 145) on the view.
    const Click clicks[] = {
        {jog, wxEVT_LEFT_DOWN, {20, 95}, {120, 145}},
        {jog, wxEVT_LEFT_DOWN, {2, 5}, {102, 55}},  // beside the arrow too
        {jog, wxEVT_LEFT_DCLICK, {20, 60}, {120, 110}},
        {&button, wxEVT_LEFT_DOWN, {10, 12}, {310, 62}},
        {&button, wxEVT_LEFT_DCLICK, {10, 12}, {310, 62}},
        {&knob, wxEVT_LEFT_DOWN, {70, 40}, {470, 90}},
    };
    for (const Click& click : clicks) {
        viewClicks.clear();
        Send(*click.window, click.type, click.at.x, click.at.y);
        // The view receives forwarded clicks through the loop, not at once, so the test pumps
        // until one arrives.
        ASSERT_TRUE(loop->PumpUntil([&] { return !viewClicks.empty(); }));
        EXPECT_EQ(viewClicks.front(), click.onView);
        // A release follows each click, so no press is left open for the next one.
        Send(*click.window, wxEVT_LEFT_UP, click.at.x, click.at.y);
    }
    EXPECT_TRUE(jogControl.events.empty());
    EXPECT_TRUE(buttonControl.events.empty());
    // The knob keeps 45, its starting angle and its minimum.
    EXPECT_DOUBLE_EQ(knob.GetAngle(), 45.0) << "the knob did not turn";
    EXPECT_FALSE(jog->HasCapture());
}

TEST_F(ControlWindowsMouseTest, AKnobFollowsTheDragButNeverJumpsTheGap)
{
    panel->Place(WindowKind::kRotary, {400, 50, 480, 130}, 5);
    NRotary& knob = *LastWindowOf<NRotary>(*panel->view);
    // Angles run from 0 below the centre through 90 at the left and 180 above. The knob's 45 to
    // 315 thus leaves a 90-degree gap below it.
    const NPoint centre = knob.GetModel().GetCentre();
    Send(knob, wxEVT_LEFT_DOWN, centre.x + 10, centre.y + 30);  // below, right of the gap: 360 - b
    Send(knob, wxEVT_LEFT_UP, centre.x + 10, centre.y + 30);
    EXPECT_DOUBLE_EQ(knob.GetAngle(), 45.0) << "at the minimum, a point past the maximum leaves it";
    // This drag starts inside the range and passes over the top. Releasing at right and below,
    // 315, puts the knob at its maximum without crossing the gap.
    Send(knob, wxEVT_LEFT_DOWN, centre.x - 30, centre.y);   // left: 90
    Send(knob, wxEVT_MOTION, centre.x, centre.y - 30);      // up: 180
    Send(knob, wxEVT_MOTION, centre.x + 30, centre.y + 10); // right and a little below
    Send(knob, wxEVT_LEFT_UP, centre.x + 30, centre.y + 30);
    EXPECT_DOUBLE_EQ(knob.GetAngle(), 315.0) << "through the top it follows to the maximum";
    // The drag's capture is given back on the release.
    EXPECT_FALSE(knob.HasCapture());
}

// An item host whose item windows are the real ones.
class WxItemHost final : public FakeItemHost {
public:
    // A fake host that hands out the real factory, so the OK item makes a real window on the
    // panel's view.
    explicit WxItemHost(IItemWindowFactory& factory) : m_factory(factory) {}
    IItemWindowFactory& GetItemWindowFactory() override { return m_factory; }

private:
    IItemWindowFactory& m_factory;
};

TEST_F(ControlWindowsMouseTest, OkPressesOnlyWhenReleasedOverTheButtonAndNeverInDesignMode)
{
    WxItemHost host(panel->itemWindows);
    NOkButton ok(&host, NRect{500, 200, 580, 230}, "OK");
    ok.Create(true);
    ok.SetDesignMode(false);  // a new item starts in design mode
    ok.Enable(true);
    NSimpleButton& window = *LastWindowOf<NSimpleButton>(*panel->view);

    Send(window, wxEVT_LEFT_DOWN, 10, 10);
    EXPECT_TRUE(window.LooksPushed());
    // Dragging off raises the button's look, and the release there posts nothing.
    Send(window, wxEVT_MOTION, 200, 10);
    EXPECT_FALSE(window.LooksPushed());
    Send(window, wxEVT_LEFT_UP, 200, 10);
    EXPECT_TRUE(host.posted.empty()) << "released beside it";

    Send(window, wxEVT_LEFT_DOWN, 10, 10);
    // Released 2 pixels away from the press but still over the window: one post.
    Send(window, wxEVT_LEFT_UP, 12, 11);
    EXPECT_EQ(host.posted, (std::vector<int>{140}));

    ok.SetDesignMode(true);
    // In design mode the click posts nothing and goes to the view instead.
    Send(window, wxEVT_LEFT_DOWN, 10, 10);
    Send(window, wxEVT_LEFT_UP, 10, 10);
    EXPECT_EQ(host.posted.size(), 1u) << "design mode";
    ASSERT_TRUE(loop->PumpUntil([&] { return !viewClicks.empty(); }));
    // (510, 210) is the item's top left, (500, 200), plus the click point (10, 10).
    EXPECT_EQ(viewClicks.front(), wxPoint(510, 210));
}

}  // namespace
}  // namespace ZEL::test
