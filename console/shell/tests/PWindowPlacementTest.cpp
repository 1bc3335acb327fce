// The placement record in the profile: values written and read back, defaults of a first start,
// and a stored rectangle off the screen.

#include "IPlacedWindow.h"
#include "NRegistryKey.h"
#include "PWindowPlacement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZEL {
namespace {

// The test sets placement before Save reads it; Restore's results land in applied, shownWith and
// updates. The screen is 1280 x 1024 and the work area begins 32 down, leaving 1280 x 992.
class FakeWindow final : public IPlacedWindow {
public:
    PWindowPlacement GetPlacement() const override { return placement; }
    void SetPlacement(const PWindowPlacement& p) override { applied = p; }
    void ShowWindow(int command) override { shownWith = command; }
    void UpdateWindow() override { ++updates; }
    int ScreenWidth() const override { return 1280; }
    int ScreenHeight() const override { return 1024; }
    PWindowPlacement::Rect WorkArea() const override { return {0, 32, 1280, 1024}; }

    PWindowPlacement placement;
    std::optional<PWindowPlacement> applied;
    std::optional<int> shownWith;
    int updates = 0;
};

// Each test gets a new empty folder as CNCSUITE_HOME, so the stored record starts absent and the
// tests cannot see one another's values.
class PWindowPlacementTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so after the call pattern holds the created
        // folder's path.
        char pattern[] = "/tmp/placement-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_home = pattern;
        // The last argument 1 overwrites any value the environment already had.
        setenv("CNCSUITE_HOME", m_home.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_home); }

private:
    std::string m_home;
};

TEST_F(PWindowPlacementTest, SavedPlacementIsRestoredWithItsShowCommand)
{
    FakeWindow closing;
    closing.placement.showCommand = SW_SHOWMAXIMIZED;
    closing.placement.normal = {100, 80, 740, 560};
    // Save reads the placement through GetPlacement and writes its fields under the key "General".
    PWindowPlacement::Save("General", closing);

    // The right edge is stored as its own value "Right", here 740.
    EXPECT_EQ(NRegistryKey("General").GetDword("Right", 0), 740u);

    FakeWindow starting;
    // The stored maximized command wins over a requested SW_SHOWNORMAL.
    PWindowPlacement::Restore("General", starting, SW_SHOWNORMAL);
    ASSERT_TRUE(starting.applied.has_value());
    EXPECT_EQ(starting.applied->normal, (PWindowPlacement::Rect{100, 80, 740, 560}));
    EXPECT_EQ(starting.applied->showCommand, SW_SHOWMAXIMIZED);
    // The window is updated exactly once after the placement is applied.
    EXPECT_EQ(starting.updates, 1);
}

TEST_F(PWindowPlacementTest, ARequestedShowCommandOtherThanNormalWins)
{
    FakeWindow closing;
    closing.placement.normal = {10, 10, 300, 200};
    PWindowPlacement::Save("General", closing);

    FakeWindow silent;
    // Any requested command other than SW_SHOWNORMAL replaces the stored one; here SW_HIDE
    // replaces the stored default.
    PWindowPlacement::Restore("General", silent, SW_HIDE);
    ASSERT_TRUE(silent.applied.has_value());
    EXPECT_EQ(silent.applied->showCommand, SW_HIDE);
}

// A window closed while hidden (a silent start) stored SW_HIDE; a normal start must show its window all the
// same. Numbers that are no show command count as normal; the stored show commands are kept.
TEST_F(PWindowPlacementTest, AStoredShowCommandThatHidesTheWindowOpensItNormally)
{
    // Each pair is the stored value and the show command Restore must apply; -1 turns into the
    // largest DWORD when stored.
    const std::vector<std::pair<long, int>> cases = {
        {SW_HIDE, SW_SHOWNORMAL},           {-1, SW_SHOWNORMAL},
        {12, SW_SHOWNORMAL},                {SW_SHOWMINIMIZED, SW_SHOWMINIMIZED},
        {SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED}, {SW_FORCEMINIMIZE, SW_FORCEMINIMIZE},
    };
    for (const auto& [stored, shown] : cases) {
        FakeWindow closing;
        closing.placement.normal = {10, 40, 300, 200};
        PWindowPlacement::Save("General", closing);
        // Overwrites the "Show" value that Save wrote, so only the case's number is read back.
        NRegistryKey("General").SetDword("Show", static_cast<NRegistryKey::DWORD>(stored));

        FakeWindow starting;
        PWindowPlacement::Restore("General", starting, SW_SHOWNORMAL);
        ASSERT_TRUE(starting.applied.has_value()) << stored;
        EXPECT_EQ(starting.applied->showCommand, shown) << stored;
    }
}

// With no record, SetPlacement is not called; the window is shown with the requested command and
// updated once.
TEST_F(PWindowPlacementTest, NothingStoredShowsTheWindowAsRequested)
{
    FakeWindow first;
    PWindowPlacement::Restore("General", first, SW_SHOWNORMAL);
    EXPECT_FALSE(first.applied.has_value());
    EXPECT_EQ(first.shownWith, SW_SHOWNORMAL);
    EXPECT_EQ(first.updates, 1);
}

