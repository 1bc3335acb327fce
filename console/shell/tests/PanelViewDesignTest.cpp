// The panel view in design mode with the mouse and the keys: selecting with its marks on the screen, moving,
// copying and resizing by dragging, the rubber band, the context menus, deleting and nudging, placing items
// with the tools, and the panel's keys.

#include "PanelViewTestPanel.h"

#include "PControlTracker.h"
#include "PEditTypeDlg.h"
#include "PanelAccelerators.h"
#include "WidgetType.h"
#include "WxTestFixture.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/timer.h>

#include <algorithm>
#include <set>
#include <vector>

namespace ZEL::test {
namespace {

// Each test gets a fresh PanelViewTestPanel holding a five-item panel already in design mode,
// drives it with simulated clicks, drags, keys and commands, and reads the results back from the
// document, the view's selection and the view's marks.
class PanelViewDesignTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        // The panel runs on the fixture's event loop, which the tests pump so that queued mouse
        // events and repaints arrive before anything is checked.
        panel = std::make_unique<PanelViewTestPanel>(*loop);
        ASSERT_TRUE(panel->opened);
        // The tests index items 0 to 4 and count additions from five, so a sample with another
        // item count stops here rather than failing confusingly later.
        ASSERT_EQ(panel->document.GetItems().size(), 5u);
        // Selecting, dragging and placing items only work in design mode; the last test checks
        // that leaving it turns them off.
        panel->EnterDesignMode();
        ASSERT_TRUE(panel->view->IsDesignMode());
    }
    void TearDown() override
    {
        // The panel and its windows go before the base TearDown, while the fixture's loop still
        // exists.
        panel.reset();
        WxTestFixture::TearDown();
    }

    NWidget& Item(int index) { return panel->Item(index); }
    // Device coordinates, because clicks are window pixels; once the view scrolls they differ from
    // the item's panel rect, as the scrolled test shows.
    wxPoint CentreOfItem(int index) { return CentreOf(Item(index).GetDeviceRect()); }
    PWidgetSelection& Selection() { return panel->view->GetSelection(); }

    // The selected items by their index in the panel, primary first.
    std::vector<int> Selected()
    {
        std::vector<int> indexes;
        // Each selected widget is matched back to its index by pointer, in the selection's own
        // order, so the primary stays first; a widget not in the document adds no index.
        for (NWidget* selected : Selection().GetItems())
            for (std::size_t i = 0; i < panel->document.GetItems().size(); ++i)
                if (panel->document.GetItems()[i].get() == selected)
                    indexes.push_back(static_cast<int>(i));
        return indexes;
    }

    // Pixels of the hatched selection mark just left of the item's device rect; zero means no mark
    // is drawn there.
    int HatchPixelsAround(int index) { return panel->MarkPixelsLeftOf(Item(index).GetDeviceRect()); }

    std::unique_ptr<PanelViewTestPanel> panel;
};

TEST_F(PanelViewDesignTest, AClickSelectsTheItemAndItsHatchedBorderShows)
{
    EXPECT_EQ(HatchPixelsAround(1), 0) << "nothing is marked before the click";
    panel->Click(CentreOfItem(1));
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_TRUE(Item(1).IsPrimarySelection());
    // The mark only appears after a repaint, so the loop is pumped until it does.
    EXPECT_TRUE(loop->PumpUntil([&] { return HatchPixelsAround(1) > 0; }));

    // (460, 300) is the point the tests use for empty panel area, clear of every item.
    panel->Click({460, 300});
    EXPECT_TRUE(Selected().empty()) << "a click on empty panel area clears the selection";
    EXPECT_TRUE(loop->PumpUntil([&] { return HatchPixelsAround(1) == 0; }));
}

TEST_F(PanelViewDesignTest, ShiftClicksAddAndRemoveAndTheNextItemBecomesPrimary)
{
    panel->Click(CentreOfItem(0));
    panel->Click(CentreOfItem(1), PanelViewTestPanel::kShift);
    panel->Click(CentreOfItem(2), PanelViewTestPanel::kShift);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));

    // Shift-clicking the primary drops it, and the next item in selection order, item 1, becomes
    // primary.
    panel->Click(CentreOfItem(0), PanelViewTestPanel::kShift);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Item(1).IsPrimarySelection());
    EXPECT_FALSE(Item(0).IsSelected());
}

