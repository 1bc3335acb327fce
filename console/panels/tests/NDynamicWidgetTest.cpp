// Changing the type of a controller-bound item through the Edit Type dialog, with two test kinds that hand
// different settings across: what is kept, what is replaced, what the memento carries, and rebuilding.

#include "LastEditTypeChoice.h"
#include "DynamicTypeIds.h"
#include "NDynamicWidget.h"
#include "ScriptSheetRunner.h"
#include "WidgetFactory.h"
#include "WidgetType.h"

#include "FakePanelHost.h"
#include "TestControl.h"

#include <gtest/gtest.h>

namespace ZEL::test {
namespace {

constexpr int kButton = 16;   // hands over the index and a caption
constexpr int kDisplay = 1;   // hands over the index and a test value

class DynamicWidgetTest : public ::testing::Test {
protected:
    // The last Edit Type choice outlives a single test, so it is reset before and after each one
    // to keep tests independent.
    void SetUp() override { ResetLastEditTypeChoiceForTests(); }
    void TearDown() override { ResetLastEditTypeChoiceForTests(); }

    // A new item placed with the dialog answering (kind, type).
    std::unique_ptr<NWidget> Place(int kind, int dynamicType)
    {
        // An empty answer stands for cancelling the dialog.
        host.editTypeAnswer = {{kind, dynamicType}};
        return CreateNewWidget(&host, kWidgetDynamic, {100, 100, 180, 130});
    }
    static TestControl& ControlOf(const std::unique_ptr<NWidget>& item)
    {
        // Both casts are on references and throw std::bad_cast if the item or its control is not
        // of the expected type.
        return dynamic_cast<TestControl&>(*dynamic_cast<NDynamicWidget&>(*item).GetControl());
    }

