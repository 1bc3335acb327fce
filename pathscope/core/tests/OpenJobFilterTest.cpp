// The Open Job File filter: its entries from the three lists and the entry that starts selected.

#include "OpenJobFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenJobFilterTest, EntriesOfTheNonEmptyLists)
{
    EXPECT_EQ(BuildOpenFilter({"plt, hpgl", "", ""}),
              "HPGL Files ( *.plt; *.hpgl)| *.plt; *.hpgl|All Files (*.*)|*.*||");
    EXPECT_EQ(BuildOpenFilter({"plt", "nc\ttap", "trj"}),
              "HPGL Files ( *.plt)| *.plt|CNC Files ( *.nc; *.tap)| *.nc; *.tap|"
              "Tarvo Files ( *.trj)| *.trj|All Files (*.*)|*.*||");
    EXPECT_EQ(BuildOpenFilter({" , ", "", ""}), "All Files (*.*)|*.*||");
}

TEST(OpenJobFilterTest, StartingEntryTable)
{
    struct Case {
        JobExtensionLists lists;
        std::string extension;
        int index;  // as though every list had its entry
        int entry;  // among the entries present, from 0
    };
    const Case cases[] = {
        {{"plt, hpgl", "nc", "trj"}, "hpgl", 1, 0},
        {{"plt, hpgl", "nc", "trj"}, "nc", 2, 1},
        {{"plt, hpgl", "nc", "trj"}, "trj", 3, 2},
        {{"plt, hpgl", "nc", "trj"}, "dxf", 4, 3},
        {{"plt, hpgl", "nc", "trj"}, "", 4, 3},
        {{"plt", "NC", "trj"}, "nc", 2, 1},
        // Only whole entries count: "c" is not "nc".
        {{"plt", "nc", "trj"}, "c", 4, 3},
        // Empty lists before it: the entry is the one really shown for that list.
        {{"", "nc", "trj"}, "nc", 2, 0},
        {{"", "", "trj"}, "trj", 3, 0},
        {{"", "nc", ""}, "x", 4, 1},
        // A list naming the extension twice: the first list wins.
        {{"nc", "nc", ""}, "nc", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenFilterIndex(c.lists, c.extension), c.index) << c.lists.hpgl << "|" << c.extension;
        EXPECT_EQ(OpenFilterEntry(c.lists, c.extension), c.entry) << c.lists.hpgl << "|" << c.extension;
    }
}

}  // namespace
