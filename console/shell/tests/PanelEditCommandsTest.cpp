// The panel document's edits as undoable steps, on a panel in memory with a fake view: every edit undone and
// redone exactly, marking the panel modified each time; deleted items coming back with their ids, settings and
// windows; copies by Ctrl-drag keeping their ids across redo; drags and sheets that change nothing leaving no
// step; the history's limit, its emptying on save and close, and a type edit undone with its whole control.

#include "NPanelDoc.h"

#include "LastEditTypeChoice.h"
#include "LayoutCommandTable.h"
#include "NControlProperties.h"
#include "NDynamicWidget.h"
#include "NMultiLineTextPage.h"
#include "NStaticText.h"
#include "ScriptedPrompt.h"
#include "ShellCommandIds.h"
#include "WidgetType.h"

#include "FakePanelHost.h"
#include "FakePanelView.h"
#include "TempFolder.h"
#include "TestControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ZEL {
namespace {

using test::DragStep;
using test::FakePanelView;

// A snapshot of one item: its id, its rectangle and, for static texts, its text.
struct ItemState {
    int id;
    NRect rect;
    std::string text;

    // The defaulted comparison lets whole vectors of snapshots be compared in one check.
    friend bool operator==(const ItemState&, const ItemState&) = default;
    // Prints a snapshot as "#id (left,top,right,bottom) text", so failed checks show readable
    // values.
    friend std::ostream& operator<<(std::ostream& out, const ItemState& s)
    {
        return out << "#" << s.id << " (" << s.rect.left << "," << s.rect.top << "," << s.rect.right << ","
                   << s.rect.bottom << ") " << s.text;
    }
};

// Three static texts in design mode with their windows; everything open to the test cases.
struct PanelInMemory {
    // The document gets the scripted prompt and a fixed 1000 x 800 size, and is tied to the fake
    // view, which counts changes and records every selection clear.
    PanelInMemory() : doc({prompt, [] { return NSize{1000, 800}; }, nullptr}) { doc.SetView(&view); }

    void Build()
    {
        // Resetting the id counter makes each test number its three items from the same start.
        NWidget::ResetUniqueIdCounterForTests();
        const std::pair<NRect, const char*> items[] = {
            {{20, 20, 60, 40}, "Feed"}, {{90, 50, 130, 70}, "Speed"}, {{200, 80, 240, 100}, "Stop"}};
        for (const auto& [rect, text] : items) {
            // Each item is made at a placeholder rectangle and then set to its own.
            auto item = std::make_unique<NStaticText>(&view.host, NRect{0, 0, 50, 50}, text);
            item->SetRect(rect, false);
            doc.AddItem(std::move(item));
        }
        // Design mode is set before the windows are made, and a, b and c are taken only after all
        // three are in the document's list.
        doc.SetRunMode(false);
        doc.CreateItemWindows();
        a = Item(0);
        b = Item(1);
        c = Item(2);
    }

    NWidget* Item(std::size_t index) const { return doc.GetItems().at(index).get(); }

    // The items in list order.
    std::vector<ItemState> State() const
    {
        std::vector<ItemState> state;
        for (const auto& item : doc.GetItems()) {
            const auto* text = dynamic_cast<const NStaticText*>(item.get());
            // Items that are not static texts get an empty text.
            state.push_back({item->GetId(), item->GetRect(), text ? text->GetText() : ""});
        }
        return state;
    }
    // The items by id: undo of a delete puts them back at the end of the list.
    std::vector<ItemState> StateById() const
    {
        auto state = State();
        // Sorting by id lets a state be compared no matter where undo put the items in the list.
        std::sort(state.begin(), state.end(), [](const auto& x, const auto& y) { return x.id < y.id; });
        return state;
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto& item : doc.GetItems())
            ids.push_back(item->GetId());
        return ids;
    }

    // The first item given becomes the primary selection and the rest are only selected.
    void Select(std::initializer_list<NWidget*> items)
    {
        bool primary = true;
        for (NWidget* item : items) {
            item->Select(true, primary);
            primary = false;
        }
    }
    // Clears the modified flag and the view's records, so the checks after an undo or redo see
    // only what that step did.
    void ForgetChanges()
    {
        doc.SetModifiedFlag(false);
        view.changes = 0;
        view.clears.clear();
    }

    platform::ScriptedPrompt prompt;
    FakePanelView view;
    NPanelDoc doc;
    NWidget* a = nullptr;
    NWidget* b = nullptr;
    NWidget* c = nullptr;
};