TEST_F(PWindowPlacementTest, ARectangleWhollyOffTheScreenIsNotApplied)
{
    FakeWindow closing;
    // Left 2000 and top 1500 lie past the 1280 x 1024 screen, so no part of it can be seen.
    closing.placement.normal = {2000, 1500, 2600, 1900};
    PWindowPlacement::Save("General", closing);

    FakeWindow starting;
    PWindowPlacement::Restore("General", starting, SW_SHOWMAXIMIZED);
    EXPECT_FALSE(starting.applied.has_value());
    EXPECT_EQ(starting.shownWith, SW_SHOWMAXIMIZED);
}

// A stored rectangle no window of the work area can have (a billion wide, inverted) opens the window as at a
// first start and is handed back to be said; one that fits is applied with its title bar brought on the screen.
TEST_F(PWindowPlacementTest, AStoredRectangleIsKeptWithinTheWorkArea)
{
    using Rect = PWindowPlacement::Rect;
    // A case's applied value is the rectangle Restore must set, or nothing when the stored one is
    // refused.
    struct Case {
        const char* what;
        Rect stored;
        std::optional<Rect> applied;  // nothing: refused as damaged
    };
    // Traced: "title bar above and left" is 640 x 480 at (-200, -50); it is shifted to the work
    // area's left 0 and top 32, giving (0, 32, 640, 512). Width 1281 exceeds 1280, and height 993
    // (1033 - 40) exceeds 992, so both are refused.
    const Case cases[] = {
        {"a billion wide and high", {0, 0, 1000000000, 1000000000}, std::nullopt},
        {"a billion each way", {-1000000000, -1000000000, 1000000000, 1000000000}, std::nullopt},
        {"wider than the work area", {0, 40, 1281, 500}, std::nullopt},
        {"taller than the work area", {0, 40, 600, 1033}, std::nullopt},
        {"inverted", {500, 500, 100, 100}, std::nullopt},
        {"empty", {100, 100, 100, 400}, std::nullopt},
        {"inside", {100, 80, 740, 560}, Rect{100, 80, 740, 560}},
        {"the whole work area", {0, 32, 1280, 1024}, Rect{0, 32, 1280, 1024}},
        {"title bar above and left of the work area", {-200, -50, 440, 430}, Rect{0, 32, 640, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindow closing;
        closing.placement.normal = c.stored;
        PWindowPlacement::Save("General", closing);

        FakeWindow starting;
        // Restore returns the refused rectangle, or nothing when the stored one was used.
        const std::optional<Rect> refused = PWindowPlacement::Restore("General", starting, SW_SHOWNORMAL);
        // Refused or not, the window is updated once.
        EXPECT_EQ(starting.updates, 1);
        if (c.applied) {
            EXPECT_FALSE(refused.has_value());
            ASSERT_TRUE(starting.applied.has_value());
            EXPECT_EQ(starting.applied->normal, *c.applied);
        } else {
            EXPECT_EQ(refused, std::optional<Rect>(c.stored));
            EXPECT_FALSE(starting.applied.has_value());
            EXPECT_EQ(starting.shownWith, SW_SHOWNORMAL);
        }
    }
    // The screen size in the text is the work area's width and height: 1280 - 0 by 1024 - 32, that
    // is 1280 x 992.
    EXPECT_EQ(PWindowPlacement::DamageText({0, 0, 1000000000, 1000000000}, {0, 32, 1280, 1024}),
              "The stored place of the PanelDeck window (left 0, top 0, right 1000000000, bottom 1000000000) is "
              "damaged: it does not fit the screen's 1280 x 992. The window opens as at a first start.");
}

TEST_F(PWindowPlacementTest, FreshRecordCoversTheTopLeftQuarter)
{
    // Built from the screen's width and height, 1280 x 1024.
    const PWindowPlacement fresh(1280, 1024);
    EXPECT_EQ(fresh.length, 44);
    EXPECT_EQ(fresh.showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(fresh.normal, (PWindowPlacement::Rect{0, 0, 640, 512}));
}

}  // namespace
TEST(PWindowPlacementOpeningTest, TheFirstWindowIsCentredInTheWorkAreaAndNeverBeyondIt)
{
    using Rect = PWindowPlacement::Rect;
    struct Case {
        const char* what;
        Rect area;
        int width;
        int height;
        Rect expected;
    };
    // Traced: with room to spare, left = (1600 - 800) / 2 = 400 and top = (1000 - 600) / 2 = 200.
    // Below a bar, top = 32 + (968 - 600) / 2 = 216. On a second screen, left = 1600 + (1280 -
    // 800) / 2 = 1840. A size wider or taller than the area is cut to the area's size, so "wider"
    // gets left 0 and width 1024, with top (768 - 600) / 2 = 84; "taller" gets top 0, height 560
    // and left (1024 - 800) / 2 = 112.
    const Case cases[] = {
        {"room to spare", {0, 0, 1600, 1000}, 800, 600, {400, 200, 1200, 800}},
        {"a work area below a top bar", {0, 32, 1600, 1000}, 800, 600, {400, 216, 1200, 816}},
        {"a second screen", {1600, 0, 2880, 1024}, 800, 600, {1840, 212, 2640, 812}},
        {"wider than the area", {0, 0, 1024, 768}, 1100, 600, {0, 84, 1024, 684}},
        {"taller than the area", {0, 0, 1024, 560}, 800, 600, {112, 0, 912, 560}},
        {"no area at all", {0, 0, 0, 0}, 800, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PWindowPlacement::OpeningRect(c.area, c.width, c.height), c.expected);
    }
}

}  // namespace ZEL
