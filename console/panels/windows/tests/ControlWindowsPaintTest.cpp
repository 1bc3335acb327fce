// What the item windows draw, read back from their drawing in memory bitmaps: the needle, the bar's columns and
// zero line, the lamp's entered frame and its pictures, the picture's placeholder, the command button's pushed
// content and embossed caption, and the number's font following its height.

#include "NAnalogMeter.h"
#include "NBarMeter.h"
#include "NButton.h"
#include "NDigitalMeter.h"
#include "NJogButton.h"
#include "NFont.h"
#include "NLed.h"
#include "NPicture.h"
#include "NStaticBitmap.h"
#include "WxColours.h"
#include "WxFont.h"

#include "FakeItemHost.h"
#include "TempFolder.h"
#include "WindowTestPanel.h"
#include "WindowTestSupport.h"
#include "WxTestFixture.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ZEL::test {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;
const wxColour kPictureRed(255, 0, 0);

class ControlWindowsPaintTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        // Each test gets a fresh panel, so windows placed by one test never show up in the next
        // test's LastWindowOf lookups.
        panel = std::make_unique<WindowTestPanel>();
        // Every test can load "red.bmp" from the temporary folder; pixels drawn from it are
        // expected to compare equal to kPictureRed.
        WriteSolidPicture(folder / "red.bmp", kRed);
    }
    void TearDown() override
    {
        // The panel and all its windows are destroyed before the base fixture's own teardown runs,
        // while the fixture that SetUp started is still in place.
        panel.reset();
        WxTestFixture::TearDown();
    }

    template <class Window>
    Window& Made()
    {
        // Takes the window of that type made most recently in the view, so each test calls Made
        // right after the Place that created it.
        Window* window = LastWindowOf<Window>(*panel->view);
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // The system button face is the colour these tests expect wherever a window draws nothing of
    // its own.
    static wxColour Face() { return SystemColour(wxSYS_COLOUR_BTNFACE); }
    // Pixels unlike between two drawings of the same size (every pixel when the sizes differ).
    static int DifferingPixels(const wxBitmap& a, const wxBitmap& b)
    {
        const Pixels first(a), second(b);
        // When the sizes differ, the area of the first drawing is returned. For example, 120 x 80
        // against 90 x 70 gives 9600, so a resized window can never pass as equal.
        if (first.Width() != second.Width() || first.Height() != second.Height())
            return first.Width() * first.Height();
        int differing = 0;
        for (int y = 0; y < first.Height(); ++y)
            for (int x = 0; x < first.Width(); ++x)
                differing += first.At(x, y) != second.At(x, y);
        return differing;
    }

    std::unique_ptr<WindowTestPanel> panel;
    // Holds the pictures written in SetUp. It lives as long as the fixture, so picture paths stay
    // readable for the whole test.
    TempFolder folder;
};

TEST_F(ControlWindowsPaintTest, TheNeedlePointsAtTheValueOverTheBackground)
{
    RecordingControl& control = panel->Place(WindowKind::kNeedleMeter, {10, 10, 130, 90});
    auto& meter = Made<NAnalogMeter>();
    // Fixing the client size makes the meter's model, centre and radius depend only on this size,
    // not on the rectangle Place was given.
    meter.SetClientSize(120, 80);
    loop->Pump();
    control.meter->SetValue(50);  // half of 0..100: straight up
    const NPoint centre = meter.GetModel().GetCentre();
    const int r = meter.GetModel().GetRadius();
    // A radius above 20 keeps the points sampled at r / 2 at least 10 pixels from the centre,
    // clear of the hub.
    ASSERT_GT(r, 20);
    const Pixels pixels(meter.RenderToBitmap());
    // At half the radius straight above the centre, the sample lies on the needle's path for the
    // value 50.
    EXPECT_EQ(pixels.At(centre.x, centre.y - r / 2), *wxRED) << "the needle, straight up";
    // This point is r / 2 to the left and r / 2 up, off the needle and inside the dial, so it
    // shows the plain background.
    EXPECT_EQ(pixels.At(centre.x - r / 2, centre.y - r / 2), *wxWHITE) << "the background beside it";
    // PointAt gives the point at 60 degrees on the scale's radius. The 3 x 3 search around it
    // allows for rounding in how the arc is drawn.
    const NPoint onArc = meter.GetModel().PointAt(60, r);
    bool arcNear = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            arcNear = arcNear || pixels.At(onArc.x + dx, onArc.y + dy) == *wxBLACK;
    EXPECT_TRUE(arcNear) << "the arc at 60 degrees";
}

