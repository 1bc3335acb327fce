/*
 * Tests of NWidget's geometry and editing through PlainItem, whose window only records the last
 * rectangle it gets, against FakeItemHost, which supplies the scroll origin, records invalidated
 * rectangles and cursors, and scripts mouse drags. Each item keeps a current rectangle and a
 * design rectangle: scaling recomputes the current one from the design, design mode decides
 * whether changes reach the design, and saving makes the current rectangle the design. Ids come
 * from a shared counter reset before each test. The checks cover fitting, alignment, hit testing,
 * selection, tracking, loading and saving.
 */
#include "NIniFile.h"
#include "NPropertyPage.h"
#include "NStaticText.h"
#include "NWidget.h"

#include "FakeItemHost.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace ZEL {
namespace {

using test::DragStep;
using test::FakeItemHost;

// An item with nothing of its own and a window that only counts moves.
class PlainItem : public NWidget {
public:
    // minimum defaults to 40 by 20, the size the fitting cases below grow items to.
    PlainItem(IItemHost* host, const NRect& rect, NSize minimum = {40, 20}) : NWidget(host, rect, minimum) {}
    PlainItem(IItemHost* host, const NIniFile& store, NSize minimum) : NWidget(host, store, minimum) {}
    // Copies the item with its id, which the id test relies on.
    std::unique_ptr<NWidget> Clone() const override { return std::make_unique<PlainItem>(*this); }
    int GetType() const override { return 999; }
    bool EditProperties() override { return false; }
    // Both window calls only record the rectangle, so tests can check what reached the window.
    void CreateItemWindow(const NRect& rect) override { windowRect = rect; }
    void MoveItemWindow(const NRect& rect) override { windowRect = rect; }

    NRect windowRect;
};

class NWidgetTest : public ::testing::Test {
protected:
    // Resetting the shared id counter before each test makes the first item get id 1.
    void SetUp() override { NWidget::ResetUniqueIdCounterForTests(); }

    // An item at the rectangle as it stands (not fitted), out of design mode.
    PlainItem Placed(const NRect& rect)
    {
        // Built at 100 by 100, which already meets the minimum, then moved with SetRect(rect,
        // false) so rect is taken as given rather than fitted; leaving design mode keeps later
        // changes out of the design rectangle.
        PlainItem item(&host, NRect{0, 0, 100, 100});
        item.SetRect(rect, false);
        item.SetDesignMode(false);
        return item;
    }