class PanelCommandsTest : public testing::Test, public PanelInMemory {
protected:
    void SetUp() override { Build(); }
};

// --- Every edit, undone and redone ---

struct EditCase {
    const char* name;
    // Returns whether the edit made a step, and is expected to change the items.
    std::function<bool(PanelInMemory&)> edit;
};

class EveryEdit : public PanelCommandsTest, public testing::WithParamInterface<EditCase> {};

// Each edit must change the items, mark the panel modified and leave exactly one undo step and no
// redo step.
TEST_P(EveryEdit, IsUndoneAndRedoneExactlyAndMarksThePanelModified)
{
    const auto before = StateById();
    ASSERT_TRUE(GetParam().edit(*this));
    const auto after = StateById();
    EXPECT_NE(after, before);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_GT(view.changes, 0);
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());

    // Two rounds show that a step can be undone and redone more than once with the same result.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ForgetChanges();
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(StateById(), before);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_GT(view.changes, 0);
        ASSERT_FALSE(view.clears.empty());
        // The first clear of a replay must be forced, with true.
        EXPECT_TRUE(view.clears.front()) << "a replay starts by clearing the selection, even a kept one";
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_TRUE(doc.CanRedo());

        ForgetChanges();
        ASSERT_TRUE(doc.Redo());
        EXPECT_EQ(StateById(), after);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_GT(view.changes, 0);
        ASSERT_FALSE(view.clears.empty());
        EXPECT_TRUE(view.clears.front());
        EXPECT_TRUE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EveryEdit,
    testing::Values(
        EditCase{"MoveByTenAndTen",
                 [](PanelInMemory& t) {
                     t.Select({t.a, t.b});
                     // Pressed at (30, 30) and released at (40, 40), so a and b move 10 right and
                     // 10 down.
                     t.view.host.drag = {{DragStep::kMove, {40, 40}}, {DragStep::kRelease, {40, 40}}};
                     return t.doc.MoveItems({t.a, t.b}, *t.a, {30, 30});
                 }},
        EditCase{"CopyByCtrlDrag",
                 [](PanelInMemory& t) {
                     t.Select({t.a, t.c});
                     // The third field marks the release as a Ctrl-drag, copying a and c offset by
                     // (20, 30), the release point minus the press point.
                     t.view.host.drag = {{DragStep::kRelease, {50, 60}, true}};
                     return t.doc.MoveItems({t.a, t.c}, *t.a, {30, 30});
                 }},
        EditCase{"Resize",
                 [](PanelInMemory& t) {
                     t.Select({t.a});
                     // The bottom-right corner is dragged from (63, 43) to (83, 53), 20 right and
                     // 10 down.
                     t.view.host.drag = {{DragStep::kRelease, {83, 53}}};
                     return t.doc.ResizeItem(*t.a, {63, 43});
                 }},
        EditCase{"Nudge", [](PanelInMemory& t) { return t.doc.StepItems({t.a, t.b}, 0, -1); }},
        EditCase{"Delete", [](PanelInMemory& t) { return t.doc.RemoveItemsUndoable({t.a, t.c}); }},
        EditCase{"Add", [](PanelInMemory& t) { return t.doc.AddItemUndoable(kWidgetStaticText, {300, 300, 360, 330}); }},
        EditCase{"EditProperties",
                 [](PanelInMemory& t) {
                     // Page 1 of the sheet is the text page; the answer changes the text and the x
                     // position and accepts the sheet by returning true.
                     t.view.host.sheetAnswer = [](NControlProperties& sheet) {
                         dynamic_cast<NMultiLineTextPage&>(*sheet.GetPages().at(1)).text = "Spindle";
                         sheet.GetPositionPage().x = 30;
                         return true;
                     };
                     return t.doc.EditItem(*t.b);
                 }},
        EditCase{"AlignRight",
                 [](PanelInMemory& t) {
                     return t.doc.LayoutItems(CreateLayoutStrategy(ID_ALIGN_RIGHT), {t.b, t.a, t.c});
                 }},
        EditCase{"SpaceEvenlyAcross",
                 [](PanelInMemory& t) {
                     return t.doc.LayoutItems(CreateLayoutStrategy(ID_SPACE_ACROSS), {t.a, t.b, t.c});
                 }}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// --- The edge cases of particular edits ---

TEST_F(PanelCommandsTest, DeletedItemsComeBackWithTheirIdsSettingsAndWindowsAtTheEnd)
{
    // Only a and b are deleted, so c is left alone in the list.
    const auto before = State();
    const int windowsBefore = view.host.windows.labelWindowsMade;
    ASSERT_TRUE(doc.RemoveItemsUndoable({a, b}));
    EXPECT_EQ(Ids(), std::vector<int>{before[2].id});

    ASSERT_TRUE(doc.Undo());
    // Undo appends a and b after c, in their old order and with their old ids.
    EXPECT_EQ(State(), (std::vector<ItemState>{before[2], before[0], before[1]}));
    // Exactly two label windows are made again, and the last one is b's, at b's device rectangle
    // in its new third place.
    EXPECT_EQ(view.host.windows.labelWindowsMade, windowsBefore + 2);
    ASSERT_NE(view.host.windows.lastLabel, nullptr);
    EXPECT_EQ(view.host.windows.lastLabel->text, "Speed");
    EXPECT_EQ(view.host.windows.lastLabel->state.rect, Item(2)->GetDeviceRect());

    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(Ids(), std::vector<int>{before[2].id});
}

TEST_F(PanelCommandsTest, RestoredWindowsStandWhereTheViewIsScrolledTo)
{
    // Scrolled by (15, 25), a at (20, 20, 60, 40) gets its window at (5, -5, 45, 15), its
    // rectangle less the scroll.
    view.host.scroll = {15, 25};
    ASSERT_TRUE(doc.RemoveItemsUndoable({a}));
    ASSERT_TRUE(doc.Undo());
    ASSERT_NE(view.host.windows.lastLabel, nullptr);
    EXPECT_EQ(view.host.windows.lastLabel->state.rect, (NRect{5, -5, 45, 15}));
}

TEST_F(PanelCommandsTest, ACtrlDragLeavesTheItemsAndItsCopiesKeepTheirIdsAcrossRedo)
{
    Select({a});
    // The Ctrl-drag goes from (30, 30) to (40, 40), so the copy is a offset by (10, 10).
    view.host.drag = {{DragStep::kMove, {35, 35}}, {DragStep::kRelease, {40, 40}, true}};
    ASSERT_TRUE(doc.MoveItems({a}, *a, {30, 30}));
    ASSERT_EQ(doc.GetItems().size(), 4u);
    EXPECT_EQ(a->GetRect(), (NRect{20, 20, 60, 40})) << "the dragged item stays";
    const NWidget* copy = Item(3);
    const int copyId = copy->GetId();
    EXPECT_EQ(copy->GetRect(), (NRect{30, 30, 70, 50}));
    EXPECT_NE(copyId, a->GetId());
    // One clear, not forced.
    EXPECT_EQ(view.clears, std::vector<bool>{false}) << "the copies end the selection, unless it is kept";

    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.GetItems().size(), 3u);
    ASSERT_TRUE(doc.Redo());
    ASSERT_EQ(doc.GetItems().size(), 4u);
    // Redo puts back the same copy id, not a new one.
    EXPECT_EQ(Item(3)->GetId(), copyId);
    EXPECT_EQ(Item(3)->GetRect(), (NRect{30, 30, 70, 50}));
}

