// The command kinds on a real Kelvane controller object: what the operator does with a control, through its
// window, and the execution messages the controller is handed for it, field by field. Also what a control
// sends when it is deleted while its window is still held down.

#include "ControlFactory.h"
#include "DynamicTypeIds.h"
#include "NCCPMessage.h"
#include "NIniFile.h"
#include "NRealKelvane.h"
#include "PControllerConfig.h"
#include "PStatusCache.h"

#include "FakePanelHost.h"
#include "NRealKelvaneTestFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace ZEL::test {
namespace {

using namespace std::chrono_literals;

// A jog arrow 20 wide and 100 high points up: offsets 10 and 80.
constexpr NRect kJogRect{0, 0, 20, 100};

// Public: the cases of the tables below act on the fixture.
class CommandBytesTest : public RealKelvaneTest {
public:
    // The panel host is built over the fixture's targets, and registering the controller by name
    // and as the default lets a control that names no controller reach it.
    CommandBytesTest() : panel(targets)
    {
        panel.controllers.byName["Kelvane00"] = controller.get();
        panel.controllers.defaultName = "Kelvane00";
        // The shell's command-UI enables every command window, so that the fields show what the kinds send.
        panel.router.updateAnswer = true;
        ConfigureSmallMachine();
    }

    // Three linear axes at 1 µm per count, so that entries have units to be converted through.
    void ConfigureSmallMachine()
    {
        PControllerConfig& config = controller->GetConfig();
        config.Resize(3, 8, 8);
        for (int axis = 0; axis < 3; ++axis) {
            config.ApplyReply(PControllerConfig::kQueryAxisResolution, axis, 1, 1000, 1);
            config.ApplyReply(PControllerConfig::kQueryAxisRange, axis, 0, 500000, 0);
            config.ApplyReply(PControllerConfig::kQueryAxisVelocity, axis, 100000, 0, 0);
        }
    }

    // Creates a new control of the given dynamic type and kind, then its window on the panel host,
    // which keeps that window as its latest one for Button and Jog.
    std::unique_ptr<NDynamicControl> PlaceNew(int kind, int dynamicType, int index, const NRect& rect = {0, 0, 80, 30})
    {
        auto control = CreateNewControl(dynamicType, kind, rect, index);
        control->CreateWindow(rect, panel);
        return control;
    }
    std::unique_ptr<NDynamicControl> PlaceRead(int kind, const std::vector<std::string>& lines)
    {
        NIniFile store("", 2);
        store.SetSection("Control 1");
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            store.InsertLine(*line);
        // Reads the control from the store's "Control 1" section as a saved panel would give it,
        // in the same 80 by 30 rect that PlaceNew uses by default.
        auto control = CreateControlFromStore(store, kind, {0, 0, 80, 30});
        control->CreateWindow({0, 0, 80, 30}, panel);
        return control;
    }
    // Every execution message handed to the station since the last call, each as its fields.
    std::vector<Bytes> Sent()
    {
        std::vector<Bytes> sent;
        // Each round takes what the station has ready, keeps the bodies of execution chunks and
        // reports the transmit done, which lets the next batch out; an empty payload ends the
        // loop, and 20 rounds bound it.
        for (int round = 0; round < 20; ++round) {
            const Bytes payload = TransmitBytes();
            if (payload.empty())
                break;
            for (const ReadChunk& chunk : Parse(payload)) {
                if (chunk.header.type == kMessageExecution)
                    sent.push_back(chunk.body);
            }
            Station().OnTransmitDone(0);
        }
        return sent;
    }
    // The controller reports (item, index) = value and the control's window hears of it.
    void Report(NDynamicControl& control, int item, int index, int value)
    {
        // The first poll issues the status requests and the clock moves 100 ms on; Sent then
        // drains those requests so they never appear among a case's expected messages.
        controller->GetStatusCache().Poll();
        clock.Advance(100ms);
        Sent();
        // The status reply carries the item as (item << 2) | 1, so item 8 goes out as 33, followed
        // by its index and value.
        Deliver({{NCCPMessageChunk{NCCPMessageChunk::kTypeStatusReply, 0, 0, 0},
                  Ints({(item << 2) | 1, index, value})}});
        // The second poll takes the reply into the cache, and only after that does OnStatusNotify
        // find the new value.
        controller->GetStatusCache().Poll();
        control.OnStatusNotify(1);
    }

    // Both refer to the window of the control placed last, so they are meaningful only after
    // PlaceNew or PlaceRead.
    FakeButtonWindow& Button() { return *panel.lastButtonWindow; }
    FakeJogWindow& Jog() { return *panel.lastJogWindow; }