    FakeItemHost host;
};

TEST_F(NWidgetTest, UniqueIdsCountFromOneAndCopiesKeepTheirs)
{
    PlainItem first(&host, NRect{0, 0, 50, 50});
    PlainItem second(&host, NRect{0, 0, 50, 50});
    EXPECT_EQ(first.GetId(), 1);
    EXPECT_EQ(second.GetId(), 2);
    auto copy = first.Clone();
    // Clone keeps id 1, while CloneWithNewId draws the next id, 3, and keeps the rectangle.
    EXPECT_EQ(copy->GetId(), 1);
    auto renumbered = first.CloneWithNewId();
    EXPECT_EQ(renumbered->GetId(), 3);
    EXPECT_EQ(renumbered->GetRect(), first.GetRect());
    first.SetId(17);
    EXPECT_EQ(first.GetId(), 17);
}

TEST_F(NWidgetTest, ANewItemIsFittedToItsMinimumAndTheScreen)
{
    struct Case {
        NRect given;
        NRect placed;
    };
    const Case cases[] = {
        {{100, 100, 100, 100}, {80, 90, 120, 110}},    // a click: centred on it
        {{100, 100, 104, 103}, {82, 91, 122, 111}},    // still a click
        {{100, 100, 105, 100}, {100, 100, 140, 120}},  // a drag, too small: grown from its top-left
        {{-20, 10, 100, 50}, {0, 10, 40, 50}},         // left of the panel
        {{10, -5, 100, 50}, {10, 0, 100, 20}},
        {{150, 60, 50, 10}, {50, 10, 150, 60}},        // dragged up and left
        {{1000, 10, 1100, 60}, {984, 10, 1024, 60}},   // beyond the screen
        {{10, 700, 100, 800}, {10, 748, 100, 768}},
    };
    // With a 40 by 20 minimum, a click (here up to 4 by 3) centres the item on it:
    // {100,100,104,103} has centre (102,101), giving {82,91,122,111}. A width of 5 is already a
    // drag, grown from its top-left. An edge below zero goes to 0 with that side at the minimum,
    // and a reversed drag is normalised. The host's screen, 1024 by 768 going by these cases,
    // pulls an item back to the minimum with its far edge on the screen's, so {1000,10,1100,60}
    // becomes {984,10,1024,60}.
    for (const Case& c : cases) {
        PlainItem item(&host, c.given);
        EXPECT_EQ(item.GetRect(), c.placed) << c.given.left << "," << c.given.top;
        EXPECT_EQ(item.GetDesignRect(), c.placed);
        EXPECT_TRUE(item.IsDesignMode());
    }
}

TEST_F(NWidgetTest, TheDesignRectangleFollowsOnlyInDesignMode)
{
    PlainItem item(&host, NRect{0, 0, 25, 11}, {10, 10});
    // In design mode SetRect also updates the design rectangle.
    item.SetRect({10, 10, 60, 40});
    EXPECT_EQ(item.GetDesignRect(), (NRect{10, 10, 60, 40}));
    item.SetDesignMode(false);
    // Out of design mode the rectangle changes but the design stays, so Scale(1.0) restores
    // {10,10,60,40}.
    item.SetRect({0, 0, 5, 5}, false);
    EXPECT_EQ(item.GetDesignRect(), (NRect{10, 10, 60, 40}));
    item.Scale(1.0, false);
    EXPECT_EQ(item.GetRect(), (NRect{10, 10, 60, 40}));
}

TEST_F(NWidgetTest, ScalingRoundsEachDesignCoordinateHalfUp)
{
    struct Case {
        NRect design;
        double factor;
        NRect scaled;
    };
    const Case cases[] = {
        {{0, 0, 25, 11}, 0.5, {0, 0, 13, 6}},
        {{10, 20, 30, 40}, 1.5, {15, 30, 45, 60}},
        {{-3, -5, 7, 9}, 1.0, {-2, -4, 7, 9}},  // truncated toward zero after adding one half
        {{2147483647, 0, 2147483647, 1}, 4.0, {2147483647, 0, 2147483647, 4}},
    };
    // Each design coordinate is multiplied, a half added and the result truncated: 25 × 0.5 + 0.5
    // = 13 and -3 + 0.5 = -2.5 gives -2. A product beyond the int range stays at 2147483647, and
    // scaling leaves the design rectangle as it was.
    for (const Case& c : cases) {
        PlainItem item(&host, NRect{0, 0, 100, 100}, {1, 1});
        item.SetRect(c.design, false);
        item.SetDesignMode(false);
        item.Scale(c.factor, false);
        EXPECT_EQ(item.GetRect(), c.scaled) << c.factor;
        EXPECT_EQ(item.GetDesignRect(), c.design);
    }
}

TEST_F(NWidgetTest, AlignmentKeepsTheSizeAndSkipsTheReferenceItself)
{
    const NRect mine{10, 20, 50, 40};  // 40 × 20
    // The reference is 61 by 31; centring uses integer halves, (100 + 161) / 2 = 130 less 20 gives
    // left 110, (200 + 231) / 2 = 215 less 10 gives top 205.
    const NRect reference{100, 200, 161, 231};
    struct Case {
        const char* name;
        std::function<void(NWidget&, const NWidget&)> align;
        NRect result;
    };
    const Case cases[] = {
        {"left", [](NWidget& w, const NWidget& r) { w.AlignLeftTo(r); }, {100, 20, 140, 40}},
        {"right", [](NWidget& w, const NWidget& r) { w.AlignRightTo(r); }, {121, 20, 161, 40}},
        {"top", [](NWidget& w, const NWidget& r) { w.AlignTopTo(r); }, {10, 200, 50, 220}},
        {"bottom", [](NWidget& w, const NWidget& r) { w.AlignBottomTo(r); }, {10, 211, 50, 231}},
        {"centre h", [](NWidget& w, const NWidget& r) { w.CentreHorizontallyOn(r); }, {110, 20, 150, 40}},
        {"centre v", [](NWidget& w, const NWidget& r) { w.CentreVerticallyOn(r); }, {10, 205, 50, 225}},
        {"width", [](NWidget& w, const NWidget& r) { w.MakeSameWidth(r); }, {10, 20, 71, 40}},
        {"height", [](NWidget& w, const NWidget& r) { w.MakeSameHeight(r); }, {10, 20, 50, 51}},
        {"size", [](NWidget& w, const NWidget& r) { w.MakeSameSize(r); }, {10, 20, 71, 51}},
        {"place h 0", [](NWidget& w, const NWidget& r) { w.PlaceHorizontally(10, r, 0); }, {171, 20, 211, 40}},
        {"place h 2", [](NWidget& w, const NWidget& r) { w.PlaceHorizontally(10, r, 2); }, {110, 20, 150, 40}},
        {"place h 1", [](NWidget& w, const NWidget& r) { w.PlaceHorizontally(-5, r, 1); }, {105, 20, 145, 40}},
        {"place v 0", [](NWidget& w, const NWidget& r) { w.PlaceVertically(4, r, 0); }, {10, 235, 50, 255}},
        {"place v 2", [](NWidget& w, const NWidget& r) { w.PlaceVertically(4, r, 2); }, {10, 204, 50, 224}},
        {"place v 7", [](NWidget& w, const NWidget& r) { w.PlaceVertically(0, r, 7); }, {10, 205, 50, 225}},
    };
    // Mode 0 places the item the gap beyond the reference's right or bottom edge (161 + 10 = 171,
    // 231 + 4 = 235); mode 2 puts it the gap past the left or top edge (100 + 10, 200 + 4); mode 7
    // with gap 0 lands where vertical centring does.
    for (const Case& c : cases) {
        PlainItem item = Placed(mine);
        PlainItem ref = Placed(reference);
        c.align(item, ref);
        EXPECT_EQ(item.GetRect(), c.result) << c.name;
        EXPECT_EQ(item.windowRect, c.result) << c.name << ": the window follows";
        if (std::string(c.name).starts_with("place"))
            continue;
        // Aligning or sizing an item against itself must leave it unchanged; placing cases are
        // skipped because placing against itself still moves the item.
        c.align(item, item);
        EXPECT_EQ(item.GetRect(), c.result) << c.name << " to itself";
    }
}

TEST_F(NWidgetTest, PlacingIsNotSkippedForTheItemItself)
{
    PlainItem item = Placed({10, 20, 50, 40});
    // Mode 0 against itself moves the left edge 10 past its own right edge: 50 + 10 = 60, keeping
    // the width of 40.
    item.PlaceHorizontally(10, item, 0);
    EXPECT_EQ(item.GetRect(), (NRect{60, 20, 100, 40}));
}

TEST_F(NWidgetTest, GapsAndCentreDistances)
{
    struct Case {
        NRect mine;
        NRect other;
        int gap;
        int centreDistance;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {15, 0, 25, 10}, 5, 15},   // apart, other to the right
        {{15, 0, 25, 10}, {0, 0, 10, 10}, 5, 15},   // apart, other to the left
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 20, 10},  // touching counts as overlapping
        {{0, 0, 10, 10}, {6, 0, 16, 10}, 16, 6},    // overlapping, other further right
        {{6, 0, 16, 10}, {0, 0, 10, 10}, 16, 6},
        {{0, 0, 30, 10}, {10, 0, 20, 10}, 20, 0},   // one holds the other
    };
    // Apart, the gap is the space between facing edges, 15 - 10 = 5; touching or overlapping gives
    // a larger figure, 20 for {0,0,10,10} against {10,0,20,10}. Centre distance runs between
    // integer centres, 5 and 20 giving 15.
    for (const Case& c : cases) {
        PlainItem a = Placed(c.mine);
        PlainItem b = Placed(c.other);
        EXPECT_EQ(a.HorizontalGap(b), c.gap) << c.mine.left << " to " << c.other.left;
        EXPECT_EQ(a.HorizontalCentreDistance(b), c.centreDistance);
        // Swapping x and y in both rectangles turns each horizontal case into a vertical one with
        // the same expected figures.
        PlainItem ta = Placed({c.mine.top, c.mine.left, c.mine.bottom, c.mine.right});
        PlainItem tb = Placed({c.other.top, c.other.left, c.other.bottom, c.other.right});
        EXPECT_EQ(ta.VerticalGap(tb), c.gap);
        EXPECT_EQ(ta.VerticalCentreDistance(tb), c.centreDistance);
    }
    PlainItem a = Placed({0, 0, 10, 10});
    PlainItem b = Placed({5, -5, 10, 10});
    // b's left 5 lies right of a's left 0, but b's top -5 lies above a's top 0.
    EXPECT_TRUE(a.IsLeftOf(b));
    EXPECT_FALSE(a.IsAbove(b));
}