TEST_F(PanelViewDesignTest, KeepSelectionKeepsItOnEmptyAreaAndAClickTogglesAnItem)
{
    panel->Click(CentreOfItem(0));
    // With keep selection on, a plain click toggles an item in or out instead of replacing the
    // selection.
    panel->Command(ID_KEEP_SELECTION);
    panel->Click(CentreOfItem(1));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1})) << "a click adds to a kept selection";
    panel->Click({460, 300});
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    panel->Click(CentreOfItem(0));
    EXPECT_EQ(Selected(), std::vector<int>{1}) << "a click on a selected item removes it";
}

TEST_F(PanelViewDesignTest, ADragMovesTheSelectionAndAShakyClickDoesNot)
{
    struct Case {
        wxPoint distance;
        NPoint moved;
    };
    // A 10,10 drag moves the item by 10,10; a 2,2 drag counts as a shaky click and moves nothing;
    // in -12,2 the drag counts, so even the small vertical 2 is applied in full.
    const Case cases[] = {{{10, 10}, {10, 10}}, {{2, 2}, {0, 0}}, {{-12, 2}, {-12, 2}}};
    for (const Case& c : cases) {
        // Each case starts from where the previous one left the item, so the expected rect is
        // relative to this reading.
        const NRect before = Item(1).GetRect();
        const wxPoint from = CentreOfItem(1);
        panel->Drag(from, from + c.distance);
        EXPECT_EQ(Item(1).GetRect(), before.Offset(c.moved.x, c.moved.y)) << c.distance.x << "," << c.distance.y;
        EXPECT_EQ(Selected(), std::vector<int>{1});
        EXPECT_FALSE(panel->view->GetMarks().dragOutline.has_value()) << "the outline goes with the drag";
        EXPECT_FALSE(panel->view->HasCapture());
    }
    // Modified because the first and third cases moved the item.
    EXPECT_TRUE(panel->document.IsModified());
}

TEST_F(PanelViewDesignTest, DraggingOneOfTwoSelectedItemsMovesBoth)
{
    panel->Click(CentreOfItem(0));
    panel->Click(CentreOfItem(2), PanelViewTestPanel::kShift);
    const NRect first = Item(0).GetRect();
    const NRect third = Item(2).GetRect();
    const wxPoint from = CentreOfItem(2);
    panel->Drag(from, from + wxPoint(0, 20));
    EXPECT_EQ(Item(0).GetRect(), first.Offset(0, 20));
    EXPECT_EQ(Item(2).GetRect(), third.Offset(0, 20));
    // Item 1 keeps the rect it has in the sample.
    EXPECT_EQ(Item(1).GetRect(), (NRect{140, 20, 220, 50})) << "an item not selected stays";
}

TEST_F(PanelViewDesignTest, ACtrlDragLeavesTheItemAndAddsADuplicateWithANewId)
{
    const NRect before = Item(1).GetRect();
    const int id = Item(1).GetId();
    const wxPoint from = CentreOfItem(1);
    // The copy is appended after the five originals, so it becomes item 5 while item 1 stays in
    // place.
    panel->Drag(from, from + wxPoint(0, 40), PanelViewTestPanel::kCtrl);
    ASSERT_EQ(panel->document.GetItems().size(), 6u);
    EXPECT_EQ(Item(1).GetRect(), before);
    const NWidget& copy = Item(5);
    EXPECT_EQ(copy.GetRect(), before.Offset(0, 40));
    EXPECT_EQ(copy.GetType(), Item(1).GetType());
    std::set<int> ids;
    for (const auto& item : panel->document.GetItems())
        ids.insert(item->GetId());
    EXPECT_EQ(ids.size(), 6u) << "every item keeps an id of its own";
    EXPECT_NE(copy.GetId(), id);
}

