// The selection's order and marks: which item is primary after each change, what the items are told, and
// which item a point finds.

#include "PWidgetSelection.h"

#include "FakeItemHost.h"
#include "NWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZEL {
namespace {

using test::FakeItemHost;

// A bare item the selection can hold: copying makes another MarkedItem, the type number is fixed
// at 999, property editing reports no change and the window calls do nothing, so no real window is
// made.
class MarkedItem : public NWidget {
public:
    MarkedItem(IItemHost* host, const NRect& rect) : NWidget(host, rect, {10, 10}) {}
    std::unique_ptr<NWidget> Clone() const override { return std::make_unique<MarkedItem>(*this); }
    int GetType() const override { return 999; }
    bool EditProperties() override { return false; }
    void CreateItemWindow(const NRect&) override {}
    void MoveItemWindow(const NRect&) override {}
};

class PWidgetSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Item i spans x 100i to 100i+50 and y 0 to 40, so the four items never overlap and the
        // 50-wide gaps between them hit no item.
        for (int i = 0; i < 4; ++i)
            items.push_back(std::make_unique<MarkedItem>(&host, NRect{100 * i, 0, 100 * i + 50, 40}));
    }

    NWidget& Item(int index) { return *items[index]; }

    // The selection as item numbers, the primary marked with '*', and the items' own flags checked against it.
    std::string Describe() const
    {
        // Each entry is followed by a space, so "0* 1 " means item 0 primary, then item 1, and an
        // empty selection gives "".
        std::string text;
        for (NWidget* item : selection.GetItems()) {
            const int index = IndexOf(*item);
            text += std::to_string(index) + (item->IsPrimarySelection() ? "*" : "") + " ";
        }
        // Every fixture item is checked, selected or not, so a change that leaves a stale flag on
        // an item outside the selection also fails.
        for (const auto& item : items)
            EXPECT_EQ(item->IsSelected(), selection.Contains(*item)) << "item " << IndexOf(*item);
        return text;
    }

    // Gives -1 for an item the fixture does not own.
    int IndexOf(const NWidget& item) const
    {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].get() == &item)
                return static_cast<int>(i);
        return -1;
    }

    FakeItemHost host;
    std::vector<std::unique_ptr<MarkedItem>> items;
    PWidgetSelection selection;
};

TEST_F(PWidgetSelectionTest, EachChangeKeepsTheOrderAndMovesThePrimaryMark)
{
    // The steps run in order on one selection, so each expected text rests on all the steps before
    // it.
    struct Step {
        const char* what;
        void (PWidgetSelection::*change)(NWidget&);
        int item;
        const char* expected;
    };
    // Traced: from "2* 1 0", MakePrimary of the absent item 3 appends it as "2 1 0 3" and then
    // swaps it with the primary, giving "3* 1 0 2"; removing 3 then promotes the next in order,
    // item 1, giving "1* 0 2".
    const Step steps[] = {
        {"first add is primary", &PWidgetSelection::Add, 0, "0* "},
        {"later adds append", &PWidgetSelection::Add, 1, "0* 1 "},
        {"adding again changes nothing", &PWidgetSelection::Add, 0, "0* 1 "},
        {"", &PWidgetSelection::Add, 2, "0* 1 2 "},
        {"make primary swaps with the old primary", &PWidgetSelection::MakePrimary, 2, "2* 1 0 "},
        {"make primary of the primary does nothing", &PWidgetSelection::MakePrimary, 2, "2* 1 0 "},
        {"make primary of an absent item adds it first", &PWidgetSelection::MakePrimary, 3, "3* 1 0 2 "},
        {"removing the primary promotes the next", &PWidgetSelection::Remove, 3, "1* 0 2 "},
        {"removing another keeps the primary", &PWidgetSelection::Remove, 0, "1* 2 "},
        {"removing an absent item does nothing", &PWidgetSelection::Remove, 3, "1* 2 "},
        {"select only a selected item", &PWidgetSelection::SelectOnly, 2, "2* "},
        {"select only an absent item", &PWidgetSelection::SelectOnly, 0, "0* "},
        {"removing the last empties", &PWidgetSelection::Remove, 0, ""},
        {"make primary on an empty list", &PWidgetSelection::MakePrimary, 1, "1* "},
    };
    for (const Step& step : steps) {
        (selection.*step.change)(Item(step.item));
        EXPECT_EQ(Describe(), step.expected) << step.what;
    }
}

// Clear unmarks the items it drops, which Describe checks; Forget only empties the list, so the
// item keeps its primary mark.
TEST_F(PWidgetSelectionTest, ClearDeselectsEveryItemAndForgetLeavesThemAlone)
{
    selection.Add(Item(0));
    selection.Add(Item(1));
    selection.Clear();
    EXPECT_EQ(Describe(), "");

    selection.Add(Item(2));
    selection.Forget();
    EXPECT_EQ(selection.Count(), 0);
    EXPECT_TRUE(Item(2).IsPrimarySelection()) << "the going item is not touched";
}

TEST_F(PWidgetSelectionTest, ItemAtFindsTheLastSelectedItemIncludingItsHandles)
{
    // This item is owned by the test, not the fixture, and covers x 20 to 60, y 10 to 30, inside
    // item 0.
    auto overlapping = std::make_unique<MarkedItem>(&host, NRect{20, 10, 60, 30});
    selection.Add(Item(0));
    selection.Add(*overlapping);
    // The point (30, 20) lies in both item 0 and the later-added item.
    EXPECT_EQ(selection.ItemAt({30, 20}), overlapping.get()) << "the later of two overlapping items";
    EXPECT_EQ(selection.ItemAt({5, 5}), &Item(0));
    EXPECT_EQ(selection.ItemAt({-5, 20}), &Item(0)) << "a left handle lies outside the item";
    EXPECT_EQ(selection.ItemAt({150, 20}), nullptr) << "an item that is not selected";
    // Clearing before the local item goes out of scope leaves the selection with no pointer to it.
    selection.Clear();
}

// host.cursors records every cursor the selection sets, in order.
TEST_F(PWidgetSelectionTest, ResizeCursorsShowOnlyForASingleSelection)
{
    selection.Add(Item(0));
    EXPECT_TRUE(selection.SetCursorFor({-4, -4}));
    EXPECT_EQ(host.cursors, std::vector<int>{0}) << "the top-left handle";

    selection.Add(Item(1));
    // Emptied so the next check sees only the cursors set with two items selected.
    host.cursors.clear();
    EXPECT_FALSE(selection.SetCursorFor({-4, -4})) << "no resizing with two selected";
    EXPECT_TRUE(selection.SetCursorFor({120, 20}));
    EXPECT_EQ(host.cursors, std::vector<int>{8}) << "moving is allowed";
    // (80, 20) falls in the gap between item 0 and item 1, so no cursor is set.
    EXPECT_FALSE(selection.SetCursorFor({80, 20}));
    selection.Clear();
}

}  // namespace
}  // namespace ZEL