    ScopedControlKind button{kButton, TestControl::Button};
    ScopedControlKind display{kDisplay, TestControl::Display};
    // Members are initialised in declaration order, so targets exists before host is built with
    // it.
    platform::PostTargets targets;
    FakePanelHost host{targets};
};

TEST_F(DynamicWidgetTest, ANewItemOpensOnTheLastChoiceAndIsNotAddedWhenCancelled)
{
    host.editTypeAnswer.reset();
    EXPECT_EQ(CreateNewWidget(&host, kWidgetDynamic, {0, 0, 50, 50}), nullptr);
    ASSERT_EQ(host.dialogOpenedOn.size(), 1u);
    // With no earlier choice, the dialog opens on kind 1 and type 1.
    EXPECT_EQ(host.dialogOpenedOn[0], (std::pair{1, 1})) << "Numeric display of Actual Position";
    // Focus is shown on the host while the dialog is open and hidden when it closes.
    EXPECT_EQ(host.focus, (std::vector<std::string>{"show 0", "hide"}));
    // Cancelling does not change the last choice.
    EXPECT_EQ(LastEditTypeChoice(), (EditTypeChoice{1, 1}));

    auto item = Place(kButton, kAbortType);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(ControlOf(item).GetKind(), kButton);
    EXPECT_EQ(ControlOf(item).GetDynamicTypeId(), kAbortType);
    ASSERT_NE(ControlOf(item).GetWindow(), nullptr) << "the factory makes the window";
    EXPECT_TRUE(ControlOf(item).IsDesignMode());
    EXPECT_EQ(LastEditTypeChoice(), (EditTypeChoice{kButton, kAbortType}));

    host.editTypeAnswer.reset();
    EXPECT_EQ(CreateNewWidget(&host, kWidgetDynamic, {0, 0, 50, 50}), nullptr);
    // A cancelled dialog still opens on the last choice that was accepted.
    EXPECT_EQ(host.dialogOpenedOn.back(), (std::pair{kButton, kAbortType}));
}

TEST_F(DynamicWidgetTest, TheSameKindAndTypeKeepTheControlAndCancelChangesNothing)
{
    auto item = Place(kButton, kAbortType);
    TestControl* control = &ControlOf(item);
    control->caption = "Stop it";
    using Answer = std::optional<std::pair<int, int>>;
    // Choosing the same kind and type, and cancelling, both return false and keep the same control
    // object with its caption.
    for (auto answer : {Answer{{kButton, kAbortType}}, Answer{}}) {
        host.editTypeAnswer = answer;
        EXPECT_FALSE(item->EditType());
        EXPECT_EQ(&ControlOf(item), control);
        EXPECT_EQ(control->caption, "Stop it");
    }
    EXPECT_EQ(host.dialogOpenedOn.back(), (std::pair{kButton, kAbortType})) << "opens on the control's own";
}

TEST_F(DynamicWidgetTest, AChangedKindOrTypeReplacesTheControlCarryingWhatTheMementoHolds)
{
    auto item = Place(kButton, kAbortType);
    // The item is selected before the change, so the check after it shows that selection passes to
    // the new control.
    item->Select(true, true);
    ControlOf(item).caption = "Halt";
    ControlOf(item).SetIndex(5);
    // The count taken here shows that the change makes exactly one new window.
    const int windowsBefore = host.controlWindowsMade;

    host.editTypeAnswer = {{kDisplay, kActualPositionType}};
    ASSERT_TRUE(item->EditType());
    TestControl& display = ControlOf(item);
    EXPECT_EQ(display.GetKind(), kDisplay);
    EXPECT_EQ(display.GetIndex(), 5) << "the status index travels";
    EXPECT_EQ(display.caption, "") << "a display takes no caption";
    EXPECT_EQ(display.GetStatusItem(), 1) << "looked up for the new type";
    ASSERT_NE(display.GetWindow(), nullptr);
    EXPECT_EQ(host.controlWindowsMade, windowsBefore + 1) << "made at once for the replaced control";
    // The new window takes the rect the item was placed with.
    EXPECT_EQ(host.lastControlWindow->state.rect, (NRect{100, 100, 180, 130}));
    EXPECT_TRUE(display.IsSelected());
    EXPECT_TRUE(display.IsDesignMode());
    EXPECT_EQ(LastEditTypeChoice(), (EditTypeChoice{kDisplay, kActualPositionType}));

    // The display is given a test value that the button does not take, so only the index can reach
    // the button on the way back.
    display.testValue = 2.5;
    host.editTypeAnswer = {{kButton, kAbortType}};
    ASSERT_TRUE(item->EditType());
    EXPECT_EQ(ControlOf(item).GetIndex(), 5);
    // The caption was dropped on the way into the display, so it cannot come back.
    EXPECT_EQ(ControlOf(item).caption, "") << "the caption did not pass through the display";
}

TEST_F(DynamicWidgetTest, RebuildingGivesANewControlWithTheKindsDefaults)
{
    auto item = Place(kButton, kAbortType);
    ControlOf(item).caption = "Halt";
    ControlOf(item).SetIndex(3);
    const int windowsBefore = host.controlWindowsMade;
    // Rebuilding keeps the kind, type and index, makes one new window, and returns the caption to
    // the kind's default.
    item->RebuildControl();
    EXPECT_EQ(host.controlWindowsMade, windowsBefore + 1);
    EXPECT_EQ(ControlOf(item).GetKind(), kButton);
    EXPECT_EQ(ControlOf(item).GetDynamicTypeId(), kAbortType);
    EXPECT_EQ(ControlOf(item).GetIndex(), 3);
    EXPECT_EQ(ControlOf(item).caption, "");
    EXPECT_NE(ControlOf(item).GetWindow(), nullptr);
    EXPECT_TRUE(ControlOf(item).IsDesignMode());
}

TEST_F(DynamicWidgetTest, TheItemForwardsToItsControl)
{
    auto item = Place(kButton, kAbortType);
    auto copy = item->Clone();
    EXPECT_NE(&ControlOf(copy), &ControlOf(item));
    // A clone has its own control and no window until one is made.
    EXPECT_EQ(ControlOf(copy).GetWindow(), nullptr) << "a copy starts without window";
    ControlOf(copy).caption = "Copied";
    item->AssignFrom(*copy);
    EXPECT_EQ(ControlOf(item).GetDynamicTypeId(), kAbortType);
    item->SetDesignMode(false);
    EXPECT_FALSE(ControlOf(item).IsDesignMode());
    ControlOf(item).editChanges = true;
    // EditProperties returns whatever the sheet returns.
    host.sheetAnswer = [](NControlProperties&) { return true; };
    EXPECT_TRUE(item->EditProperties());
    host.sheetAnswer = [](NControlProperties&) { return false; };
    EXPECT_FALSE(item->EditProperties());
}

TEST_F(DynamicWidgetTest, EditTypeInTheSheetAppliesThePagesFirstAndAsksForEditTypeAfter)
{
    auto item = Place(kButton, kAbortType);
    host.posted.clear();
    ScriptSheetRunner runner;
    runner.script = [&](NControlProperties& sheet) {
        // Edit Type, 1073, is the first of the sheet's own buttons.
        EXPECT_EQ(sheet.GetSheetButtons().at(0).id, 1073);
        ScriptSheetRunner::Type(sheet, NPositionPage::kX, "40");
        // Typing into a page posts nothing while the sheet is still open.
        EXPECT_TRUE(host.posted.empty());
        sheet.PressSheetButton(1073);
    };
    host.sheetAnswer = [&](NControlProperties& sheet) { return runner.RunModal(sheet); };
    EXPECT_TRUE(item->EditProperties());
    // The width of 180 - 100 = 80 is kept, so a left edge of 40 gives a right edge of 120.
    EXPECT_EQ(item->GetRect().left, 40);
    EXPECT_EQ(item->GetRect().right, 120);
    // 103 is posted once the sheet has closed, after the typed X position has been applied.
    EXPECT_EQ(host.posted, std::vector<int>{103}) << "Edit Type opens once the sheet has ended";
}

}  // namespace
}  // namespace ZEL::test