// The first runs of a move, a nudge and a layout make no selection clear at all; a delete makes
// one forced clear.
TEST_F(PanelCommandsTest, FirstRunsKeepTheUsersSelectionAndADeleteClearsIt)
{
    Select({a, b});
    view.host.drag = {{DragStep::kRelease, {40, 40}}};
    ASSERT_TRUE(doc.MoveItems({a, b}, *a, {30, 30}));
    ASSERT_TRUE(doc.StepItems({a, b}, 1, 0));
    ASSERT_TRUE(doc.LayoutItems(CreateLayoutStrategy(ID_ALIGN_TOP), {a, b}));
    EXPECT_TRUE(view.clears.empty());
    ASSERT_TRUE(doc.RemoveItemsUndoable({a}));
    EXPECT_EQ(view.clears, std::vector<bool>{true});
}

struct NoStepCase {
    const char* name;
    // Gets the document, the view's item host and the item a, which is already selected as
    // primary.
    std::function<bool(NPanelDoc&, test::FakeItemHost&, NWidget&)> edit;
};

class EditsThatChangeNothing : public PanelCommandsTest, public testing::WithParamInterface<NoStepCase> {};

TEST_P(EditsThatChangeNothing, LeaveNoStepAndThePanelUnmodified)
{
    a->Select(true, true);
    const auto before = State();
    // Each edit must report that it made no step.
    EXPECT_FALSE(GetParam().edit(doc, view.host, *a));
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditsThatChangeNothing,
    testing::Values(
        NoStepCase{"ADragOfTwoUnits",
                   [](NPanelDoc& doc, test::FakeItemHost& host, NWidget& item) {
                       // Released two units right and down of the press point.
                       host.drag = {{DragStep::kRelease, {32, 32}}};
                       return doc.MoveItems({&item}, item, {30, 30});
                   }},
        NoStepCase{"ADragCancelledWithEscape",
                   [](NPanelDoc& doc, test::FakeItemHost& host, NWidget& item) {
                       // The item is dragged away and the drag is then cancelled with Escape.
                       host.drag = {{DragStep::kMove, {50, 50}}, {DragStep::kEscape, {}}};
                       return doc.MoveItems({&item}, item, {30, 30});
                   }},
        NoStepCase{"AResizeBackToTheSameRectangle",
                   [](NPanelDoc& doc, test::FakeItemHost& host, NWidget& item) {
                       // The corner goes out to (90, 90) and is released where it was pressed.
                       host.drag = {{DragStep::kMove, {90, 90}}, {DragStep::kRelease, {63, 43}}};
                       return doc.ResizeItem(item, {63, 43});
                   }},
        NoStepCase{"ACancelledPropertySheet",
                   [](NPanelDoc& doc, test::FakeItemHost& host, NWidget& item) {
                       // The text page is changed but the sheet is cancelled by returning false,
                       // so the change must not reach the item.
                       host.sheetAnswer = [](NControlProperties& sheet) {
                           dynamic_cast<NMultiLineTextPage&>(*sheet.GetPages().at(1)).text = "Spindle";
                           return false;
                       };
                       return doc.EditItem(item);
                   }},
        NoStepCase{"ANudgeOfNothing",
                   [](NPanelDoc& doc, test::FakeItemHost&, NWidget&) {
                       // An empty item list.
                       return doc.StepItems({}, 0, 1);
                   }}),
    [](const testing::TestParamInfo<NoStepCase>& info) { return info.param.name; });