TEST_F(NWidgetTest, BoundsGrowByTheRectangleOrTheTracker)
{
    PlainItem item = Placed({10, 10, 50, 30});
    NRect bounds;
    // A default-constructed bounds is replaced by the item's rectangle.
    item.AddToBounds(bounds, false);
    EXPECT_EQ(bounds, (NRect{10, 10, 50, 30}));
    NRect withHandles{100, 0, 120, 5};
    // With the tracker the item counts 8 units larger on each side, so 10 - 8 = 2 and 30 + 8 = 38
    // widen the bounds.
    item.AddToBounds(withHandles, true);
    EXPECT_EQ(withHandles, (NRect{2, 0, 120, 38}));
}

TEST_F(NWidgetTest, HitsAndContainment)
{
    PlainItem item = Placed({10, 10, 50, 30});
    EXPECT_TRUE(item.HitTest({10, 10}));
    EXPECT_FALSE(item.HitTest({50, 20})) << "the right edge lies outside";
    EXPECT_FALSE(item.HitTest({5, 5}));
    item.Select(true, true);
    EXPECT_TRUE(item.HitTest({5, 5})) << "a selected item is hit at its handles";
    // Containment needs the given rectangle to reach past the item's right and bottom edges by at
    // least one, in line with the exclusive right edge in hit testing.
    EXPECT_TRUE(item.IsInside({10, 10, 51, 31}));
    EXPECT_FALSE(item.IsInside({10, 10, 50, 31}));
}