    FakePanelHost panel;
};

TEST_F(CommandBytesTest, EachActionSendsExactlyTheseFields)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<NDynamicControl>(CommandBytesTest&)> place;
        std::function<void(CommandBytesTest&, NDynamicControl&)> act;
        std::vector<Bytes> sent;
    };
    const auto click = [](CommandBytesTest& t, NDynamicControl&) {
        t.Button().LeftDown();
        t.Button().LeftUp();
    };
    // The second press arrives as a double-click event, not as LeftDown; with the releases, the
    // moment button sends its release twice and the key sends its pair twice.
    const auto doubleClick = [](CommandBytesTest& t, NDynamicControl&) {
        t.Button().LeftDown();
        t.Button().LeftUp();
        t.Button().DoubleClick();
        t.Button().LeftUp();
    };
    const auto newControl = [](int kind, int type, int index, NRect rect = {0, 0, 80, 30}) {
        return [=](CommandBytesTest& t) { return t.PlaceNew(kind, type, index, rect); };
    };
    // Presses at the first y, drags through the others and releases; y is measured from the
    // arrow's tip at the top.
    const auto jogPresses = [](std::vector<int> ys) {
        return [ys](CommandBytesTest& t, NDynamicControl&) {
            t.Jog().PressAt({10, ys.front()});
            for (std::size_t i = 1; i < ys.size(); ++i)
                t.Jog().DragTo({10, ys[i]});
            t.Jog().LeftUp();
        };
    };
    // The key pad's answer is set before the kind-8 control exists, and nullopt answers as a
    // cancel.
    const auto entry = [](int type, int index, std::optional<std::string> typed) {
        return [=](CommandBytesTest& t) {
            t.panel.keyPadAnswer = typed;
            return t.PlaceNew(8, type, index);
        };
    };
    const auto press = [](CommandBytesTest&, NDynamicControl& control) { control.OnPress(); };
    // Jog values follow where the press is: y 5 sends 100, y 50 sends 57 and y 95 sends 2. In the
    // drag through 95, 50, 50, 20 and 5, the repeated 50 and the move from 20 to 5 change nothing,
    // so four messages go, the last being the release with 0.
    const Case cases[] = {
        {"Stop", newControl(16, kStopType, 0), click, {Ints({1})}},
        {"Stop as kind 6", newControl(6, kStopType, 0), click, {Ints({1})}},
        {"Run Job taken by its handler",
         [](CommandBytesTest& t) {
             // With the router handling the notification, Run Job's press is taken there and
             // nothing is sent.
             t.panel.router.handlesNotify = true;
             return t.PlaceNew(16, kRunJobType, 0);
         },
         click, {}},
        {"a button of an application variable asks for the other state", newControl(16, kIntegerType, 0), click,
         {Ints({30, 1, 0})}},
        {"an application variable read with its own index",
         [](CommandBytesTest& t) { return t.PlaceRead(16, {"DynamicType = 57", "Index = 5"}); }, click,
         {Ints({30, 5, 0})}},
        {"moment button", newControl(17, kDriveEnableType, 0), click, {Ints({26, 1}), Ints({26, 0})}},
        {"moment button, double click", newControl(17, kDriveEnableType, 0), doubleClick,
         {Ints({26, 1}), Ints({26, 0}), Ints({26, 0})}},
        {"key 4", newControl(9, kKelvaneKeyType, 4), click, {Ints({9, 5}), Ints({19, 5})}},
        {"key 4, double click", newControl(9, kKelvaneKeyType, 4), doubleClick,
         {Ints({9, 5}), Ints({19, 5}), Ints({9, 5}), Ints({19, 5})}},
        {"jog near its tip", newControl(7, kJogKeyType, 1, kJogRect), jogPresses({5}),
         {Ints({3, 1, 100}), Ints({3, 1, 0})}},
        {"jog near its base", newControl(7, kJogKeyType, 1, kJogRect), jogPresses({95}),
         {Ints({3, 1, 2}), Ints({3, 1, 0})}},
        {"jog dragged towards the tip: one message per change",
         newControl(7, kJogKeyType, 2, kJogRect), jogPresses({95, 50, 50, 20, 5}),
         {Ints({3, 2, 2}), Ints({3, 2, 57}), Ints({3, 2, 100}), Ints({3, 2, 0})}},
        {"negative jog near its tip",
         [](CommandBytesTest& t) { return t.PlaceRead(7, {"DynamicType = 7", "Index = 1", "Positive = false"}); },
         jogPresses({5}), {Ints({3, 1, -100}), Ints({3, 1, 0})}},
        {"jog dragged off the arrow",
         newControl(7, kJogKeyType, 1, kJogRect),
         [](CommandBytesTest& t, NDynamicControl&) {
             t.Jog().PressAt({10, 50});
             t.Jog().DragTo({-30, 50});
             t.Jog().LeftUp();
         },
         {Ints({3, 1, 57}), Ints({3, 1, 0})}},
        {"jog disabled while held",
         newControl(7, kJogKeyType, 1, kJogRect),
         [](CommandBytesTest& t, NDynamicControl&) {
             t.Jog().PressAt({10, 50});
             t.Jog().Enable(false);
         },
         {Ints({3, 1, 57}), Ints({3, 1, 0})}},
        {"an output that is on, on an operator panel",
         newControl(12, kDigitalOutputType, 2),
         [](CommandBytesTest& t, NDynamicControl& control) {
             t.Report(control, 8, 2, 1);
             t.Button().LeftDown();
         },
         {Ints({8, 2, 0})}},
        {"an output that is off, on an operator panel",
         newControl(10, kDigitalOutputType, 4),
         [](CommandBytesTest& t, NDynamicControl& control) {
             t.Report(control, 8, 4, 0);
             t.Button().LeftDown();
         },
         {Ints({8, 4, 1})}},
        {"a panel button without a path", newControl(18, kOpenPanelType, 0), click, {}},
        {"a panel button with a path",
         [](CommandBytesTest& t) { return t.PlaceRead(18, {"DynamicType = 49", "Panel = spindle.pdk"}); }, click, {}},
        {"a panel-close button", newControl(20, kClosePanelType, 0), click, {}},
        {"numeric entry of Feed Override", entry(kFeedOverrideType, 0, "87.5"), press, {Ints({27, 0, 87500})}},
        {"numeric entry of Dwell Override", entry(kDwellOverrideType, 0, "50"), press, {Ints({29, 50000})}},
        {"numeric entry of Current Tool", entry(kCurrentToolType, 0, "12.9"), press, {Ints({18, 12})}},
        {"numeric entry of an integer variable", entry(kIntegerType, 3, "-42"), press, {Ints({30, 3, -42})}},
        {"numeric entry cancelled", entry(kFeedOverrideType, 0, std::nullopt), press, {}},
        {"a rotary knob",
         newControl(19, kFeedOverrideType, 0),
         [](CommandBytesTest& t, NDynamicControl& control) {
             EXPECT_FALSE(control.OnPress());
             t.panel.lastRotaryWindow->SetAngle(200);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, because the Run Job case sets handlesNotify and the flag would
        // otherwise carry into later cases.
        panel.router.handlesNotify = false;
        auto control = c.place(*this);
        Sent();  // the status requests of the subscriptions
        c.act(*this, *control);
        EXPECT_EQ(Sent(), c.sent);
    }
}

// A typed value the 32-bit field cannot hold is refused with a message instead of wrapping into another.
TEST_F(CommandBytesTest, ANumericEntryBeyondThe32BitFieldIsRefusedAndNothingIsSent)
{
    struct Case {
        int dynamicType;
        const char* typed;
    };
    // Each value is past the field once scaled. The override entry is scaled by 1000, as 87.5
    // became 87500 above, so 9999999 exceeds 2147483.647; the tool and the variable take whole
    // values past 2147483647.
    for (const Case c : {Case{kFeedOverrideType, "9999999"}, Case{kCurrentToolType, "2147483648"},
                         Case{kIntegerType, "9999999999999"}}) {
        SCOPED_TRACE(c.typed);
        auto control = PlaceNew(8, c.dynamicType, c.dynamicType == kIntegerType ? 1 : 0);
        Sent();
        // Counts the prompts beforehand, so the check is on exactly one new message, a stop-icon
        // message naming the typed text.
        const std::size_t before = panel.prompt.Shown().size();
        panel.keyPadAnswer = c.typed;
        EXPECT_FALSE(control->OnPress());
        EXPECT_TRUE(Sent().empty());
        const auto shown = panel.prompt.Shown();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back().text, std::string("The value ") + c.typed + " is out of range.");
        EXPECT_EQ(shown.back().style & platform::MB_ICONMASK, platform::MB_ICONSTOP);
    }
}