TEST_F(ControlWindowsPaintTest, TheBarFillsItsColumnsFromTheZeroLine)
{
    RecordingControl& control = panel->Place(WindowKind::kBar, {10, 10, 214, 34});
    auto& bar = Made<NBarMeter>();
    // A client 202 wide spreads the range -100..100 across the columns, with the zero line at x =
    // 100.
    bar.SetClientSize(202, 22);
    loop->Pump();
    control.bar->SetHorizontal(true);
    control.bar->SetRange(-100, 100);
    const wxColour barColour = SystemColour(wxSYS_COLOUR_ACTIVECAPTION);
    ASSERT_NE(barColour, Face()) << "the bar must be told from the face";

    struct Case {
        double value;
        int firstFilled;
        int lastFilled;
    };
    // Positive values fill to the right of the zero line and negative ones to the left. For 50 the
    // run is 101..149; for -50 it is 50..99.
    for (const Case c : {Case{50, 101, 149}, Case{-50, 50, 99}}) {
        control.bar->SetValue(c.value);
        const Pixels pixels(bar.RenderToBitmap());
        // Row 11 is the middle of the 22-pixel client, away from the frame rows.
        const int y = 11;
        EXPECT_EQ(pixels.At(100, y), *wxBLACK) << "the zero line at x = 100, value " << c.value;
        EXPECT_EQ(pixels.At(c.firstFilled, y), barColour) << c.value;
        EXPECT_EQ(pixels.At(c.lastFilled, y), barColour) << c.value;
        // The pixel just outside the filled run should be the face. When that pixel is the zero
        // line at 100, the check moves across to 99 or 101 instead, the empty side of the line.
        EXPECT_EQ(pixels.At(c.firstFilled - 1 == 100 ? 99 : c.firstFilled - 1, y), Face()) << c.value;
        EXPECT_EQ(pixels.At(c.lastFilled + 1 == 100 ? 101 : c.lastFilled + 1, y), Face()) << c.value;
        EXPECT_EQ(pixels.At(120, 0), Face()) << "the frame row stays the face";
    }
}

// An arrow 40 x 100 pointing up: its shaft runs from y = 20 to the base, the sign in its middle at (20, 60).
TEST_F(ControlWindowsPaintTest, AJogArrowStandsOutFromItsFaceWithTheSignOfItsDirection)
{
    // Brightness is the plain mean of the three channels, so it can compare colours of any hue.
    const auto brightness = [](const wxColour& c) { return (c.Red() + c.Green() + c.Blue()) / 3; };
    for (const bool positive : {true, false}) {
        SCOPED_TRACE(positive ? "positive" : "negative");
        RecordingControl& control = panel->Place(WindowKind::kJog, {10, 10, 50, 110});
        auto& jog = Made<NJogButton>();
        jog.SetClientSize(40, 100);
        loop->Pump();
        // Direction 0 is the arrow pointing up, as described in the comment above the test.
        control.jog->SetDirection(0);
        control.jog->SetPositive(positive);
        // The jog is enabled by hand, because no controller status enables it in this panel.
        jog.Enable(true);  // as its controller's status enables it
        const Pixels pixels(jog.RenderToBitmap());
        // (10, 40) lies inside the arrow, above the sign. Its colour is the reference for the rest
        // of the fill.
        const wxColour arrow = pixels.At(10, 40);
        EXPECT_EQ(pixels.At(2, 2), Face()) << "beside the tip";
        // The arrow must be at least 20 levels darker than the face to stand out from it.
        EXPECT_LT(brightness(arrow) + 20, brightness(Face())) << "the arrow is " << Describe(arrow);
        EXPECT_EQ(pixels.At(30, 80), arrow) << "the shaft is filled alike";
        // Points 5 pixels either side of the sign's centre (20, 60) must be at least 60 levels
        // darker than the arrow. This horizontal bar is common to plus and minus.
        EXPECT_LT(brightness(pixels.At(25, 60)) + 60, brightness(arrow)) << "the sign's bar";
        EXPECT_LT(brightness(pixels.At(15, 60)) + 60, brightness(arrow)) << "the sign's bar";
        // Only a plus has a stroke 5 pixels above the centre, so darkness at (20, 55) must match
        // the direction's sign.
        const bool stroke = brightness(pixels.At(20, 55)) + 60 < brightness(arrow);
        EXPECT_EQ(stroke, positive) << "the upright stroke of +";
        EXPECT_EQ(pixels.At(20, 45), arrow) << "above the sign";
    }
}