TEST_F(PanelCommandsTest, SpacingWithoutAGapLeavesNoStep)
{
    // Three items on one left edge, the first without width: there is no gap to share.
    a->SetRect({90, 0, 90, 10}, true);
    b->SetRect({90, 40, 100, 60}, true);
    c->SetRect({90, 80, 95, 100}, true);
    // The SetRect calls above may mark the panel; the flag is cleared so the check below reflects
    // only the layout.
    doc.SetModifiedFlag(false);
    const auto before = State();
    EXPECT_FALSE(doc.LayoutItems(CreateLayoutStrategy(ID_SPACE_ACROSS), {a, b, c}));
    EXPECT_EQ(State(), before);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(PanelCommandsTest, ElevenNudgesAndElevenUndosTakeBackTen)
{
    // Eleven nudges of one unit each, with a history that keeps ten.
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(doc.StepItems({a}, 1, 0));
    EXPECT_EQ(doc.GetHistory().UndoCount(), 10u);
    // All eleven undos report success, the last one with nothing left to undo.
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(doc.Undo());
    // Ten undos leave a one unit right of where it began, since the first nudge is gone.
    EXPECT_EQ(a->GetRect(), (NRect{21, 20, 61, 40})) << "the first nudge fell off the history";
    EXPECT_EQ(doc.GetHistory().RedoCount(), 10u);

    ASSERT_TRUE(doc.Redo());
    // A new step after the redo discards the nine redo steps still left.
    ASSERT_TRUE(doc.StepItems({b}, 0, 1));
    EXPECT_FALSE(doc.CanRedo()) << "a new edit empties the redo steps";
}

TEST_F(PanelCommandsTest, ANudgeSkipsItemsThatAreGone)
{
    // Both a and b move 5 right; b is then removed outside the history.
    ASSERT_TRUE(doc.StepItems({a, b}, 5, 0));
    doc.RemoveItem(b->GetId());
    ASSERT_TRUE(doc.Undo());
    // The undo still moves a back while skipping b.
    EXPECT_EQ(a->GetRect(), (NRect{20, 20, 60, 40}));
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(a->GetRect(), (NRect{25, 20, 65, 40}));
}

TEST_F(PanelCommandsTest, AStepWhoseItemIsGoneFailsAndIsDropped)
{
    // The history first holds a nudge of c and then a property edit of a that sets its y to 5.
    ASSERT_TRUE(doc.StepItems({c}, 1, 1));
    view.host.sheetAnswer = [](NControlProperties& sheet) {
        sheet.GetPositionPage().y = 5;
        return true;
    };
    ASSERT_TRUE(doc.EditItem(*a));
    doc.RemoveItem(a->GetId());
    // Removing a outside the history makes its step fail; the failed step is discarded, not moved
    // to redo.
    EXPECT_FALSE(doc.Undo()) << "the edited item is gone";
    EXPECT_EQ(doc.GetHistory().UndoCount(), 1u) << "the other steps stay";
    EXPECT_FALSE(doc.CanRedo());
    // The nudge of c, which was still there, is undone normally.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(c->GetRect(), (NRect{200, 80, 240, 100}));
}

TEST_F(PanelCommandsTest, SavingAndClosingEmptyTheHistory)
{
    test::TempFolder folder;
    ASSERT_TRUE(doc.StepItems({a}, 1, 0));
    // Saving empties the history, so the nudge stays on a.
    ASSERT_TRUE(doc.OnSaveDocument(folder / "panel.pdk"));
    EXPECT_FALSE(doc.CanUndo());
    // Undo with nothing to undo still reports success.
    EXPECT_TRUE(doc.Undo()) << "nothing to undo";
    EXPECT_EQ(a->GetRect(), (NRect{21, 20, 61, 40}));

    ASSERT_TRUE(doc.StepItems({a}, 1, 0));
    ASSERT_TRUE(doc.Undo());
    // The nudge was undone before the save, so saving must also empty the redo steps.
    ASSERT_TRUE(doc.OnSaveDocument(folder / "panel.pdk"));
    EXPECT_FALSE(doc.CanRedo());

    ASSERT_TRUE(doc.StepItems({a}, 1, 0));
    doc.OnCloseDocument();
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(PanelCommandsTest, UndoAndRedoWaitWhilePanelsRun)
{
    // The results of undo and redo while running are not checked; the item must simply stay where
    // it is.
    ASSERT_TRUE(doc.StepItems({a}, 1, 0));
    doc.SetRunMode(true);
    doc.Undo();
    EXPECT_EQ(a->GetRect(), (NRect{21, 20, 61, 40}));
    doc.SetRunMode(false);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(a->GetRect(), (NRect{20, 20, 60, 40}));
    doc.SetRunMode(true);
    doc.Redo();
    EXPECT_EQ(a->GetRect(), (NRect{20, 20, 60, 40}));
}

// --- A type edit ---

// The document's view with the panel's side for controller-bound items.
class PanelHostView final : public IPanelView {
public:
    // Only the item host comes from the panel host; every other call is passed to the recording
    // fake view, and there is no controller.
    explicit PanelHostView(test::FakePanelHost& host) : m_host(host) {}
    IItemHost& GetItemHost() override { return m_host; }
    void ClearSelection(bool force) override { record.ClearSelection(force); }
    void SelectItem(NWidget& item) override { record.SelectItem(item); }
    void SetControllerName(const std::string& name) override { record.SetControllerName(name); }
    NController* GetController() override { return nullptr; }
    void SetDesignMode(bool on) override { record.SetDesignMode(on); }
    void SetTestMode(bool on) override { record.SetTestMode(on); }
    void OnDocumentChanged() override { record.OnDocumentChanged(); }
    void RepaintAll() override { record.RepaintAll(); }
    NSize GetFitSize() const override { return record.GetFitSize(); }
    void OnInitialUpdate() override { record.OnInitialUpdate(); }
    void FitFrameToPanel() override { record.FitFrameToPanel(); }
    void ShowSelection(bool show) override { record.ShowSelection(show); }

    FakePanelView record;

private:
    test::FakePanelHost& m_host;
};

class TypeEditTest : public testing::Test {
protected:
    static constexpr int kButton = 16;   // hands over the index and a caption
    static constexpr int kDisplay = 1;   // hands over the index and a test value
    static constexpr int kAbort = 38;
    static constexpr int kActualPosition = 1;

    // The members below are set up before doc and torn down after it, since members are destroyed
    // in reverse order.
    TypeEditTest() : doc({prompt, [] { return NSize{1000, 800}; }, nullptr}) { doc.SetView(&view); }
    void SetUp() override
    {
        // The last edit-type choice is reset at both ends of each test, so none carries from one
        // test to the next.
        ResetLastEditTypeChoiceForTests();
        doc.SetRunMode(false);
    }
    void TearDown() override { ResetLastEditTypeChoiceForTests(); }

    // Throws std::bad_cast if the item is not a dynamic widget or its control is not a test
    // control.
    test::TestControl& ControlOf(const NWidget& item)
    {
        return dynamic_cast<test::TestControl&>(*dynamic_cast<const NDynamicWidget&>(item).GetControl());
    }

    test::ScopedControlKind button{kButton, test::TestControl::Button};
    test::ScopedControlKind display{kDisplay, test::TestControl::Display};
    platform::PostTargets targets;
    test::FakePanelHost host{targets};
    platform::ScriptedPrompt prompt;
    PanelHostView view{host};
    NPanelDoc doc;
};

TEST_F(TypeEditTest, UndoBringsBackTheWholeControlAndRedoTheNewOne)
{
    // The host's answer is a pair of control kind and dynamic type id.
    host.editTypeAnswer = {{kButton, kAbort}};
    ASSERT_TRUE(doc.AddItemUndoable(kWidgetDynamic, {100, 100, 180, 130}));
    NWidget& item = *doc.GetItems().at(0);
    // These values must come back with the whole control when the type edit is undone.
    ControlOf(item).caption = "Stop it";
    ControlOf(item).testValue = 2.5;
    ControlOf(item).SetIndex(4);

    host.editTypeAnswer = {{kDisplay, kActualPosition}};
    // Test mode is on before the type edit, and the record is cleared so only the edit's notices
    // are counted.
    doc.SetTestMode(true);
    view.record.testModes.clear();
    ASSERT_TRUE(doc.EditItemType(item));
    EXPECT_EQ(ControlOf(item).GetKind(), kDisplay);
    EXPECT_EQ(ControlOf(item).GetIndex(), 4) << "the memento carried the index";
    EXPECT_EQ(view.record.testModes, std::vector<bool>{true}) << "the new control's window learns of the test";
    // Changed after the edit, so the redo below must bring back this 7.5 and not the value the new
    // control had when made.
    ControlOf(item).testValue = 7.5;

    view.record.testModes.clear();
    ASSERT_TRUE(doc.Undo());
    ASSERT_EQ(doc.GetItems().size(), 1u);
    // The same item object stays at index 0; only its control is different.
    EXPECT_EQ(&item, doc.GetItems()[0].get()) << "the item stays; its control is replaced";
    EXPECT_EQ(ControlOf(item).GetKind(), kButton);
    EXPECT_EQ(ControlOf(item).GetDynamicTypeId(), kAbort);
    EXPECT_EQ(ControlOf(item).caption, "Stop it");
    EXPECT_EQ(ControlOf(item).testValue, 2.5);
    EXPECT_NE(ControlOf(item).GetWindow(), nullptr);
    EXPECT_TRUE(ControlOf(item).IsDesignMode());
    EXPECT_EQ(view.record.testModes, std::vector<bool>{true});

    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(ControlOf(item).GetKind(), kDisplay);
    EXPECT_EQ(ControlOf(item).GetDynamicTypeId(), kActualPosition);
    EXPECT_EQ(ControlOf(item).testValue, 7.5);
    EXPECT_NE(ControlOf(item).GetWindow(), nullptr);
}

TEST_F(TypeEditTest, AnUnchangedOrCancelledTypeLeavesNoStep)
{
    host.editTypeAnswer = {{kButton, kAbort}};
    ASSERT_TRUE(doc.AddItemUndoable(kWidgetDynamic, {100, 100, 180, 130}));
    NWidget& item = *doc.GetItems().at(0);
    ASSERT_EQ(doc.GetHistory().UndoCount(), 1u);
    // First an answer equal to the current type, then no answer at all, standing for a cancel.
    for (auto answer : {std::optional<std::pair<int, int>>{{kButton, kAbort}}, std::optional<std::pair<int, int>>{}}) {
        host.editTypeAnswer = answer;
        EXPECT_FALSE(doc.EditItemType(item));
        // The one step left is the add.
        EXPECT_EQ(doc.GetHistory().UndoCount(), 1u);
    }
}

}  // namespace
}  // namespace ZEL
