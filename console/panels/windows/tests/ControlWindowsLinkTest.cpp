// End to end: a needle meter and a number bound to a position of a simulated controller on a pseudo-terminal,
// through the controller directory, the status cache and the real poster, follow the value the controller
// changes; and every window kind side by side in one picture for a person to look at.

#include "DirectoryControllerFinder.h"
#include "NAnalogMeter.h"
#include "NBoxCtrlImp.h"
#include "NControllerDirectory.h"
#include "NDigitalMeter.h"
#include "NFont.h"
#include "NOkButton.h"
#include "NRealKelvane.h"
#include "NStaticBitmap.h"
#include "NStaticBox.h"
#include "NStaticText.h"
#include "PStatusCache.h"
#include "PortMap.h"

#include "DirectoryTestFixture.h"
#include "FakeItemHost.h"
#include "KelvaneMessageSimulator.h"
#include "TempFolder.h"
#include "WindowTestPanel.h"
#include "WindowTestSupport.h"
#include "WxTestFixture.h"

#include <wx/dcmemory.h>

#include <chrono>
#include <cstdlib>

namespace ZEL::test {
namespace {

using namespace std::chrono_literals;

// The same status position is set on the simulated controller and bound to both windows, so
// whatever the simulator changes there is what the meter and the number must show.
constexpr int kActualPosition = 1;

// The main window's side of the controllers' notices, as the console's main window handles them.
class ControllerNotices final : public platform::IPostedMessageHandler {
public:
    explicit ControllerNotices(NControllerDirectory& directory) : m_directory(directory) {}
    // A connection notice goes to the directory with its wParam and lParam as they are. A
    // transaction notice names its controller by id in lParam and carries the transaction number
    // in wParam.
    void OnPostedMessage(const platform::PostedMessage& message) override
    {
        if (message.message == WM_CCP_CONNECTION) {
            m_directory.OnConnectionMessage(message.wParam, message.lParam);
        } else if (message.message == WM_CCP_TRANSACTION) {
            // FindById can give nothing or a controller of another type; the dynamic_cast turns
            // both into null, and the notice is then dropped.
            if (auto* controller = dynamic_cast<NRealKelvane*>(m_directory.FindById(message.lParam))) {
                // An NTransactionException from the finished transaction is swallowed here, so it
                // does not propagate out of OnPostedMessage into the loop that dispatched it;
                // these tests check status values, not transaction results.
                try {
                    controller->OnTransactionDone(static_cast<int>(message.wParam));
                } catch (const NTransactionException&) {
                }
            }
        }
    }

private:
    NControllerDirectory& m_directory;
};

class ControlWindowsLinkTest : public platform::WxTestFixture {
protected:
    // The suite's home is pointed at a temporary folder the fixture owns before the panel is made.
    void SetUp() override
    {
        WxTestFixture::SetUp();
        // The last argument 1 overwrites any value already in the environment.
        setenv("CNCSUITE_HOME", home.Path().c_str(), 1);
        panel = std::make_unique<WindowTestPanel>();
    }
    // The controls' subscriptions go before their controllers, the controllers before the poster they post to.
    void TearDown() override
    {
        // The controls are cleared first so their status subscriptions are gone before the
        // controllers they subscribe to are closed.
        if (panel)
            panel->controls.clear();
        if (directory) {
            // CloseAll runs while the directory still exists; only then is it destroyed.
            directory->CloseAll();
            directory.reset();
        }
        // mainWindow is still kNoPostTarget when Connect never ran or stopped early, and then
        // there is nothing to unregister.
        if (panel && mainWindow != platform::kNoPostTarget)
            poster().Unregister(mainWindow);
        // The panel goes last because it owns the poster that the controllers post to.
        panel.reset();
        WxTestFixture::TearDown();
    }

    platform::WxMessagePoster& poster() { return panel->poster; }