// The operator starts from what the entry shows, and sees in the pad's title what the entry takes: beyond it
// the entry is refused (above).
TEST_F(CommandBytesTest, ANumericEntryOpensTheKeyPadAtItsValueWithItsRange)
{
    auto overrideEntry = PlaceNew(8, kFeedOverrideType, 0);
    // The pad opens at the number window's text, so setting that text gives the value the entry
    // shows.
    panel.lastNumberWindow->SetText("100.0");  // the live value
    // An empty answer cancels both pads, so neither press sends anything.
    panel.keyPadAnswer.reset();
    overrideEntry->OnPress();
    auto tool = PlaceNew(8, kCurrentToolType, 0);
    tool->OnPress();
    // The override's range is the 32-bit field divided by its scale of 1000, shown to one decimal,
    // so 2147483647 / 1000 = 2147483.647 shows as 2147483.6; the tool takes the field's whole
    // range.
    const std::vector<std::pair<std::string, std::string>> opened = {
        {"100.0", "-2147483.6 to 2147483.6"},
        {panel.lastNumberWindow->text, "-2147483648 to 2147483647"},
    };
    EXPECT_EQ(panel.keyPadOpenedAt, opened);
    EXPECT_TRUE(Sent().empty()) << "Cancel sends nothing";
}