TEST_F(NWidgetTest, SelectingMarksTheItemAndRepaintsItsTracker)
{
    // The scroll origin puts the item at {10,10,50,30} on the device; the repainted tracker adds 8
    // on each side, {2,2,58,38}.
    host.scroll = {100, 0};
    PlainItem item = Placed({110, 10, 150, 30});
    host.invalidated.clear();
    item.Select(true, false);
    EXPECT_TRUE(item.IsSelected());
    EXPECT_FALSE(item.IsPrimarySelection());
    ASSERT_EQ(host.invalidated.size(), 1u);
    EXPECT_EQ(host.invalidated[0], (NRect{2, 2, 58, 38}));
    item.Select(true, false);
    EXPECT_EQ(host.invalidated.size(), 1u) << "nothing changed";
    // Becoming primary repaints, as does deselecting, for three invalidations in all; deselecting
    // also clears primary.
    item.Select(true, true);
    EXPECT_TRUE(item.IsPrimarySelection());
    item.Select(false, true);
    EXPECT_FALSE(item.IsSelected());
    EXPECT_FALSE(item.IsPrimarySelection());
    EXPECT_EQ(host.invalidated.size(), 3u);
}

TEST_F(NWidgetTest, LoadWithoutPositionTakesTheMinimumSizeAtTheOrigin)
{
    test::TempFolder folder;
    // Control 1 has no Position key; Control 2's rectangle is smaller than the minimum size.
    test::WriteBytes(folder / "p.pdk", "[Control 1]\r\nType = 999\r\n[Control 2]\r\nPosition = RECT(1,2,3,4)\r\n");
    NIniFile store(folder / "p.pdk", NIniFile::kReadMode);
    store.SetSection("Control 1");
    // A loaded item is out of design mode; with no position it sits at the origin at its minimum
    // size, 50 by 10.
    PlainItem loaded(&host, store, {50, 10});
    EXPECT_EQ(loaded.GetRect(), (NRect{0, 0, 50, 10}));
    EXPECT_FALSE(loaded.IsDesignMode());
    store.SetSection("Control 2");
    // A loaded position is taken as stored, not fitted to the minimum, and becomes the design too.
    loaded.Load(store);
    EXPECT_EQ(loaded.GetRect(), (NRect{1, 2, 3, 4}));
    EXPECT_EQ(loaded.GetDesignRect(), (NRect{1, 2, 3, 4}));
}