    // Each ASSERT here returns only from Connect, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test too.
    void Connect()
    {
        ASSERT_TRUE(line.Start()) << line.LastError();
        ASSERT_TRUE(platform::PortMap().SetDevicePath(1, line.DevicePath()));
        // The factory reads directory and mainWindow when it is called, not when it is made. A
        // controller made before the notices are registered would get kNoPostTarget, so Register
        // comes before Startup and ConnectAll.
        directory = std::make_unique<NControllerDirectory>([this](const std::string& name) {
            NControllerServices services{poster(), platform::SteadyClock::Instance(), *directory, events, passthrough};
            auto controller = std::make_unique<NRealKelvane>(name, services);
            controller->SetMainWindow(mainWindow);
            return controller;
        });
        notices = std::make_unique<ControllerNotices>(*directory);
        // The notices handler is registered as the main window's post target; controllers post
        // their connection and transaction notices to it.
        mainWindow = poster().Register(*notices);
        directory->Startup();
        directory->ConnectAll(true);
        controller = directory->Find("");
        ASSERT_NE(controller, nullptr);
        // The panel keeps only a raw pointer; the fixture owns the finder.
        finder = std::make_unique<DirectoryControllerFinder>(*directory);
        panel->finder = finder.get();
        // Connecting finishes through posted notices, so the loop is pumped, for at most 30 s,
        // until the directory reports the controller connected.
        ASSERT_TRUE(loop->PumpUntil([&] { return directory->IsConnected(*controller); }, 30s));
    }

    // Polls as the console's timer does, until the condition holds.
    bool PollUntil(const std::function<bool()>& condition)
    {
        // Each pump step polls the status cache before testing the condition, so values read from
        // the line reach the windows first. The result is false once 30 s pass without the
        // condition holding.
        return loop->PumpUntil(
            [&] {
                controller->GetStatusCache().Poll();
                return condition();
            },
            30s);
    }

