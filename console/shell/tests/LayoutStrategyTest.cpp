// The layout commands' strategies on rows of items, each case also turned on its side (x and y swapped) for
// the vertical twin of its command: alignments to the primary item, same sizes, and even spacing with its
// sort, gap, centre steps and rounding.

#include "LayoutCommandTable.h"
#include "NStaticText.h"
#include "ShellCommandIds.h"

#include "FakeItemHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ZEL {
namespace {

struct LayoutCase {
    const char* name;
    int commandId;
    // In selection order, the primary item first.
    std::vector<NRect> before;
    bool applied;
    std::vector<NRect> after;
};

NRect Transposed(const NRect& r)
{
    return {r.top, r.left, r.bottom, r.right};
}

int VerticalTwin(int commandId)
{
    static constexpr std::pair<int, int> kTwins[] = {
        {ID_ALIGN_LEFT, ID_ALIGN_TOP},     {ID_ALIGN_CENTRE, ID_ALIGN_MIDDLE}, {ID_ALIGN_RIGHT, ID_ALIGN_BOTTOM},
        {ID_SAME_WIDTH, ID_SAME_HEIGHT},   {ID_SAME_SIZE, ID_SAME_SIZE},       {ID_SPACE_ACROSS, ID_SPACE_DOWN},
    };
    for (const auto& [across, down] : kTwins) {
        if (across == commandId)
            return down;
    }
    ADD_FAILURE() << "no vertical twin for " << commandId;
    return commandId;
}

class Layout : public testing::TestWithParam<std::tuple<LayoutCase, bool>> {
protected:
    void Check(int commandId, const std::vector<NRect>& before, bool applied, const std::vector<NRect>& after)
    {
        std::vector<std::unique_ptr<NWidget>> owned;
        std::vector<NWidget*> items;
        for (const NRect& rect : before) {
            owned.push_back(std::make_unique<NStaticText>(&host, NRect{0, 0, 50, 50}, "A"));
            owned.back()->SetRect(rect, false);
            items.push_back(owned.back().get());
        }
        auto strategy = CreateLayoutStrategy(commandId);
        ASSERT_NE(strategy, nullptr);
        EXPECT_EQ(strategy->Apply(items), applied);
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->GetRect(), after[i]) << "item " << i;
    }

    test::FakeItemHost host;
};

TEST_P(Layout, PlacesTheItems)
{
    const auto& [c, vertical] = GetParam();
    if (!vertical) {
        Check(c.commandId, c.before, c.applied, c.after);
        return;
    }
    std::vector<NRect> before;
    std::vector<NRect> after;
    for (const NRect& rect : c.before)
        before.push_back(Transposed(rect));
    for (const NRect& rect : c.after)
        after.push_back(Transposed(rect));
    Check(VerticalTwin(c.commandId), before, c.applied, after);
}

const std::vector<NRect> kThreeInARow = {{50, 10, 90, 30}, {10, 40, 40, 60}, {100, 70, 161, 90}};

INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    testing::Combine(
        testing::Values(
            LayoutCase{"LeftGivesAllThePrimarysLeftEdge", ID_ALIGN_LEFT, kThreeInARow, true,
                       {{50, 10, 90, 30}, {50, 40, 80, 60}, {50, 70, 111, 90}}},
            LayoutCase{"CentreCentresOnThePrimary", ID_ALIGN_CENTRE, kThreeInARow, true,
                       {{50, 10, 90, 30}, {55, 40, 85, 60}, {40, 70, 101, 90}}},
            LayoutCase{"RightGivesAllThePrimarysRightEdge", ID_ALIGN_RIGHT, kThreeInARow, true,
                       {{50, 10, 90, 30}, {60, 40, 90, 60}, {29, 70, 90, 90}}},
            LayoutCase{"SameWidthKeepsTheLeftEdges", ID_SAME_WIDTH, kThreeInARow, true,
                       {{50, 10, 90, 30}, {10, 40, 50, 60}, {100, 70, 140, 90}}},
            LayoutCase{"SameSizeGivesHeightAndWidth", ID_SAME_SIZE,
                       {{50, 10, 90, 30}, {10, 40, 40, 75}, {100, 70, 161, 80}}, true,
                       {{50, 10, 90, 30}, {10, 40, 50, 60}, {100, 70, 140, 90}}},
            // The outer two 100 apart, the inner one 20 wide: (100 - 20) / 2 after the first's right edge.
            LayoutCase{"SpacingSharesTheGapEqually", ID_SPACE_ACROSS,
                       {{60, 0, 80, 20}, {150, 0, 200, 20}, {0, 0, 50, 20}}, true,
                       {{90, 0, 110, 20}, {150, 0, 200, 20}, {0, 0, 50, 20}}},
            // Inner items 60 wide between outer ones 40 apart: centres at 10, 30, 50, 70.
            LayoutCase{"WideInnerItemsAreCentredAtEqualSteps", ID_SPACE_ACROSS,
                       {{0, 0, 20, 20}, {5, 30, 35, 40}, {10, 50, 40, 60}, {60, 0, 80, 20}}, true,
                       {{0, 0, 20, 20}, {15, 30, 45, 40}, {35, 50, 65, 60}, {60, 0, 80, 20}}},
            // A step of 2.5 becomes 3; the last gap is 2.
            LayoutCase{"AHalfStepRoundsUp", ID_SPACE_ACROSS,
                       {{0, 0, 10, 10}, {20, 0, 40, 10}, {35, 0, 45, 10}}, true,
                       {{0, 0, 10, 10}, {13, 0, 33, 10}, {35, 0, 45, 10}}},
            // A step of 7 / 3 becomes 2; the last gap is 3.
            LayoutCase{"AStepBelowAHalfRoundsDown", ID_SPACE_ACROSS,
                       {{0, 0, 10, 10}, {12, 0, 22, 10}, {20, 0, 30, 10}, {37, 0, 47, 10}}, true,
                       {{0, 0, 10, 10}, {12, 0, 22, 10}, {24, 0, 34, 10}, {37, 0, 47, 10}}},
            // First and last overlap: the span from the first's left to the last's right edge, 150.
            LayoutCase{"OverlappingOuterItemsMeasureTheirSpan", ID_SPACE_ACROSS,
                       {{0, 0, 100, 20}, {20, 30, 40, 50}, {50, 0, 150, 20}}, true,
                       {{0, 0, 100, 20}, {165, 30, 185, 50}, {50, 0, 150, 20}}},
            // Two at left 10: the exchange sort puts the later one (20 wide) inside and the earlier last.
            LayoutCase{"EqualLeftEdgesKeepTheExchangeSortsOrder", ID_SPACE_ACROSS,
                       {{10, 0, 20, 10}, {10, 20, 30, 30}, {0, 40, 5, 50}}, true,
                       {{10, 0, 20, 10}, {-1, 20, 19, 30}, {0, 40, 5, 50}}},
            LayoutCase{"NoGapDropsTheSpacing", ID_SPACE_ACROSS,
                       {{10, 0, 10, 10}, {10, 20, 30, 30}, {10, 40, 20, 50}}, false,
                       {{10, 0, 10, 10}, {10, 20, 30, 30}, {10, 40, 20, 50}}},
            LayoutCase{"TwoItemsHaveNothingBetweenThem", ID_SPACE_ACROSS, {{0, 0, 10, 10}, {50, 0, 60, 10}}, true,
                       {{0, 0, 10, 10}, {50, 0, 60, 10}}},
            LayoutCase{"OneItemIsNotSpaced", ID_SPACE_ACROSS, {{0, 0, 10, 10}}, false, {{0, 0, 10, 10}}},
            LayoutCase{"NoItemsAreNotAligned", ID_ALIGN_LEFT, {}, false, {}}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<LayoutCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Down" : "Across");
    });

TEST(LayoutCommandTable, OnlyTheLayoutCommandsMakeAStrategy)
{
    for (int id = ID_ALIGN_LEFT; id <= ID_SPACE_DOWN; ++id) {
        EXPECT_NE(CreateLayoutStrategy(id), nullptr) << id;
        EXPECT_EQ(MinimumItemsForLayout(id), id >= ID_SPACE_ACROSS ? 3 : 2) << id;
    }
    EXPECT_EQ(CreateLayoutStrategy(ID_SET_ALIGNMENT_OBJECT), nullptr);
    EXPECT_EQ(CreateLayoutStrategy(ID_ALIGN_LEFT - 1), nullptr);
}

}  // namespace
}  // namespace ZEL