TEST_F(PanelViewDesignTest, EscapeCancelsADrag)
{
    const NRect before = Item(1).GetRect();
    const wxPoint from = CentreOfItem(1);
    // The events are queued, not sent, so the escape key lands between the motion and the release
    // as in a real drag; Settle then delivers them in order.
    panel->Queue(wxEVT_LEFT_DOWN, from);
    panel->Queue(wxEVT_MOTION, from + wxPoint(30, 30));
    // Heap-allocated because wxQueueEvent takes ownership of the event.
    auto* escape = new wxKeyEvent(wxEVT_KEY_DOWN);
    escape->m_keyCode = WXK_ESCAPE;
    wxQueueEvent(panel->view->GetEventHandler(), escape);
    panel->Queue(wxEVT_LEFT_UP, from + wxPoint(30, 30));
    panel->Settle();
    EXPECT_EQ(Item(1).GetRect(), before);
}

TEST_F(PanelViewDesignTest, AHandleResizesTheOneSelectedItemButNotOneOfTwo)
{
    panel->Click(CentreOfItem(1));
    const NRect before = Item(1).GetRect();
    // The handle sits 4 pixels beyond the item's bottom-right corner.
    const wxPoint bottomRight(before.right + 4, before.bottom + 4);  // the handle outside the corner

    panel->Click(CentreOfItem(2), PanelViewTestPanel::kShift);
    // With two items selected the press at the handle point does not resize, so item 1 keeps its
    // size.
    panel->Drag(bottomRight, bottomRight + wxPoint(20, 10));
    EXPECT_EQ(Item(1).GetRect(), before) << "two selected: no resizing";
    EXPECT_EQ(Item(2).GetRect(), (NRect{260, 20, 340, 50}));

    // A plain click makes item 1 the only selection again, which is what brings its handles back.
    panel->Click(CentreOfItem(1));
    ASSERT_EQ(Selected(), std::vector<int>{1});
    panel->Drag(bottomRight, bottomRight + wxPoint(20, 10));
    // Dragging the bottom-right handle by 20,10 moves only the right and bottom edges; left and
    // top stay.
    EXPECT_EQ(Item(1).GetRect(), (NRect{before.left, before.top, before.right + 20, before.bottom + 10}));
}

TEST_F(PanelViewDesignTest, ARubberBandDrawnEitherWaySelectsTheItemsWhollyInside)
{
    // Around the first two labels and across the box, which is not wholly inside.
    const wxPoint corners[][2] = {{{10, 10}, {230, 120}}, {{230, 120}, {10, 10}}, {{230, 10}, {10, 120}}};
    // The same rectangle is drawn from top-left, from bottom-right and from top-right, so the band
    // must select the same items whichever corner it starts at.
    for (const auto& corner : corners) {
        // The selection is cleared first so that the result comes only from the band.
        panel->Click({460, 300});
        panel->Drag(corner[0], corner[1]);
        EXPECT_EQ(Selected(), (std::vector<int>{0, 1})) << corner[0].x << "," << corner[0].y;
        EXPECT_FALSE(panel->view->GetMarks().rubberBand.has_value());
    }
}