TEST_F(ControlWindowsPaintTest, ALampOf45PixelsWithTheEnteredLookHasABandOfTwo)
{
    RecordingControl& control = panel->Place(WindowKind::kLamp, {10, 10, 60, 60});
    auto& lamp = Made<NLed>();
    // With 45 x 45, the band covers columns 0 and 1, the black line is column 2, and its right
    // side is column 42, that is 45 - 3.
    lamp.SetClientSize(45, 45);
    loop->Pump();
    control.lamp->SetEnteredLook(true);
    const Pixels pixels(lamp.RenderToBitmap());
    EXPECT_EQ(pixels.At(0, 20), *wxWHITE);
    EXPECT_EQ(pixels.At(1, 20), *wxWHITE);
    EXPECT_EQ(pixels.At(2, 20), *wxBLACK) << "the black line inside the band";
    EXPECT_EQ(pixels.At(20, 2), *wxBLACK);
    EXPECT_EQ(pixels.At(42, 20), *wxBLACK) << "the line's right side";
    EXPECT_EQ(pixels.At(3, 20), Face()) << "the field inside";
    // No pictures were set, so the centre shows the face.
    EXPECT_EQ(pixels.At(22, 22), Face()) << "no picture yet";
}

TEST_F(ControlWindowsPaintTest, ADisabledLampShowsNoPictureAndAnEnabledOneItsStatesPicture)
{
    RecordingControl& control = panel->Place(WindowKind::kLamp, {10, 10, 50, 50});
    auto& lamp = Made<NLed>();
    // Only an on picture is set. The empty off path leaves the off state without a picture.
    control.lamp->SetPictures(folder / "red.bmp", "");
    control.lamp->SetState(true);
    const wxSize client = lamp.GetClientSize();
    // The centre of whatever client size Place produced, well inside any picture drawn over the
    // field.
    const int x = client.x / 2, y = client.y / 2;
    EXPECT_EQ(Pixels(lamp.RenderToBitmap()).At(x, y), kPictureRed) << "on: the on picture";
    control.lamp->Enable(false);
    EXPECT_EQ(Pixels(lamp.RenderToBitmap()).At(x, y), Face()) << "disabled: no picture";
    // Setting a state also enables the lamp again, which the next check confirms.
    control.lamp->SetState(false);
    EXPECT_TRUE(control.lamp->IsEnabled()) << "a state enables the lamp again";
    EXPECT_EQ(Pixels(lamp.RenderToBitmap()).At(x, y), Face()) << "off: the off picture, which is empty";
    // Empty paths do not clear the pictures already loaded, so the on picture is still drawn
    // afterwards.
    control.lamp->SetPictures("", "");
    control.lamp->SetState(true);
    EXPECT_EQ(Pixels(lamp.RenderToBitmap()).At(x, y), kPictureRed) << "empty paths keep the lamp's pictures";
}

TEST_F(ControlWindowsPaintTest, ALampAndAButtonKeepTheirLookWhileAModalDialogDisablesTheirFrame)
{
    RecordingControl& lampControl = panel->Place(WindowKind::kLamp, {10, 10, 50, 50});
    auto& lamp = Made<NLed>();
    lampControl.lamp->SetPictures(folder / "red.bmp", "");
    lampControl.lamp->SetState(true);
    // The button is given the catalogue type 28 and the command 507, the same pair ButtonPaintTest
    // uses for a command button.
    RecordingControl& buttonControl = panel->Place(WindowKind::kButton, {60, 10, 120, 50}, 28, 507);
    auto& button = Made<NButton>();
    buttonControl.button->SetPictures(folder / "red.bmp", "");
    buttonControl.button->SetState(true);

    // Both the lamp and the button must report themselves enabled and still draw their pictures
    // while the frame is disabled.
    panel->frame->Disable();  // as a modal dialog disables the other windows
    EXPECT_TRUE(lampControl.lamp->IsEnabled());
    EXPECT_TRUE(buttonControl.button->IsEnabled());
    EXPECT_EQ(Pixels(lamp.RenderToBitmap()).At(10, 10), kPictureRed);
    EXPECT_EQ(Pixels(button.RenderToBitmap()).At(10, 10), kPictureRed);
    // The frame is enabled again so that the rest of the test and the teardown run with an enabled
    // frame.
    panel->frame->Enable();
}

