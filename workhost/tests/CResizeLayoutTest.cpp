// The resizable dialog's arithmetic: anchors from rectangles to rectangles, linked controls, the first size
// only stored; and the placement record in the profile.

#include "CDialogPlacement.h"
#include "CResizeLayout.h"

#include "CAppProfile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ResizeLayoutTest, AnchorsMoveAndGrowTheirControls)
{
    struct Case {
        const char* name;
        std::uint16_t flags;
        LayoutRect expected;
    };
    // Client 400 x 300 grows by 100 x 50; the control sits at 100..140 (centre 120, 30 % of the width).
    const LayoutRect start{100, 20, 140, 40};
    // From 400 x 300 to 500 x 350: growing adds 100 to right and 50 to bottom; moving right adds
    // 100 to both sides; the centre at 30 % moves by 30 % of 100, giving 130..170, and moving down
    // adds 50, giving 70..90; when grow and move are both set, only the width grows.
    const Case cases[] = {
        {"grows", CResizeLayout::kGrowWidth | CResizeLayout::kGrowHeight, {100, 20, 240, 90}},
        {"moves right", CResizeLayout::kMoveRight, {200, 20, 240, 40}},
        {"centre kept, moves down", CResizeLayout::kMoveDown | CResizeLayout::kKeepCentre, {130, 70, 170, 90}},
        {"grow wins over move", CResizeLayout::kGrowWidth | CResizeLayout::kMoveRight, {100, 20, 240, 40}},
        {"none", 0, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResizeLayout layout;
        layout.AddControl(7, c.flags);
        // The first OnSize only records the client size and returns the rectangles unchanged;
        // Sized turns true only after a later call.
        EXPECT_EQ(layout.OnSize(400, 300, {{7, start}}).at(7), start) << "the first size only stores";
        EXPECT_FALSE(layout.Sized());
        EXPECT_EQ(layout.OnSize(500, 350, {{7, start}}).at(7), c.expected);
        EXPECT_TRUE(layout.Sized());
    }
}

TEST(ResizeLayoutTest, LinkedControlsMoveSidewaysByTheMastersMove)
{
    CResizeLayout layout;
    layout.AddControl(1, CResizeLayout::kMoveDown | CResizeLayout::kKeepCentre);
    layout.LinkControl(2, 1);
    layout.LinkControl(3, 1);
    layout.AddControl(4, CResizeLayout::kGrowWidth);
    // Controls 2 and 3 follow master 1 sideways by its 100; control 5 stays put because its master
    // grows rather than moves.
    layout.LinkControl(5, 4);  // a growing master moves nobody
    std::map<int, LayoutRect> rects{{1, {190, 10, 210, 30}}, {2, {150, 10, 180, 30}}, {3, {220, 40, 260, 60}},
                                    {4, {0, 0, 50, 5}}, {5, {60, 0, 70, 5}}};
    layout.OnSize(400, 300, rects);
    const auto after = layout.OnSize(600, 320, rects);
    // Centre 200 at half the width: moves by 100 and down by 20; its links only sideways.
    EXPECT_EQ(after.at(1), (LayoutRect{290, 30, 310, 50}));
    EXPECT_EQ(after.at(2), (LayoutRect{250, 10, 280, 30}));
    EXPECT_EQ(after.at(3), (LayoutRect{320, 40, 360, 60}));
    EXPECT_EQ(after.at(4), (LayoutRect{0, 0, 250, 5}));
    EXPECT_EQ(after.at(5), (LayoutRect{60, 0, 70, 5}));
}

// Each call applies the change since the previous size: +50 then -20 across gives +30, so left
// goes from 10 to 40, and +20 then -20 down leaves top at 10.
TEST(ResizeLayoutTest, ChangesAddUpFromTheLastSize)
{
    CResizeLayout layout;
    layout.AddControl(1, CResizeLayout::kMoveRight | CResizeLayout::kMoveDown);
    std::map<int, LayoutRect> rects{{1, {10, 10, 20, 20}}};
    layout.OnSize(100, 100, rects);
    rects = layout.OnSize(150, 120, rects);
    rects = layout.OnSize(130, 100, rects);
    EXPECT_EQ(rects.at(1), (LayoutRect{40, 10, 50, 20}));
    EXPECT_EQ(layout.OnSize(130, 100, {}).size(), 0u) << "a missing control is skipped";
}

class DialogPlacementTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the folder exists before the profile is
    // constructed.
    TempFolder home{true};
    CAppProfile profile{"Quorvanta", "WorkHost"};
};