TEST_F(NWidgetTest, SavingMakesTheRectangleTheDesign)
{
    test::TempFolder folder;
    PlainItem item = Placed({0, 0, 40, 20});
    // Scaling changes only the current rectangle, to {0,0,80,40}; Save then makes it the design.
    item.Scale(2.0, false);
    {
        // The store is scoped so the file is written out before it is read back.
        NIniFile store(folder / "p.pdk", NIniFile::kWriteMode);
        store.SetSection("Control 1");
        item.Save(store);
    }
    EXPECT_EQ(item.GetDesignRect(), (NRect{0, 0, 80, 40}));
    EXPECT_EQ(test::ReadBytes(folder / "p.pdk"), "\r\n[Control 1]\r\nPosition = RECT(0,0,80,40)\r\nType = 999\r\n");
}

TEST_F(NWidgetTest, PositionFieldsOfThePropertySheet)
{
    PlainItem item = Placed({10, 20, 50, 45});
    NPositionPage page;
    item.GetPositionFields(page);
    EXPECT_EQ((std::vector<int>{page.x, page.y, page.width, page.height}), (std::vector<int>{10, 20, 40, 25}));
    // Unchanged fields report false; a width of 60 moves the right edge to 10 + 60 = 70 and the
    // window follows.
    EXPECT_FALSE(item.ApplyPositionFields(page));
    page.width = 60;
    EXPECT_TRUE(item.ApplyPositionFields(page));
    EXPECT_EQ(item.GetRect(), (NRect{10, 20, 70, 45}));
    EXPECT_EQ(item.windowRect, (NRect{10, 20, 70, 45}));
}

TEST_F(NWidgetTest, DeviceUnitsDifferByTheScrollOrigin)
{
    host.scroll = {30, 40};
    PlainItem item = Placed({50, 60, 90, 80});
    // Device is logical minus the scroll origin: 50 - 30 = 20, 60 - 40 = 20.
    EXPECT_EQ(item.GetDeviceRect(), (NRect{20, 20, 60, 40}));
    // Create(true) gives the window device coordinates, Create(false) logical ones.
    item.Create(true);
    EXPECT_EQ(item.windowRect, (NRect{20, 20, 60, 40}));
    item.Create(false);
    EXPECT_EQ(item.windowRect, (NRect{50, 60, 90, 80}));
    // A reversed device rectangle is normalised to {20,20,60,40}, then shifted by the scroll
    // origin back to {50,60,90,80}.
    EXPECT_EQ(item.DeviceToLogical({60, 40, 20, 20}), (NRect{50, 60, 90, 80}));
}

