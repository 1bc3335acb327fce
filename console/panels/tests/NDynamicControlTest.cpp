// The control base on a real Kelvane controller object: which controller a control binds, the status path
// from the controller's cache to the control's window, commands routed first and sent when nobody takes
// them, enabling through command-UI, a dynamic type the catalogue does not hold, and dialog-panel entry.

#include "ControlFactory.h"
#include "DynamicTypeCatalogue.h"
#include "DynamicTypeIds.h"
#include "NCCPMessageChunk.h"
#include "NIniFile.h"
#include "NRealKelvane.h"
#include "PStatusCache.h"

#include "FakePanelHost.h"
#include "NRealKelvaneTestFixture.h"
#include "TestControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace ZEL::test {
namespace {

using namespace std::chrono_literals;

// The kind number that buttonKind below maps to TestControl::Button, so the factory calls build a
// TestControl.
constexpr int kButtonKind = 16;
constexpr NRect kRect{10, 10, 90, 40};
// The dynamic types used below: Abort (command code 10, window 516), Use PanelDeck Panels (command code 22,
// whose secondary value the controller object computes as true at once), Integer (status item 43 with the
// default index 1, secondary item 44 with the command code 30 as index, both from the controller).

class DynamicControlTest : public RealKelvaneTest {
protected:
    // The fixture's controller is registered as Kelvane00 and named as the directory default.
    // "Control 1" is the section that CreateControlFromStore reads from the store.
    DynamicControlTest() : panel(targets), store("", 2)
    {
        panel.controllers.byName["Kelvane00"] = controller.get();
        panel.controllers.defaultName = "Kelvane00";
        store.SetSection("Control 1");
    }

    // A control of the test kind on the panel, its window made.
    TestControl& Place(std::unique_ptr<NDynamicControl>& holder, unsigned windowId = 0)
    {
        // The panel gives this id to the next window it makes, so each control's window id is
        // fixed by the caller.
        panel.nextControlId = windowId;
        holder->CreateWindow(kRect, panel);
        // A dynamic_cast on a reference throws std::bad_cast if the factory built a control of any
        // other type.
        return dynamic_cast<TestControl&>(*holder);
    }
    std::unique_ptr<NDynamicControl> New(int dynamicType, int index = 0)
    {
        return CreateNewControl(dynamicType, kButtonKind, kRect, index);
    }
    // The execution messages the controller object hands the station, each as its fields.
    std::vector<Bytes> SentCommands()
    {
        std::vector<Bytes> sent;
        for (const ReadChunk& chunk : Transmit()) {
            if (chunk.header.type == kMessageExecution)
                sent.push_back(chunk.body);
        }
        Station().OnTransmitDone(0);
        return sent;
    }
    // A status reply from the controller for (item, index).
    void Reply(int item, int index, int value)
    {
        // For item 43 the first field is (43 << 2) | 1 = 173, followed by the index and the value.
        Deliver({{NCCPMessageChunk{NCCPMessageChunk::kTypeStatusReply, 0, 0, 0}, Ints({(item << 2) | 1, index, value})}});
    }
    void Poll()
    {
        controller->GetStatusCache().Poll();
        // Each poll moves the clock on by 100 ms, so the next poll runs at a later time.
        clock.Advance(100ms);
    }
    std::vector<std::uintptr_t> ModesPostedTo(platform::PostTargetId window)
    {
        std::vector<std::uintptr_t> modes;
        for (const auto& post : Posts()) {
            if (post.target == window && post.message == WM_STATUS_CHANGED)
                modes.push_back(post.wParam);
        }
        // The modes are sorted, so the expected list does not depend on the order in which the
        // posts were made.
        std::sort(modes.begin(), modes.end());
        return modes;
    }