TEST_F(DialogPlacementTest, TheSectionIsTheDialogIdInLowerCaseHex)
{
    // 147 is 0x93; the section is the bare lower-case hex digits, with no prefix.
    EXPECT_EQ(CDialogPlacement::SectionName(147), "93");
    EXPECT_EQ(CDialogPlacement::SectionName(0xAB), "ab");
}

TEST_F(DialogPlacementTest, ClosedMaximisedOpensMaximisedAtTheLastNormalPlace)
{
    CDialogPlacement first(profile, 147, true, true);
    first.OnSized();
    first.OnMoved();
    // The fields are maximised, minimised, size and position; this normal write stores 640 x 480
    // at 30, 40.
    first.Write({false, false, {640, 480}, {30, 40}});

    CDialogPlacement second(profile, 147, true, true);
    second.OnSized();
    second.OnMoved();
    // A maximised write sets REPOSITIONING_MAX to the 3 checked here and keeps the earlier normal
    // size and place instead of the full-screen ones, which Read then returns.
    second.Write({true, false, {1920, 1080}, {0, 0}});
    EXPECT_EQ(profile.GetProfileInt("93", "REPOSITIONING_MAX", 0), 3u);

    const CDialogPlacement::Restore restore = CDialogPlacement(profile, 147, true, true).Read();
    EXPECT_TRUE(restore.maximised);
    EXPECT_EQ(restore.size, (CDialogPlacement::Size{640, 480}));
    EXPECT_EQ(restore.position, (CDialogPlacement::Position{30, 40}));
}

TEST_F(DialogPlacementTest, AZeroCoordinateIsNotRestoredAndAMinimisedWindowStoresNoPlace)
{
    // An X of 0 makes Read give no position even though Y and the size are set.
    profile.WriteProfileInt("93", "REPOSITIONING_X", 0);
    profile.WriteProfileInt("93", "REPOSITIONING_Y", 50);
    profile.WriteProfileInt("93", "RESIZING_CX", 300);
    profile.WriteProfileInt("93", "RESIZING_CY", 200);
    EXPECT_FALSE(CDialogPlacement(profile, 147, true, true).Read().position);

    CDialogPlacement minimised(profile, 147, true, true);
    minimised.OnSized();
    minimised.OnMoved();
    // A minimised write stores no size and no place, so the 300 and the 0 written earlier remain.
    minimised.Write({false, true, {160, 30}, {5, 5}});
    EXPECT_EQ(profile.GetProfileInt("93", "RESIZING_CX", 0), 300u);
    EXPECT_EQ(profile.GetProfileInt("93", "REPOSITIONING_X", 9), 0u);
}

TEST_F(DialogPlacementTest, OnlyWhatChangedAndIsRememberedIsStored)
{
    // The third argument keeps the size and the fourth the position, so no position is ever stored
    // here; and because OnSized has not been called yet, the first Write stores no size either.
    CDialogPlacement sizeOnly(profile, 147, true, false);
    sizeOnly.OnMoved();
    sizeOnly.Write({false, false, {500, 400}, {70, 80}});
    EXPECT_EQ(profile.GetProfileInt("93", "RESIZING_CX", 0), 0u) << "not sized";
    EXPECT_EQ(profile.GetProfileInt("93", "REPOSITIONING_X", 0), 0u) << "position not remembered";
    EXPECT_FALSE(CDialogPlacement(profile, 147, true, false).Read().maximised);

    sizeOnly.OnSized();
    sizeOnly.Write({false, false, {500, 400}, {70, 80}});
    EXPECT_EQ(CDialogPlacement(profile, 147, true, false).Read().size, (CDialogPlacement::Size{500, 400}));
}

}  // namespace