TEST_F(PanelViewDesignTest, ARightClickOnAnUnselectedItemSelectsItAloneWithAlignGreyed)
{
    wxMenu* shown = nullptr;
    bool alignEnabled = true;
    wxString firstEntry;
    // The presenter stands in for showing the popup; it reads the first label and whether Align is
    // enabled while the menu still exists, and the pointer is only tested for null afterwards.
    panel->view->SetMenuPresenter([&](wxMenu& menu, const wxPoint&) {
        shown = &menu;
        firstEntry = menu.FindItemByPosition(0)->GetItemLabel();
        const int align = menu.FindItem("&Align");
        alignEnabled = align != wxNOT_FOUND && menu.IsEnabled(align);
    });
    panel->Click(CentreOfItem(0));
    panel->Click(CentreOfItem(1), PanelViewTestPanel::kShift);
    panel->Click(CentreOfItem(2), PanelViewTestPanel::kShift);
    ASSERT_EQ(Selected().size(), 3u);

    const auto rightClick = [&](wxPoint at) {
        shown = nullptr;
        // The context-menu event carries screen coordinates, hence the conversion from the client
        // point.
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU, panel->view->GetId(), panel->view->ClientToScreen(at));
        event.SetEventObject(panel->view);
        panel->view->ProcessWindowEvent(event);
    };
    // Item 4 lies inside the box (item 3's area), and the hit test takes the label.
    rightClick(CentreOfItem(4));
    EXPECT_TRUE(shown != nullptr);
    EXPECT_EQ(firstEntry, "Edit &Properties...");
    EXPECT_FALSE(alignEnabled);
    EXPECT_EQ(Selected(), std::vector<int>{4}) << "the label inside the box, not the box";

    // Shift-clicking item 0 adds it after 4, so 4 stays primary; right-clicking an already
    // selected item keeps the whole selection.
    panel->Click(CentreOfItem(0), PanelViewTestPanel::kShift);
    rightClick(CentreOfItem(0));
    EXPECT_TRUE(alignEnabled) << "two selected, the item clicked among them";
    EXPECT_EQ(Selected(), (std::vector<int>{4, 0}));

    rightClick({460, 300});
    EXPECT_EQ(firstEntry, "&Save") << "the panel's menu on empty area";
    EXPECT_TRUE(Selected().empty());
}

TEST_F(PanelViewDesignTest, DeleteRemovesTheSelectionAndTheArrowsNudgeIt)
{
    panel->Click(CentreOfItem(1));
    const NRect before = Item(1).GetRect();
    const struct {
        int command;
        NPoint step;
    } nudges[] = {{ID_STEP_RIGHT, {1, 0}}, {ID_STEP_DOWN, {1, 1}}, {ID_STEP_LEFT, {0, 1}}, {ID_STEP_UP, {0, 0}},
                  {ID_STEP_UP, {0, -1}}};
    for (const auto& nudge : nudges) {
        panel->Command(nudge.command);
        EXPECT_EQ(Item(1).GetRect(), before.Offset(nudge.step.x, nudge.step.y)) << nudge.command;
    }

    const int id = Item(1).GetId();
    panel->Command(ID_EDIT_DELETE_ITEM);
    EXPECT_EQ(panel->document.GetItems().size(), 4u);
    EXPECT_EQ(panel->document.FindItemById(id), nullptr);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(PanelViewDesignTest, ThePanelKeysGiveTheirCommands)
{
    // Only the accelerator table is checked here, not how the view handles the commands.
    const wxAcceleratorTable keys = CreatePanelAccelerators();
    const struct {
        int key;
        int modifiers;
        int command;
    } cases[] = {{WXK_DELETE, 0, ID_EDIT_DELETE_ITEM}, {WXK_UP, 0, ID_STEP_UP},       {WXK_DOWN, 0, ID_STEP_DOWN},
                 {WXK_LEFT, 0, ID_STEP_LEFT},          {WXK_RIGHT, 0, ID_STEP_RIGHT}, {WXK_ESCAPE, 0, ID_PANEL_ESCAPE},
                 {WXK_RETURN, wxMOD_ALT, ID_EDIT_PROPERTIES}};
    for (const auto& c : cases) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = c.key;
        // Only Alt is ever set; every other modifier stays off.
        event.SetAltDown((c.modifiers & wxMOD_ALT) != 0);
        EXPECT_EQ(keys.GetCommand(event), c.command) << c.key;
    }
}