// The command update asks every command control at each idle time whether it is enabled: a window whose
// state stays as it was must not repaint, or the console repaints its buttons and lamps without end.
TEST_F(ControlWindowsPaintTest, AnEnableThatChangesNothingRepaintsNothing)
{
    struct Case {
        const char* name;
        WindowKind kind;
        int dynamicType;
        unsigned command;
    };
    // The lamp uses type 1 with the constructor's default command 0xFFFF. The button uses type 28
    // with command 507.
    for (const Case& c : {Case{"lamp", WindowKind::kLamp, 1, 0xFFFF}, Case{"button", WindowKind::kButton, 28, 507}}) {
        SCOPED_TRACE(c.name);
        panel->Place(c.kind, {10, 10, 60, 50}, c.dynamicType, c.command);
        // The view's last child is the window just placed.
        wxWindow* window = panel->view->GetChildren().GetLast()->GetData();
        int paints = 0;
        // Skip lets the window's own paint handler still run, so the count only observes painting
        // and does not replace it.
        window->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        // The count starts from a window that has already painted once, so its first paint cannot
        // be mistaken for a repaint.
        ASSERT_TRUE(loop->PumpUntil([&] { return paints > 0; })) << "never painted";
        // As the command update leaves it, with what it marked painted at once.
        window->UpdateWindowUI();
        window->Update();
        const bool enabled = window->IsEnabled();

        // Asked again and again, as at every idle time; a repaint it asked for would be done by Update.
        paints = 0;
        for (int i = 0; i < 3; ++i) {
            // Enable is given the state the window already has, three times in a row, as repeated
            // idle updates would.
            window->Enable(enabled);
            window->UpdateWindowUI();
        }
        window->Update();
        EXPECT_EQ(paints, 0) << "repainted while its state stayed";

        // Flipping the state is a real change, and the Update that follows must perform the
        // repaint it asks for.
        window->Enable(!enabled);
        window->Update();
        EXPECT_GT(paints, 0) << "not repainted when its state changed";
    }
}