    TempFolder home;
    std::unique_ptr<WindowTestPanel> panel;
    // The simulated controller on a pseudo-terminal; the tests change its values through
    // Messages(0).
    sim::KelvaneMessageSimulator line{{0}};
    CountingPanelEvents events;
    RefusingPassthroughSink passthrough;
    std::unique_ptr<NControllerDirectory> directory;
    std::unique_ptr<ControllerNotices> notices;
    // This stays kNoPostTarget until Connect registers the notices; TearDown relies on that.
    platform::PostTargetId mainWindow = platform::kNoPostTarget;
    // This does not own the controller; the directory does.
    NController* controller = nullptr;
    std::unique_ptr<DirectoryControllerFinder> finder;
};

TEST_F(ControlWindowsLinkTest, AMeterAndANumberFollowThePositionTheControllerChanges)
{
    // The value is set before connecting, so the first polls already read a nonzero value, 1000.
    line.Messages(0).SetItem(kActualPosition, 0, 1000);
    ASSERT_NO_FATAL_FAILURE(Connect());
    RecordingControl& meterControl =
        panel->Place(WindowKind::kNeedleMeter, {10, 10, 170, 110}, kActualPosition, 0xFFFF, true);
    NAnalogMeter& meter = *LastWindowOf<NAnalogMeter>(*panel->view);
    // The range is made wide so neither value read is held at the end of a narrower range.
    // Otherwise the ratio check below would fail.
    meterControl.meter->SetRange(0, 1e9);
    panel->Place(WindowKind::kNumber, {10, 120, 170, 150}, kActualPosition, 0xFFFF, true);
    NDigitalMeter& number = *LastWindowOf<NDigitalMeter>(*panel->view);
    ASSERT_TRUE(meterControl.IsPrimaryAttached());

    // The test waits until both windows show something before it takes the first readings.
    ASSERT_TRUE(PollUntil([&] { return meter.GetModel().GetValue() != 0 && !number.GetText().empty(); }));
    // The scale the cache applies is not assumed. Going from 1000 to 2500 must make the meter's
    // value 2.5 times the first, whatever that first value is.
    const double first = meter.GetModel().GetValue();
    const std::string firstText = number.GetText();
    line.Messages(0).SetItem(kActualPosition, 0, 2500);
    ASSERT_TRUE(PollUntil([&] { return meter.GetModel().GetValue() != first && number.GetText() != firstText; }));
    EXPECT_DOUBLE_EQ(meter.GetModel().GetValue() / first, 2.5);
    // The number shows the same value as the meter, formatted by std::to_string, which gives six
    // decimals.
    EXPECT_EQ(number.GetText(), std::to_string(meter.GetModel().GetValue()));
}

// Every window kind's own drawing put where it stands on the view (the box beneath), saved as one picture.
TEST_F(ControlWindowsLinkTest, EveryWindowKindSideBySide)
{
    TempFolder pictures;
    // The lamp's picture is a solid colour, so any pixel inside the lamp can be checked against it
    // below.
    WriteSolidPicture(pictures / "green.bmp", 0x20A040);
    FontSettings font;
    NFont::InitSettings(font);
    font.height = -16;

    RecordingControl& meter = panel->Place(WindowKind::kNeedleMeter, {10, 20, 150, 110});
    meter.meter->SetTicks(10);
    meter.meter->SetValue(70);
    RecordingControl& bar = panel->Place(WindowKind::kBar, {160, 20, 190, 110});
    bar.bar->SetValue(60);
    RecordingControl& number = panel->Place(WindowKind::kNumber, {200, 20, 320, 50});
    number.number->SetText("123.456");
    RecordingControl& lamp = panel->Place(WindowKind::kLamp, {330, 20, 375, 65});
    lamp.lamp->SetPictures(pictures / "green.bmp", "");
    lamp.lamp->SetState(true);
    lamp.lamp->SetEnteredLook(true);
    RecordingControl& text = panel->Place(WindowKind::kMessageText, {200, 60, 320, 110});
    text.messageText->SetFont(font);
    text.messageText->SetText("Machine comment wrapped in the window");
    // The routing answers true before the button is placed, so the button is drawn enabled.
    panel->router.updateAnswer = true;
    // 507 is the command id the routing is asked about when the button updates.
    RecordingControl& button = panel->Place(WindowKind::kButton, {390, 20, 480, 70}, 28, 507);
    button.button->SetCaptions("Run Job", "Run Job");
    RecordingControl& jog = panel->Place(WindowKind::kJog, {490, 20, 530, 110}, 7);
    jog.jog->SetDirection(0);
    panel->Place(WindowKind::kRotary, {540, 20, 630, 110}, 5);

    FakeItemHost items;
    NStaticText label(&items, NRect{10, 130, 150, 160}, "Label\r\ntwo lines");
    auto labelWindow = panel->itemWindows.CreateLabelWindow(label, {10, 130, 150, 170});
    labelWindow->SetText("Label\r\ntwo lines");
    NStaticBitmap picture(&items, NRect{160, 130, 200, 170}, "");
    auto pictureWindow = panel->itemWindows.CreatePictureWindow(picture, {160, 130, 200, 170});
    // The path does not exist; the picture window is still drawn on the sheet with the others.
    pictureWindow->LoadPicture("C:\\nowhere\\missing.bmp");
    NStaticBox boxItem(&items, NRect{5, 5, 640, 180}, "Box");
    auto box = panel->itemWindows.CreateBoxWindow(boxItem, {5, 5, 640, 180}, "Controls");
    NOkButton ok(&items, NRect{220, 130, 300, 160}, "OK");
    auto okWindow = panel->itemWindows.CreateButtonWindow(ok, {220, 130, 300, 160}, "OK");
    okWindow->Enable(true);
    // Pending events run before anything is drawn.
    loop->Pump();

    // At 650 by 190 the sheet covers the box item, which reaches 640, 180.
    wxBitmap sheet(650, 190, 24);
    {
        // The scope ends the wxMemoryDC, releasing the bitmap, before SaveFile uses it.
        wxMemoryDC dc(sheet);
        dc.SetBackground(wxBrush(panel->view->GetBackgroundColour()));
        dc.Clear();
        // The boxes are not child windows, so the host paints them first; each child window's
        // drawing then goes over them.
        panel->host.PaintBoxes(dc);
        for (wxWindow* child : panel->view->GetChildren()) {
            // Only item windows are drawn; any other child of the view is skipped.
            auto* item = dynamic_cast<NItemWindowBase*>(child);
            if (!item)
                continue;
            const wxPoint at = item->GetPosition();
            dc.DrawBitmap(item->RenderToBitmap(), at.x, at.y);
        }
    }
    // wxWidgets needs the PNG handler loaded before SaveFile can write a PNG.
    wxInitAllImageHandlers();
    const std::string path = std::string(PANELS_TEST_OUTPUT_DIR) + "/control-windows.png";
    ASSERT_TRUE(sheet.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    std::printf("every window kind: %s\n", path.c_str());
    const Pixels pixels(sheet);
    // The point (350, 40) lies inside the lamp's rectangle, 330 to 375 across and 20 to 65 down,
    // where the green picture is drawn with the state on.
    EXPECT_EQ(pixels.At(350, 40), wxColour(0x20, 0xA0, 0x40)) << "the lamp's picture where the lamp stands";
}

}  // namespace
}  // namespace ZEL::test