TEST_F(PanelViewDesignTest, TheTextToolPlacesTextAndGivesTheSelectToolBackUnlessLocked)
{
    panel->Command(ID_TOOL_TEXT);
    ASSERT_EQ(panel->view->GetToolNumber(), NPanelView::kTextTool);
    panel->Click({400, 300});
    ASSERT_EQ(panel->document.GetItems().size(), 6u);
    EXPECT_EQ(Item(5).GetType(), kWidgetStaticText);
    // The new item's rect is in panel units and is centred on the click point.
    EXPECT_EQ(CentreOf(Item(5).GetRect()), wxPoint(400, 300)) << "a click centres the new item";
    EXPECT_EQ(panel->view->GetToolNumber(), NPanelView::kSelectTool);

    panel->Command(ID_LOCK_TOOL_ON);
    panel->Command(ID_TOOL_TEXT);
    // With the tool locked, a drag gives exactly the dragged rectangle.
    panel->Drag({300, 250}, {420, 290});
    ASSERT_EQ(panel->document.GetItems().size(), 7u);
    EXPECT_EQ(Item(6).GetRect(), (NRect{300, 250, 420, 290}));
    EXPECT_EQ(panel->view->GetToolNumber(), NPanelView::kTextTool) << "lock-tool keeps the tool";
}

TEST_F(PanelViewDesignTest, EachPlacingToolPlacesItsTypeOfItem)
{
    const struct {
        int command;
        int tool;
        int type;
    } tools[] = {{ID_TOOL_TEXT, NPanelView::kTextTool, kWidgetStaticText},
                 {ID_TOOL_BOX, NPanelView::kBoxTool, kWidgetStaticBox},
                 {ID_TOOL_PICTURE, NPanelView::kPictureTool, kWidgetStaticBitmap},
                 {ID_TOOL_OK_BUTTON, NPanelView::kOkTool, kWidgetOkButton},
                 {ID_TOOL_CANCEL_BUTTON, NPanelView::kCancelTool, kWidgetCancelButton}};
    for (const auto& tool : tools) {
        // Without the lock each placement returns to the select tool, so every case picks its tool
        // again.
        panel->Command(tool.command);
        EXPECT_EQ(panel->view->GetToolNumber(), tool.tool);
        const std::size_t before = panel->document.GetItems().size();
        panel->Drag({360, 240}, {440, 300});
        ASSERT_EQ(panel->document.GetItems().size(), before + 1) << tool.type;
        EXPECT_EQ(panel->document.GetItems().back()->GetType(), tool.type);
        EXPECT_EQ(panel->view->GetToolNumber(), NPanelView::kSelectTool);
    }
}

TEST_F(PanelViewDesignTest, ClosingThePanelDuringADragCancelsTheDragAndKeepsThePanel)
{
    const NRect before = Item(1).GetRect();
    const wxPoint from = CentreOfItem(1);
    // The close is asked while the drag runs, before the view sees the move.
    bool closeAsked = false;
    // Skip lets the view still handle this motion after the close is asked; closeAsked makes sure
    // the close is asked only on the first motion.
    panel->view->Bind(wxEVT_MOTION, [&](wxMouseEvent& event) {
        event.Skip();
        if (!closeAsked && panel->frame) {
            closeAsked = true;
            panel->frame->Close();
        }
    });
    panel->Drag(from, from + wxPoint(30, 30));
    EXPECT_TRUE(closeAsked);
    // The frame survives: the close request during the drag is refused and the drag is cancelled.
    ASSERT_TRUE(panel->frame);
    EXPECT_EQ(Item(1).GetRect(), before);
    EXPECT_FALSE(panel->view->HasCapture());
}

TEST_F(PanelViewDesignTest, TheDynamicToolOpensEditTypeAroundTheNewItemAndACancelAddsNothing)
{
    panel->Command(ID_TOOL_DYNAMIC);
    bool dialogSeen = false;
    bool focusShown = false;
    // ShowModal blocks the click until the dialog ends, so a timer firing every 20 ms inside the
    // modal loop finds the first modal PEditTypeDlg, records whether the focus rectangle shows at
    // that moment, and cancels it.
    wxTimer cancel;
    cancel.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<PEditTypeDlg*>(window);
            if (dialog && dialog->IsModal() && !dialogSeen) {
                dialogSeen = true;
                focusShown = panel->view->GetMarks().focusRect.has_value();
                dialog->EndModal(wxID_CANCEL);
            }
        }
    });
    cancel.Start(20);
    panel->Click({400, 300});
    EXPECT_TRUE(loop->PumpUntil([&] { return dialogSeen; }));
    panel->Settle();
    cancel.Stop();
    EXPECT_TRUE(focusShown) << "the focus rectangle marks where the item goes";
    // After the cancel the focus rectangle is cleared and the item count is still the sample's
    // five.
    EXPECT_FALSE(panel->view->GetMarks().focusRect.has_value());
    EXPECT_EQ(panel->document.GetItems().size(), 5u);
}