    // Maps kind 16 to the button form of TestControl for both CreateNewControl and
    // CreateControlFromStore.
    ScopedControlKind buttonKind{kButtonKind, TestControl::Button};
    FakePanelHost panel;
    NIniFile store;
};

TEST_F(DynamicControlTest, TheControllerIsTheOwnOneThePanelsOrTheDirectoryDefault)
{
    NRealKelvane other("Kelvane01", services);
    panel.controllers.byName["Kelvane01"] = &other;
    struct Case {
        const char* own;
        bool usePanelDefault;
        const char* panelController;
        NController* expected;
    };
    // Reading of the cases: an own name always wins. Without an own name and without
    // UsePanelDefault, the directory default is used even when the panel names another controller.
    // With UsePanelDefault, the panel's controller is used, or the directory default if the panel
    // names none.
    const Case cases[] = {
        {"", false, "Kelvane01", controller.get()},  // the directory's default, not the panel's
        {"", true, "Kelvane01", &other},
        {"", true, "", controller.get()},            // the panel names none: the directory's default
        {"Kelvane01", false, "", &other},
        {"Kelvane01", true, "Kelvane00", &other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + (c.usePanelDefault ? " panel default " : " own ") + c.panelController);
        // The store is shared by all cases, so every key is written again each time instead of
        // being kept from the case before.
        store.PutInt("Imp", kButtonKind);
        store.PutString("Controller", c.own);
        store.PutBool("UsePanelDefault", c.usePanelDefault);
        panel.panelController = c.panelController;
        auto holder = CreateControlFromStore(store, kButtonKind, kRect);
        // The controller is only resolved once the window is made on a panel.
        EXPECT_EQ(holder->GetController(), nullptr) << "no panel before the window exists";
        Place(holder);
        EXPECT_EQ(holder->GetController(), c.expected);
        // GetControllerName(false) gives back the stored own name unchanged, including the empty
        // one.
        EXPECT_EQ(holder->GetControllerName(false), c.own);
    }
}

TEST_F(DynamicControlTest, AnUnknownControllerGivesNoSubscriptionNoValueAndSendsNothingSilently)
{
    // Kelvane07 is registered neither in the directory nor on the panel.
    store.PutString("Controller", "Kelvane07");
    auto holder = CreateControlFromStore(store, kButtonKind, kRect);
    TestControl& control = Place(holder, 516);
    EXPECT_FALSE(control.IsPrimaryAttached());
    EXPECT_FALSE(control.IsSecondaryAttached());
    EXPECT_FALSE(control.shown.has_value());
    control.OnPress();
    // The press still reaches the router, but with a null controller.
    ASSERT_EQ(panel.router.notifies.size(), 1u);
    EXPECT_EQ(panel.router.notifies[0].controller, nullptr);
    EXPECT_TRUE(SentCommands().empty());
    // The failure is silent: nothing is sent and no prompt is shown.
    EXPECT_TRUE(prompt.Shown().empty());
}

TEST_F(DynamicControlTest, TheCachePostsBothModesToTheWindowAndDeletingTheControlEndsIt)
{
    // The window stays registered after the control is deleted, so a post that still arrived for
    // it would appear in Posts.
    panel.unregisterWindows = false;
    auto holder = New(kIntegerType);
    TestControl& control = Place(holder, 528);
    const platform::PostTargetId window = control.GetWindow()->GetPostTarget();
    ASSERT_TRUE(control.IsPrimaryAttached());
    ASSERT_TRUE(control.IsSecondaryAttached());
    EXPECT_FALSE(control.shown.has_value()) << "refreshed at once, with no value yet";

    Poll();
    // The status requests are drained and ignored; only the replies that follow matter.
    SentCommands();  // the status requests went out
    Reply(43, 1, 1234);
    // The secondary item is keyed by index 30, the Integer type's command code, not by the
    // control's index.
    Reply(44, 30, 1);
    Poll();
    // Mode 1 reports the primary value and mode 2 the secondary one.
    EXPECT_EQ(ModesPostedTo(window), (std::vector<std::uintptr_t>{1, 2}));
    // Each mode is handled by the control only when the test passes it in, so the shown value and
    // the enabling come from these calls, not from the posts.
    control.OnStatusNotify(1);
    ASSERT_TRUE(control.shown.has_value());
    EXPECT_DOUBLE_EQ(*control.shown, 1234.0);
    control.OnStatusNotify(2);
    EXPECT_TRUE(control.GetWindow()->IsEnabled()) << "the secondary value enables it";

    // Deleting the control must detach it from the cache, so new values and two more poll cycles
    // post nothing to its old window.
    holder.reset();
    Reply(43, 1, 99);
    Reply(44, 30, 0);
    Poll();
    Poll();
    EXPECT_TRUE(ModesPostedTo(window).empty());
}

TEST_F(DynamicControlTest, AHandledNotificationSendsNothingAndAnUnhandledOneSendsTheCommand)
{
    auto holder = New(kAbortType, 3);
    TestControl& control = Place(holder, 516);
    // A router that takes the notification stops the command from going out.
    panel.router.handlesNotify = true;
    control.OnPress();
    ASSERT_EQ(panel.router.notifies.size(), 1u);
    const NControlNotify& notify = panel.router.notifies[0];
    EXPECT_EQ(notify.from, &control);
    // idFrom is the window id set through Place; the remaining fields carry the bound controller
    // and the control's index 3.
    EXPECT_EQ(notify.idFrom, 516u);
    EXPECT_EQ(notify.code, 0u);
    EXPECT_EQ(notify.controller, controller.get());
    EXPECT_EQ(notify.index, 3);
    EXPECT_EQ(notify.item, 0);
    EXPECT_TRUE(SentCommands().empty());

    panel.router.handlesNotify = false;
    control.OnPress();
    // The message fields are Abort's command code 10 followed by the control's index 3.
    EXPECT_EQ(SentCommands(), (std::vector<Bytes>{Ints({10, 3})}));
}

TEST_F(DynamicControlTest, CommandUIHandlersWinAndWithoutOneTheSecondaryValueDecides)
{
    struct Case {
        int dynamicType;
        unsigned windowId;
        std::optional<bool> handlerAnswer;
        bool polled;
        bool enabled;
        bool asked;
    };
    // A handler's answer decides whenever one is given. Without one, the secondary value decides.
    // Window ids 0 and 0xFFFF are never passed to the router, and their buttons stay disabled even
    // when the handler would say true.
    const Case cases[] = {
        {kUsePanelDeckPanelsType, 523, std::nullopt, true, true, true},
        {kIntegerType, 528, std::nullopt, false, false, true},  // no valid value yet
        {kAbortType, 516, std::nullopt, true, false, true},
        {kAbortType, 516, true, true, true, true},
        {kUsePanelDeckPanelsType, 523, false, true, false, true},
        {kUsePanelDeckPanelsType, 0, false, true, false, false},       // left as it was (disabled below)
        {kUsePanelDeckPanelsType, 0xFFFF, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dynamicType) + " in window " + std::to_string(c.windowId));
        panel.router.updatedIds.clear();
        panel.router.updateAnswer = c.handlerAnswer;
        auto holder = New(c.dynamicType);
        TestControl& control = Place(holder, c.windowId);
        // The window is disabled first, so an enabled window can only come from UpdateCommandUI.
        control.GetWindow()->Enable(false);
        if (c.polled) {
            Poll();
            Poll();
        }
        control.UpdateCommandUI();
        EXPECT_EQ(control.GetWindow()->IsEnabled(), c.enabled);
        EXPECT_EQ(!panel.router.updatedIds.empty(), c.asked);
    }
}

