// Where panel frames stand: a stored rectangle kept partly on the screen, the defaults without values or
// without a key, and a frame centred around a panel's items.

#include "PPanelPlacement.h"

#include "NRegistryKey.h"

#include "TempRegistryHome.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

// Every on-screen case and every read below is judged against this 1024 x 768 screen.
constexpr NSize kScreen{1024, 768};

struct OnScreenCase {
    const char* name;
    NRect stored;
    NRect placed;
};

class KeepOnScreen : public testing::TestWithParam<OnScreenCase> {};

// A tenth of the screen stays visible, in whole pixels: 1024 / 10 = 102 and 768 / 10 = 76. So the
// 300-wide frame left of the screen moves to right 102 and left -198, and one below the bottom
// moves to top 692 = 768 - 76. A frame larger than the screen is cut to the screen's size.
TEST_P(KeepOnScreen, LeavesATenthVisible)
{
    EXPECT_EQ(PPanelPlacement::KeepOnScreen(GetParam().stored, kScreen), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepOnScreen,
    testing::Values(OnScreenCase{"OnScreenStays", {100, 100, 400, 300}, {100, 100, 400, 300}},
                    OnScreenCase{"OffToTheLeft", {-500, 100, -200, 400}, {-198, 100, 102, 400}},
                    OnScreenCase{"AboveTheScreen", {10, -400, 110, -100}, {10, -224, 110, 76}},
                    OnScreenCase{"BeyondTheRight", {1100, 10, 1300, 110}, {922, 10, 1122, 110}},
                    OnScreenCase{"BelowTheBottom", {10, 800, 110, 900}, {10, 692, 110, 792}},
                    OnScreenCase{"WiderThanTheScreen", {0, 0, 3000, 100}, {0, 0, 1024, 100}},
                    OnScreenCase{"TallerThanTheScreen", {0, 0, 100, 2000}, {0, 0, 100, 768}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PPanelPlacementTest, ReadsNormalisedValuesWithTheirDefaults)
{
    TempRegistryHome home;
    const NRegistryKey empty("Panel Manager\\User\\Panel 1");
    // With no values, the frame takes the right half of the screen and its top third: 512 to 1024
    // across, 0 to 256 down.
    EXPECT_EQ(PPanelPlacement::ReadPlacement(empty, kScreen), (NRect{512, 0, 1024, 256}));

    NRegistryKey key("Panel Manager\\User\\Panel 2");
    // Negative values go in as wrapped DWORDs. Left and right, and top and bottom, are given
    // swapped, so the read must order them into -500..-200 by 100..400 before the OffToTheLeft
    // shift applies.
    key.SetDword("Left", static_cast<NRegistryKey::DWORD>(-200));
    key.SetDword("Top", 400);
    key.SetDword("Right", static_cast<NRegistryKey::DWORD>(-500));
    key.SetDword("Bottom", 100);
    EXPECT_EQ(PPanelPlacement::ReadPlacement(key, kScreen), (NRect{-198, 100, 102, 400}));
}

TEST(PPanelPlacementTest, WritesTheNormalRectangleShowAndMinimisedPosition)
{
    TempRegistryHome home;
    NRegistryKey key("Panel Manager\\User\\Panel 1");
    PWindowPlacement placement;
    placement.normal = {-20, 30, 400, 330};
    placement.showCommand = SW_SHOWMINIMIZED;
    placement.minPosition = {-32000, -32000};
    PPanelPlacement::WritePlacement(key, placement);
    EXPECT_EQ(static_cast<int>(key.GetDword("Left", 0)), -20);
    EXPECT_EQ(key.GetDword("Bottom", 0), 330u);
    EXPECT_EQ(key.GetDword("Show", 0), static_cast<NRegistryKey::DWORD>(SW_SHOWMINIMIZED));
    EXPECT_EQ(static_cast<int>(key.GetDword("MinTop", 0)), -32000);
    // The frame still shows more than a tenth of the screen, so it reads back as written.
    EXPECT_EQ(PPanelPlacement::ReadPlacement(key, kScreen), (NRect{-20, 30, 400, 330}));
}

TEST(PPanelPlacementTest, FramesWithoutAKey)
{
    // Without a key, the frame is half the screen each way and centred: 512 x 384, starting at
    // (256, 192).
    EXPECT_EQ(PPanelPlacement::DefaultFrameRect(kScreen), (NRect{256, 192, 768, 576}));
    // Items spanning (20, 20) to (300, 200): a frame of 320 x 220 centred on the screen.
    EXPECT_EQ(PPanelPlacement::CentredRect(kScreen, {20 + 300, 20 + 200}), (NRect{352, 274, 672, 494}));
}

}  // namespace
}  // namespace ZEL