TEST_F(NWidgetTest, TrackingRunsOnlyOnASelectedItemAndAnswersInLogicalUnits)
{
    // Press points are logical while drag points are device units: the press {303,253} is
    // {203,153} on the device, so a release at {223,173} is 20 right and 20 down and grows the
    // rectangle to {200,200,320,270}.
    host.scroll = {100, 100};
    PlainItem item = Placed({200, 200, 300, 250});
    NRect resized;
    host.drag = {{DragStep::kRelease, {223, 173}}};
    EXPECT_FALSE(item.TrackResize({303, 253}, resized)) << "not selected";
    item.Select(true, true);
    EXPECT_EQ(item.HitTestHandles({303, 253}), 2);
    ASSERT_TRUE(item.TrackResize({303, 253}, resized));
    EXPECT_EQ(resized, (NRect{200, 200, 320, 270}));
    EXPECT_EQ(item.GetRect(), (NRect{200, 200, 300, 250})) << "the caller applies it";

    host.drag = {{DragStep::kMove, {250, 200}}, {DragStep::kEscape, {}}};
    EXPECT_FALSE(item.TrackResize({303, 253}, resized)) << "cancelled";
    host.drag = {{DragStep::kRelease, {203, 153}}};
    EXPECT_FALSE(item.TrackResize({303, 253}, resized)) << "unchanged";
    // Dragging far past the opposite corner stops at a 10 by 10 tracker minimum.
    host.drag = {{DragStep::kRelease, {-500, -500}}};
    ASSERT_TRUE(item.TrackResize({303, 253}, resized));
    EXPECT_EQ(resized, (NRect{200, 200, 210, 210})) << "stops at the tracker's minimum";

    NPoint offset;
    bool copy = false;
    // The press {250,225} is {150,125} on the device; a release 2 units away counts as no move,
    // while one at {160,135} gives offset {10,10}, and the final step's true flag reports copy.
    host.drag = {{DragStep::kRelease, {152, 127}, true}};
    EXPECT_FALSE(item.TrackMove({250, 225}, {200, 200, 400, 400}, offset, copy)) << "a 2-unit move is no move";
    host.drag = {{DragStep::kMove, {190, 100}}, {DragStep::kRelease, {160, 135}, true}};
    ASSERT_TRUE(item.TrackMove({250, 225}, {200, 200, 400, 400}, offset, copy));
    EXPECT_EQ(offset, (NPoint{10, 10}));
    EXPECT_TRUE(copy);
}

TEST_F(NWidgetTest, ResizeCursorsOnlyForASingleSelection)
{
    PlainItem item = Placed({10, 10, 50, 30});
    EXPECT_FALSE(item.SetTrackerCursor({5, 5}, 1)) << "not hit";
    item.Select(true, true);
    // Over the body a cursor is set even with three items selected, but a handle's resize cursor
    // only with a single selection; the two successful calls are the two cursors the host records.
    EXPECT_TRUE(item.SetTrackerCursor({30, 20}, 3));
    EXPECT_TRUE(item.SetTrackerCursor({5, 5}, 1));
    EXPECT_FALSE(item.SetTrackerCursor({5, 5}, 2));
    EXPECT_FALSE(item.SetTrackerCursor({25, 5}, 1)) << "between the handles";
    EXPECT_EQ(host.cursors, (std::vector<int>{8, 0}));
}

TEST_F(NWidgetTest, AssignFromTakesRectangleAndIdButNotTheDesign)
{
    PlainItem item = Placed({0, 0, 40, 20});
    PlainItem other = Placed({5, 5, 45, 25});
    other.Scale(2.0, false);
    // AssignFrom takes the other item's current rectangle, {10,10,90,50} after its doubling, and
    // its id, but keeps this item's own design rectangle.
    item.AssignFrom(other);
    EXPECT_EQ(item.GetRect(), (NRect{10, 10, 90, 50}));
    EXPECT_EQ(item.GetId(), other.GetId());
    EXPECT_EQ(item.GetDesignRect(), (NRect{0, 0, 40, 20}));
}

}  // namespace
}  // namespace ZEL