TEST_F(DynamicControlTest, ATypeTheCatalogueDoesNotHoldLoadsSavesAsItWasAndSendsNothing)
{
    // None of these is a catalogue type, including 0 and 99999.
    for (int dynamicType : {29, 30, 31, 43, 44, 0, 99999}) {
        SCOPED_TRACE(dynamicType);
        store.PutInt("DynamicType", dynamicType);
        store.PutInt("Index", 2);
        // stderr is captured so the test can check the unknown type is reported exactly once, on
        // one line that names the number.
        testing::internal::CaptureStderr();
        auto holder = CreateControlFromStore(store, kButtonKind, kRect);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(std::to_string(dynamicType)), std::string::npos) << log;
        EXPECT_FALSE(holder->IsTypeFound());
        EXPECT_EQ(holder->GetCommandCode(), 0);
        EXPECT_EQ(holder->GetStatusItem(), 0);

        TestControl& control = Place(holder, 0);
        control.UpdateCommandUI();
        // Place did not disable this window, so UpdateCommandUI itself must disable it.
        EXPECT_FALSE(control.GetWindow()->IsEnabled()) << "window id 0 must not leave its button enabled";
        control.OnPress();
        // Neither the press nor a direct SendCommand may send anything, because the command code
        // is 0.
        control.SendCommand();
        EXPECT_TRUE(SentCommands().empty());

        // A fresh store, so the saved type can only come from Save.
        NIniFile saved("", 2);
        saved.SetSection("Control 1");
        holder->Save(saved);
        int stored = -1;
        saved.GetInt("DynamicType", stored, -1);
        // The unknown number is written back as it was read, so saving does not lose it.
        EXPECT_EQ(stored, dynamicType);
        auto clone = holder->Clone();
        EXPECT_FALSE(clone->IsTypeFound()) << "a copy stays silent too";
    }
}

TEST_F(DynamicControlTest, DialogPanelEntryEntersAndEndsTheHostsDialogInput)
{
    auto first = New(kAbortType);
    auto second = New(kAbortType);
    EXPECT_FALSE(first->IsInDialogPanel()) << "no panel yet";
    Place(first);
    Place(second);
    EXPECT_FALSE(first->IsInDialogPanel());
    panel.dialogPanel = true;
    // The host counts how many of the two controls are active at the moment of asking, which
    // decides whether dialog input may end.
    panel.activeItems = [&] { return int{first->IsActive()} + int{second->IsActive()}; };
    EXPECT_TRUE(first->IsInDialogPanel());

    first->SetDialogInput(true);
    EXPECT_TRUE(panel.dialogInput);
    EXPECT_TRUE(first->IsActive());
    // The first control is still active, so the host stays in dialog input.
    second->SetDialogInput(false);
    EXPECT_TRUE(panel.dialogInput) << "the first control still holds a value";
    first->Reset();
    EXPECT_FALSE(first->IsActive());
    // Once no control is active, leaving dialog input ends the host's dialog input.
    second->SetDialogInput(false);
    EXPECT_FALSE(panel.dialogInput);
    EXPECT_FALSE(second->IsActive());
}

}  // namespace
}  // namespace ZEL::test