TEST_F(PanelViewDesignTest, TheSetObjectToolMakesTheItemUnderTheReleasePrimary)
{
    panel->Click(CentreOfItem(0));
    panel->Click(CentreOfItem(1), PanelViewTestPanel::kShift);
    panel->Command(ID_LOCK_TOOL_ON);
    panel->Command(ID_SET_ALIGNMENT_OBJECT);
    // With the lock on, the set-object tool makes the item under the release primary, moving item
    // 1 ahead of item 0.
    panel->Click(CentreOfItem(1));
    EXPECT_EQ(Selected(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(Item(1).IsPrimarySelection());
    EXPECT_FALSE(Item(0).IsPrimarySelection());
}

TEST_F(PanelViewDesignTest, AScrolledPanelTakesTheMouseInPanelUnitsAndDrawsItsBoxesAndLabelsWhereTheyAre)
{
    // A 260x130 client area is smaller than the panel, which lets the view scroll.
    panel->frame->SetClientSize(260, 130);
    ASSERT_TRUE(loop->PumpUntil([&] { return panel->view->GetClientSize().y <= 130; }));
    panel->view->Scroll(0, 5);
    // Scrolling five steps moves the origin to 50 panel units, so a device y of 0 is panel y 50.
    ASSERT_EQ(panel->view->DeviceToLogical({0, 0}), (NPoint{0, 50}));
    const auto labelAt = [&](const NRect& rect) {
        const std::vector<NRect> labels = panel->view->GetWindowHost().GetLabelRects();
        return std::find(labels.begin(), labels.end(), rect) != labels.end();
    };
    // "Four" stands at 140 to 170 on the panel; minus 50 gives 90 to 120 on the window.
    EXPECT_TRUE(labelAt({40, 90, 120, 120})) << "\"Four\" went up with the scroll";

    // The box spans (20, 100) to (340, 220) on the panel: its left edge now runs down from about 57 to 169;
    // drawn where it stood before the scroll, it would start at 107.
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    panel->view->RepaintAll();
    // The pixel at (20, 80) lies on the scrolled box's left edge; a colour other than the button
    // face shows the edge is drawn where it now is.
    EXPECT_TRUE(loop->PumpUntil([&] {
        const wxImage screen = panel->Grab();
        return wxColour(screen.GetRed(20, 80), screen.GetGreen(20, 80), screen.GetBlue(20, 80)) != face;
    }));

    // Device (80, 105) plus the 50 of scroll is panel (80, 155), inside "Four".
    panel->Click({80, 105});  // "Four", at (40, 140) to (120, 170) on the panel
    EXPECT_EQ(Selected(), std::vector<int>{4});
    panel->Drag({80, 105}, {90, 115});
    // A 10,10 drag moves "Four" from (40, 140) to (50, 150) on the panel, which is (50, 100) on
    // the window after taking off the 50 of scroll.
    EXPECT_EQ(Item(4).GetRect(), (NRect{50, 150, 130, 180}));
    EXPECT_EQ(Item(4).GetDeviceRect(), (NRect{50, 100, 130, 130}));
    EXPECT_TRUE(labelAt({50, 100, 130, 130})) << "its label went with it";
}

TEST_F(PanelViewDesignTest, LeavingDesignModeClearsTheSelectionAndKeepSelection)
{
    panel->Click(CentreOfItem(0));
    panel->Command(ID_KEEP_SELECTION);
    // Run mode is set on the document, and the view follows by leaving design mode.
    panel->document.SetRunMode(true);
    EXPECT_FALSE(panel->view->IsDesignMode());
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(panel->view->IsKeepSelection());

    panel->Click(CentreOfItem(1));
    EXPECT_TRUE(Selected().empty()) << "outside design mode a click selects nothing";
}

}  // namespace
}  // namespace ZEL::test
