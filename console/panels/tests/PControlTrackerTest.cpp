/*
 * Checks the rectangle tracker used to move and resize an item. It covers which handle or the body
 * a point hits, how a drag ends when it is begun with Begin or BeginMove and fed by OnMouseMove,
 * OnButtonUp and Cancel, and which cursor CursorFor asks for. Every drag case builds its own
 * tracker on kRect and kMinimum and plays its steps in order. It then reads the end state, and
 * does so only after checking that tracking has stopped.
 */
#include "PControlTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZEL {
namespace {

// Left, top, right, bottom: 100 wide and 50 high, so the 10 by 10 minimum leaves room to shrink in
// both directions.
const NRect kRect{100, 100, 200, 150};
const NSize kMinimum{10, 10};

TEST(PControlTracker, HandlesLieOutsideTheRectangle)
{
    PControlTracker tracker(kRect, kMinimum, true);
    // The true rectangle grows by the handle size on each side: 100 − 8 = 92 and 200 + 8 = 208, so
    // the 8-unit square handles lie wholly outside the corners and edge middles.
    EXPECT_EQ(tracker.GetTrueRect(), (NRect{92, 92, 208, 158}));
    EXPECT_EQ(tracker.GetHandleRect(0), (NRect{92, 92, 100, 100}));
    // Handle 5 sits at the middle of the right edge, y = (100 + 150) / 2 = 125, and spans 125 ± 4.
    EXPECT_EQ(tracker.GetHandleRect(5), (NRect{200, 121, 208, 129}));
    struct Hit {
        NPoint point;
        int code;
    };
    // Codes 0 to 3 are the corners clockwise from top left, 4 to 7 the edge middles from the top,
    // 8 the body and −1 nothing. The body includes its left and top edges, as 100,100 shows, but
    // not its right and bottom ones, where 200,150 already falls in handle 2. The point 120,95
    // lies above the rectangle between two handles.
    const Hit hits[] = {
        {{95, 95}, 0},   {{203, 95}, 1},  {{203, 153}, 2}, {{95, 153}, 3},   {{150, 95}, 4},
        {{203, 125}, 5}, {{150, 153}, 6}, {{95, 125}, 7},  {{150, 125}, 8},  {{100, 100}, 8},
        {{199, 149}, 8}, {{200, 150}, 2}, {{120, 95}, -1}, {{300, 300}, -1}, {{95, 110}, -1},
    };
    for (const Hit& hit : hits)
        EXPECT_EQ(tracker.HitTest(hit.point), hit.code) << hit.point.x << "," << hit.point.y;
}

struct Step {
    enum Kind { kMove, kRelease, kEscape } kind;
    NPoint point;
    // Only release steps hand ctrl to the tracker; the loop below passes a move its point alone.
    bool ctrl = false;
};

struct DragCase {
    const char* name;
    NPoint start;
    std::vector<Step> steps;
    // Expected end state, compared after the steps with IsChanged, GetRect, GetMoveDistance,
    // IsCopy and IsCancelled.
    bool changed;
    NRect rect;
    NPoint distance;
    bool copy;
    bool cancelled;
};

class PControlTrackerDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(PControlTrackerDrag, FollowsTheTrackingRules)
{
    const DragCase& c = GetParam();
    PControlTracker tracker(kRect, kMinimum, false);
    // Begin returns false when the start point hits nothing, so every case must start on a handle
    // or the body.
    ASSERT_TRUE(tracker.Begin(c.start));
    for (const Step& step : c.steps) {
        switch (step.kind) {
        case Step::kMove: tracker.OnMouseMove(step.point); break;
        case Step::kRelease: tracker.OnButtonUp(step.point, step.ctrl); break;
        case Step::kEscape: tracker.Cancel(); break;
        }
    }
    EXPECT_FALSE(tracker.IsTracking());
    EXPECT_EQ(tracker.IsChanged(), c.changed);
    EXPECT_EQ(tracker.GetRect(), c.rect);
    EXPECT_EQ(tracker.GetMoveDistance(), c.distance);
    EXPECT_EQ(tracker.IsCopy(), c.copy);
    EXPECT_EQ(tracker.IsCancelled(), c.cancelled);
}

// Case names become test names, so they stay single identifiers. A 2-unit move offsets the
// rectangle to 102,102 yet counts as no change, while 3 units in x alone count as a move. The
// release point gives the distance: 160 − 150 = 10 and 120 − 125 = −5. The top-left handle dragged
// to 400,400 stops at 200 − 10 = 190 and 150 − 10 = 140. A 2-unit left-handle drag still changes,
// and the top handle moves only the top: 100 − 15 = 85.
INSTANTIATE_TEST_SUITE_P(
    Cases, PControlTrackerDrag,
    ::testing::Values(
        DragCase{"ShortMoveIsNoMove", {150, 125}, {{Step::kMove, {151, 126}}, {Step::kRelease, {152, 127}}},
                 false, {102, 102, 202, 152}, {0, 0}, false, false},
        DragCase{"ThreeUnitsIsAMove", {150, 125}, {{Step::kRelease, {153, 125}}}, true, {103, 100, 203, 150},
                 {3, 0}, false, false},
        DragCase{"Move", {150, 125}, {{Step::kMove, {170, 100}}, {Step::kRelease, {160, 120}}}, true,
                 {110, 95, 210, 145}, {10, -5}, false, false},
        DragCase{"CtrlAtTheEndCopies", {150, 125}, {{Step::kRelease, {160, 125}, true}}, true,
                 {110, 100, 210, 150}, {10, 0}, true, false},
        DragCase{"CtrlOnlyOnTheWayDoesNot", {150, 125},
                 {{Step::kMove, {155, 125}, true}, {Step::kRelease, {160, 125}, false}}, true,
                 {110, 100, 210, 150}, {10, 0}, false, false},
        DragCase{"EscapeCancels", {150, 125}, {{Step::kMove, {190, 165}}, {Step::kEscape, {}}}, false, kRect,
                 {0, 0}, false, true},
        DragCase{"NothingAfterTheEnd", {150, 125},
                 {{Step::kRelease, {160, 125}}, {Step::kMove, {300, 300}}, {Step::kEscape, {}}}, true,
                 {110, 100, 210, 150}, {10, 0}, false, false},
        DragCase{"ResizeBottomRight", {203, 153}, {{Step::kRelease, {223, 163}}}, true, {100, 100, 220, 160},
                 {0, 0}, false, false},
        DragCase{"ResizeStopsAtItsMinimum", {95, 95}, {{Step::kRelease, {400, 400}}}, true, {190, 140, 200, 150},
                 {90, 40}, false, false},
        DragCase{"ResizeRightStopsAtItsMinimum", {203, 125}, {{Step::kRelease, {-500, 125}}}, true,
                 {100, 100, 110, 150}, {0, 0}, false, false},
        DragCase{"SmallResizeStillChanges", {95, 125}, {{Step::kRelease, {97, 125}}}, true, {102, 100, 200, 150},
                 {0, 0}, false, false},
        DragCase{"ResizeTopLeavesTheSides", {150, 95}, {{Step::kRelease, {10, 80}}}, true, {100, 85, 200, 150},
                 {0, -15}, false, false}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(PControlTracker, NothingHitStartsNoDrag)
{
    PControlTracker tracker(kRect, kMinimum, false);
    EXPECT_FALSE(tracker.Begin({300, 300}));
    EXPECT_FALSE(tracker.IsTracking());
    // BeginMove starts a move with no hit test, even from a point outside; the release then gives
    // 310 − 300 = 10.
    tracker.BeginMove({300, 300});
    tracker.OnButtonUp({310, 300}, false);
    EXPECT_EQ(tracker.GetMoveDistance(), (NPoint{10, 0}));
}

TEST(PControlTracker, TheCtrlKeyDecidesTheCursorWhileMoving)
{
    PControlTracker tracker(kRect, kMinimum, false);
    ASSERT_TRUE(tracker.Begin({150, 125}));
    // With the first flag set a moving tracker asks for the copy cursor, with only the second for
    // the four-way one, and with neither for no change.
    EXPECT_EQ(tracker.CursorFor(true, false), PControlTracker::Cursor::Copy);
    EXPECT_EQ(tracker.CursorFor(false, true), PControlTracker::Cursor::FourWay);
    EXPECT_EQ(tracker.CursorFor(false, false), PControlTracker::Cursor::Unchanged);
    PControlTracker resizing(kRect, kMinimum, false);
    ASSERT_TRUE(resizing.Begin({95, 95}));
    // A resize drag keeps the cursor whatever the flags.
    EXPECT_EQ(resizing.CursorFor(true, true), PControlTracker::Cursor::Unchanged);
}

}  // namespace
}  // namespace ZEL