TEST_F(CommandBytesTest, PanelButtonsRouteOnlyWithAPathAndPanelCloseClosesItsFrame)
{
    auto empty = PlaceNew(18, kOpenPanelType, 0);
    Button().LeftDown();
    EXPECT_TRUE(panel.router.notifies.empty());
    auto withPath = PlaceRead(18, {"DynamicType = 49", "Panel = spindle.pdk"});
    Button().LeftDown();
    // One notification comes for the button with a path, and it carries the control itself so the
    // handler can read the path from it.
    ASSERT_EQ(panel.router.notifies.size(), 1u);
    EXPECT_EQ(panel.router.notifies[0].idFrom, 524u);
    EXPECT_EQ(panel.router.notifies[0].from, withPath.get()) << "the handler finds the control behind it";

    auto close = PlaceNew(20, kClosePanelType, 0);
    Button().LeftDown();
    // The close button asks the host to close its frame and routes nothing.
    EXPECT_EQ(panel.closeRequests, 1);
    EXPECT_EQ(panel.router.notifies.size(), 1u) << "nothing routed";
}

TEST_F(CommandBytesTest, ADialogPanelsOutputFlipsAndItsOkSendsTheFlippedState)
{
    // On a dialog panel the output only changes what is shown, until the panel's OK collects it
    // and sends it.
    panel.dialogPanel = true;
    auto output = PlaceNew(11, kDigitalOutputType, 3);
    Report(*output, 8, 3, 1);
    // The reported value 1 shows as the button's state before the button is pressed.
    ASSERT_TRUE(Button().shownState);
    Button().LeftDown();
    EXPECT_TRUE(Sent().empty()) << "held until the panel's OK";
    EXPECT_TRUE(output->IsActive());
    EXPECT_TRUE(panel.dialogInput);
    EXPECT_TRUE(Button().enteredLook);
    EXPECT_FALSE(Button().shownState);
    Report(*output, 8, 3, 1);
    EXPECT_FALSE(Button().shownState) << "live values wait while a value is entered";

    // What the panel's OK does is done here by hand: the output appends its arguments and sends
    // them, giving item 8, index 3 and the flipped state 0.
    NCCPMessage ok(kMessageExecution);
    output->AppendCommandArgs(ok);
    output->Send(ok);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Ints({8, 3, 0})}));
    // Reset ends the entry, so the button shows the last live state again.
    output->Reset();
    EXPECT_FALSE(output->IsActive());
    EXPECT_FALSE(Button().enteredLook);
    EXPECT_TRUE(Button().shownState) << "the live value again";
}

// Edit Type, Restore, closing the panel and leaving run mode delete a control with its window: a press still
// held is released first, so the controller hears the release.
TEST_F(CommandBytesTest, AControlDeletedWhileHeldSendsItsReleaseFirst)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<NDynamicControl>(CommandBytesTest&)> pressed;
        std::vector<Bytes> sentOnDelete;
    };
    const Case cases[] = {
        {"jog",
         [](CommandBytesTest& t) {
             auto control = t.PlaceNew(7, kJogKeyType, 1, kJogRect);
             t.Jog().PressAt({10, 50});
             return control;
         },
         {Ints({3, 1, 0})}},
        {"key",
         [](CommandBytesTest& t) {
             auto control = t.PlaceNew(9, kKelvaneKeyType, 4);
             t.Button().LeftDown();
             return control;
         },
         {Ints({19, 5})}},
        {"moment button",
         [](CommandBytesTest& t) {
             auto control = t.PlaceNew(17, kDriveEnableType, 0);
             t.Button().LeftDown();
             return control;
         },
         {Ints({26, 0})}},
        {"Stop",
         [](CommandBytesTest& t) {
             auto control = t.PlaceNew(16, kStopType, 0);
             t.Button().LeftDown();
             return control;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto control = c.pressed(*this);
        // Drains the press's own messages, so only what the deletion sends is compared.
        Sent();
        // Destroying the control while its window is held down sends the release: 0 for the jog,
        // the key's release message and the moment button's 0, while Stop sends none.
        control.reset();
        EXPECT_EQ(Sent(), c.sentOnDelete);
    }
}

}  // namespace
}  // namespace ZEL::test