// The status cache tells a control of every reply of the controller, at each update period, whether the value
// changed or not: a window handed the value it already shows must not repaint, or every panel repaints all its
// values many times a second while nothing happens.
TEST_F(ControlWindowsPaintTest, AValueThatComesAgainUnchangedRepaintsNothing)
{
    struct Case {
        const char* name;
        WindowKind kind;
        int dynamicType;
        unsigned command;
        // Hands the window a value: the first or the second of two that differ.
        std::function<void(RecordingControl&, bool second)> show;
    };
    const Case cases[] = {
        {"number", WindowKind::kNumber, 1, 0xFFFF,
         [](RecordingControl& c, bool b) { c.number->SetText(b ? "2.000" : "1.000"); }},
        {"highlight", WindowKind::kNumber, 1, 0xFFFF, [](RecordingControl& c, bool b) { c.number->SetHighlight(b); }},
        {"message", WindowKind::kMessageText, 1, 0xFFFF,
         [](RecordingControl& c, bool b) { c.messageText->SetText(b ? "STOP" : "READY"); }},
        {"lamp", WindowKind::kLamp, 1, 0xFFFF, [](RecordingControl& c, bool b) { c.lamp->SetState(b); }},
        {"button", WindowKind::kButton, 28, 507, [](RecordingControl& c, bool b) { c.button->SetState(b); }},
        {"bar", WindowKind::kBar, 1, 0xFFFF, [](RecordingControl& c, bool b) { c.bar->SetValue(b ? 60 : 20); }},
        {"needle", WindowKind::kNeedleMeter, 1, 0xFFFF,
         [](RecordingControl& c, bool b) { c.meter->SetValue(b ? 60 : 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingControl& control = panel->Place(c.kind, {10, 10, 90, 50}, c.dynamicType, c.command);
        wxWindow* window = panel->view->GetChildren().GetLast()->GetData();
        int paints = 0;
        window->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        ASSERT_TRUE(loop->PumpUntil([&] { return paints > 0; })) << "never painted";
        // The first value is shown and its repaint is flushed before counting starts. Otherwise a
        // change from the initial content would be counted.
        c.show(control, false);
        window->Update();

        // A repaint it asked for would be done by Update.
        paints = 0;
        // Three repeats of the same value, as each update period of the status cache would
        // deliver.
        for (int i = 0; i < 3; ++i)
            c.show(control, false);
        window->Update();
        EXPECT_EQ(paints, 0) << "repainted while its value stayed";

        // The second value differs from the first, so exactly this call must lead to a paint.
        c.show(control, true);
        window->Update();
        EXPECT_GT(paints, 0) << "not repainted when its value changed";
    }
}

TEST_F(ControlWindowsPaintTest, APictureThatCannotBeReadShowsThePlaceholderCross)
{
    FakeItemHost itemHost;
    NStaticBitmap item(&itemHost, NRect{0, 0, 40, 40}, "");
    // The window lives until the end of the test; its NPicture is looked up in the view
    // afterwards.
    auto window = panel->itemWindows.CreatePictureWindow(item, {10, 10, 50, 50});
    // Loading a file that does not exist must leave the window showing the placeholder.
    window->LoadPicture(folder / "missing.bmp");
    auto& picture = Made<NPicture>();
    const Pixels pixels(picture.RenderToBitmap());
    EXPECT_EQ(pixels.At(0, 0), *wxBLACK) << "the box's corner";
    EXPECT_EQ(pixels.At(20, 20), *wxBLACK) << "the cross's middle";
    // (5, 5) lies on the diagonal from the corner to the middle, so it is part of the cross.
    EXPECT_EQ(pixels.At(5, 5), *wxBLACK) << "on the diagonal";
    // (20, 5) is off both diagonals and inside the box's border.
    EXPECT_NE(pixels.At(20, 5), *wxBLACK) << "off the cross";
}

class ButtonPaintTest : public ControlWindowsPaintTest {
protected:
    void SetUp() override
    {
        ControlWindowsPaintTest::SetUp();
        RecordingControl& control = panel->Place(WindowKind::kButton, {10, 10, 70, 50}, 28, 507);
        controlOf = &control;
        // With the router answering true, the command update enables the button, as a routed
        // command would.
        panel->router.updateAnswer = true;  // the shell's routing enables it
        button = &Made<NButton>();
        // With a 60 x 40 client, the raised content spans 1..57 by 1..37 and the pushed content
        // 2..58 by 2..38.
        button->SetClientSize(60, 40);
        loop->Pump();
    }
    IButtonWindow& Window() { return *controlOf->button; }

    RecordingControl* controlOf = nullptr;
    NButton* button = nullptr;
};

TEST_F(ButtonPaintTest, PushedTheContentMovesOnePixelDownAndRight)
{
    Window().SetPictures(folder / "red.bmp", "");
    const Pixels raised(button->RenderToBitmap());
    EXPECT_EQ(raised.At(1, 1), kPictureRed) << "raised: the content starts at 1, 1";
    EXPECT_EQ(raised.At(57, 37), kPictureRed) << "and ends 2 pixels inside the right and bottom";
    EXPECT_NE(raised.At(58, 38), kPictureRed);

    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(30, 20));
    // The mouse-down is delivered straight to the button's handlers at its middle, without going
    // through the event loop.
    button->ProcessWindowEvent(down);
    ASSERT_TRUE(button->LooksPushed());
    const Pixels pushed(button->RenderToBitmap());
    EXPECT_NE(pushed.At(1, 1), kPictureRed) << "pushed: the frame's shadow is there";
    EXPECT_EQ(pushed.At(2, 2), kPictureRed) << "pushed: the content starts at 2, 2";
    EXPECT_EQ(pushed.At(58, 38), kPictureRed) << "and ends 1 pixel inside";
    // Releasing the press keeps the button from staying pushed for the rest of the test.
    button->ReleasePress();
}

TEST_F(ButtonPaintTest, AnEmptyOffPictureShowsTheOnPictureInBothStatesAndTheCaptionFollows)
{
    Window().SetPictures(folder / "red.bmp", "");
    Window().SetCaptions("ON", "");
    for (bool state : {true, false}) {
        Window().SetState(state);
        EXPECT_EQ(Pixels(button->RenderToBitmap()).At(10, 10), kPictureRed) << state;
    }
    // An off picture is loaded and then cleared with an empty path, so the off state falls back to
    // the on picture again.
    Window().SetPictures(folder / "red.bmp", folder / "red.bmp");
    Window().SetPictures(folder / "red.bmp", "");
    Window().SetState(false);
    EXPECT_EQ(Pixels(button->RenderToBitmap()).At(10, 10), kPictureRed) << "an empty path frees the off picture";
}

// Counts the pixels of exactly the colour inside the button's content.
int CountColour(const Pixels& pixels, const wxColour& colour)
{
    int count = 0;
    // Two pixels are skipped on every side, leaving out the frame and its shadow.
    for (int y = 2; y < pixels.Height() - 2; ++y)
        for (int x = 2; x < pixels.Width() - 2; ++x)
            count += pixels.At(x, y) == colour;
    return count;
}

TEST_F(ButtonPaintTest, ADisabledCaptionIsEmbossedAndShowsNoPicture)
{
    FontSettings bold;
    NFont::InitSettings(bold);
    // A bold font 28 high gives the "I" a stem several pixels wide and tall, so a middle column
    // and a row below it can be found.
    bold.height = -28;
    bold.weight = 700;
    Window().SetFont(bold);
    Window().SetPictures(folder / "red.bmp", "");
    Window().SetCaptions("I", "I");
    const wxColour highlight = SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour grey = SystemColour(wxSYS_COLOUR_GRAYTEXT);
    // The check needs the highlight to differ from both the face and the grey; otherwise the
    // embossed pixel could not be told apart from them.
    ASSERT_NE(highlight, Face());
    ASSERT_NE(highlight, grey);

    Window().Enable(false);
    const Pixels disabled(button->RenderToBitmap());
    EXPECT_EQ(CountColour(disabled, kPictureRed), 0) << "no picture while disabled";
    // The stem of the grey "I": its middle column and its last row; the highlight copy shows one row below.
    int left = -1, right = -1;
    const int middleRow = disabled.Height() / 2;
    // Finds the leftmost and rightmost grey columns in the middle row, which is the stem's width
    // at that height.
    for (int x = 2; x < disabled.Width() - 2; ++x) {
        if (disabled.At(x, middleRow) == grey) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    ASSERT_GE(left, 0) << "a grey stem";
    const int column = (left + right) / 2;
    int bottom = middleRow;
    // Walks down the stem's middle column to its last grey row.
    while (disabled.At(column, bottom + 1) == grey)
        ++bottom;
    EXPECT_EQ(disabled.At(column, bottom + 1), highlight) << "the embossed pixel below the stem";
    // The highlight copy is offset, so it also shows one column to the right below the stem.
    EXPECT_EQ(disabled.At(column + 1, bottom + 1), highlight);

    Window().Enable(true);
    const Pixels enabled(button->RenderToBitmap());
    EXPECT_EQ(CountColour(enabled, grey), 0) << "enabled: no grey caption";
    EXPECT_GT(CountColour(enabled, kPictureRed), 0) << "enabled: the picture";
}

TEST_F(ControlWindowsPaintTest, ANumberGivenACellHeightGetsAFontAsTallAsItsClientHeight)
{
    // The control is created with new so its font can be set before the window is made. The
    // unique_ptr then owns it and frees it before the fixture is torn down.
    RecordingControl& control = *new RecordingControl(WindowKind::kNumber, 1);
    std::unique_ptr<RecordingControl> owner(&control);
    NFont::InitSettings(control.font);
    // Giving the font a height marks the number as sized by its cell, so a client 30 high must
    // raise the height from 12 to 30.
    control.font.height = 12;
    control.CreateWindow({10, 10, 120, 30}, *panel);
    auto& number = Made<NDigitalMeter>();
    number.SetClientSize(110, 30);
    loop->PumpUntil([&] { return number.GetFontSettings().height == 30; });
    EXPECT_EQ(number.GetFontSettings().height, 30);
    wxClientDC dc(&number);
    dc.SetFont(number.GetDrawingFont());
    // The font's measured cell must be within one pixel of the client height.
    EXPECT_NEAR(WxFont::Metrics(dc).height, 30, 1) << "the cell height";
    owner.reset();
}

// The number's text as wx's own label drawing puts it, right-aligned at the top, after every change of its
// text (the window keeps its text layout from one paint to the next) and of its font, underlined too.
TEST_F(ControlWindowsPaintTest, ANumberShowsEachNewTextWhereTheLabelDrawingPutsIt)
{
    const auto labelDrawing = [&](NDigitalMeter& number, const std::string& text) {
        const wxSize size = number.GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC dc(bitmap);
        // Antialiasing is turned off when the DC has a graphics context, so the reference draws
        // text pixels the same way each time.
        if (wxGraphicsContext* context = dc.GetGraphicsContext())
            context->SetAntialiasMode(wxANTIALIAS_NONE);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Face()));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetFont(number.GetDrawingFont());
        dc.SetTextForeground(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
        dc.DrawLabel(wxString::FromUTF8(text), wxRect(size), wxALIGN_RIGHT | wxALIGN_TOP);
        // Deselecting the bitmap finishes the drawing and frees it to be read back and returned.
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    };
    const auto expectShown = [&](NDigitalMeter& number, const std::string& text) {
        // The window must match the label drawing exactly, with not a single differing pixel.
        EXPECT_EQ(DifferingPixels(number.RenderToBitmap(), labelDrawing(number, text)), 0)
            << "pixels unlike the label drawing of \"" << text << "\"";
    };
    for (const bool underline : {false, true}) {
        RecordingControl& control = *new RecordingControl(WindowKind::kNumber, 1);
        std::unique_ptr<RecordingControl> owner(&control);
        NFont::InitSettings(control.font);
        control.font.underline = underline;
        control.CreateWindow({10, 10, 130, 40}, *panel);
        auto& number = Made<NDigitalMeter>();
        loop->Pump();
        // The list repeats "-3.750" and includes empty text, a single digit, a line break and a
        // long value. These catch a text layout that is kept from one paint to the next when it
        // should be rebuilt.
        for (const std::string text : {"12.500", "-3.750", "-3.750", "", "8", "1\n2", "100000.125"}) {
            control.number->SetText(text);
            expectShown(number, text);
        }
        // Shrinking the client to a height of 20 also makes the font 20 high, and the text must
        // then match again with the smaller font.
        number.SetClientSize(100, 20);  // a smaller font for the new height
        loop->PumpUntil([&] { return number.GetFontSettings().height == 20; });
        expectShown(number, "100000.125");
        owner.reset();
    }
}

// A meter shown and then changed looks as a meter made with the new settings from the start: a change of the
// scale, its colours or the window's size is not left behind on the screen, and the needle follows the value.
TEST_F(ControlWindowsPaintTest, AMeterChangedAfterItWasShownLooksAsOneMadeThatWay)
{
    // Each case is one change, applied once to a meter after it has been drawn and once to a meter
    // before its first paint.
    const std::vector<std::pair<std::string, std::function<void(NAnalogMeter&)>>> changes = {
        {"value", [](NAnalogMeter& m) { m.SetValue(30); }},
        {"range", [](NAnalogMeter& m) { m.SetRange(-50, 50); }},
        {"start angle", [](NAnalogMeter& m) { m.SetStartAngle(20); }},
        {"stop angle", [](NAnalogMeter& m) { m.SetStopAngle(160); }},
        {"ticks", [](NAnalogMeter& m) { m.SetTicks(7); }},
        {"back colour", [](NAnalogMeter& m) { m.SetBackColour(MakeColourRef(0, 0, 255)); }},
        {"scale colour", [](NAnalogMeter& m) { m.SetScaleColour(MakeColourRef(0, 160, 0)); }},
        {"needle colour", [](NAnalogMeter& m) { m.SetNeedleColour(MakeColourRef(0, 0, 0)); }},
        {"size", [](NAnalogMeter& m) { m.SetClientSize(90, 70); }},
    };
    for (const auto& [what, change] : changes) {
        panel->Place(WindowKind::kNeedleMeter, {10, 10, 130, 90});
        auto& shown = Made<NAnalogMeter>();
        shown.SetTicks(4);
        shown.SetValue(70);
        loop->Pump();
        // Rendering before the change ensures the meter has already drawn its old look.
        shown.RenderToBitmap();
        change(shown);
        loop->Pump();

        panel->Place(WindowKind::kNeedleMeter, {150, 10, 270, 90});
        auto& made = Made<NAnalogMeter>();
        made.SetTicks(4);
        made.SetValue(70);
        // The second meter gets the same change before it has ever painted, which gives the look
        // expected from the first.
        change(made);
        loop->Pump();
        EXPECT_EQ(DifferingPixels(shown.RenderToBitmap(), made.RenderToBitmap()), 0) << what;
        // Clearing the controls removes both meters, so the next case's Made finds the meters it
        // has just placed.
        panel->controls.clear();
    }
}

}  // namespace
}  // namespace ZEL::test
