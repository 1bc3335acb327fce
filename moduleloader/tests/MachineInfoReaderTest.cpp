// The identity reply: framing by 0x01 and 0x04, and the lines applied to the module grid and the tree.

#include "MachineInfoReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A grid as the local fill leaves it: file family RQ32, firmware 3.10 and MOTION (3).
ModuleGrid FilledGrid() {
    ModuleGrid grid;
    grid.SetCell(1, 2, "RQ32");
    grid.SetCell(2, 2, "3.10");
    grid.AppendRow({"MOTION (3)", "???", "2.11"});
    return grid;
}

// The top-level node texts of the tree, in their order.
std::vector<std::string> RootTexts(const MachineInfoTree& tree) {
    std::vector<std::string> texts;
    for (const auto& node : tree.Nodes()) texts.push_back(node.text);
    return texts;
}

std::vector<std::string> Features(const MachineInfoTree& tree) {
    // Only the first node keyed FEATURES counts.
    for (const auto& node : tree.Nodes())
        if (node.key == "FEATURES") return node.children;
    // This sentinel makes a missing node fail any comparison with a readable value, instead of
    // passing where an empty list was expected.
    return {"(no FEATURES node)"};
}

struct Applied {
    ModuleGrid grid = FilledGrid();
    MachineInfoTree tree;
    MachineInfoReader reader;
    int replies = 0;
    // A fresh reader, grid and tree for each case. `replies` is Feed's count of complete replies
    // applied from this one chunk.
    explicit Applied(const std::string& received) { replies = reader.Feed(received, grid, tree); }
};

TEST(MachineInfoReaderTest, FamilyCodeAndFeaturesFromTheReply) {
    // 4097 is 4096 + 1, bits 12 and 0. The children come in bit order, "Pause" from bit 0 and
    // "Raster" from bit 12.
    Applied a("\x01" "FAMILY_CODE RQ32\rFEATURES 4097\r\x04");
    EXPECT_EQ(a.replies, 1);
    EXPECT_EQ(a.grid.Cell(1, 1), "RQ32");
    EXPECT_EQ(RootTexts(a.tree), std::vector<std::string>{"FEATURES"});
    EXPECT_EQ(Features(a.tree), (std::vector<std::string>{"Pause", "Raster"}));
    // The reply's family equals the file's RQ32, so row 1 is left unmarked.
    EXPECT_FALSE(a.grid.FamilyRowMarked());
}

struct TreeCase {
    const char* what;
    std::string reply;   // between 0x01 and 0x04
    std::vector<std::string> roots;
    // When empty, the FEATURES children are not checked at all; only the roots are.
    std::vector<std::string> features;   // when a FEATURES node is expected
};

class ReplyTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(ReplyTreeTest, AddsTheNodesOfTheLines) {
    const TreeCase& c = GetParam();
    Applied a("\x01" + c.reply + "\x04");
    EXPECT_EQ(RootTexts(a.tree), c.roots) << c.what;
    if (!c.features.empty()) {
        EXPECT_EQ(Features(a.tree), c.features) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyTreeTest,
    ::testing::Values(
        TreeCase{"bit 15 alone", "FEATURES 32768\r", {"FEATURES"}, {"Internal 3"}},
        TreeCase{"bit 16 alone", "FEATURES 65536\r", {"FEATURES"}, {"DNC Level 1"}},
        TreeCase{"bit 19 alone", "FEATURES 524288\r", {"FEATURES"}, {"EMC Level 2"}},
        TreeCase{"unnamed bits add nothing", "FEATURES 1048707\r", {"FEATURES"}, {"Pause"}},
        TreeCase{"features 0", "FEATURES 0\r", {}, {}},
        TreeCase{"hexadecimal and blanks", "FEATURES &H1 004\r", {"FEATURES"}, {"KDM", "Raster"}},
        TreeCase{"a fraction is rounded", "FEATURES 4.6\r", {"FEATURES"}, {"Pause", "KDM"}},
        TreeCase{"no number", "FEATURES abc\r", {}, {}},
        TreeCase{"too large for a number", "FEATURES 1e30\r", {}, {}},
        TreeCase{"memory codes", "MEMORY 1\rMEMORY 2\rMEMORY 3\rMEMORY\rMEMORY 4\r",
                 {"MEMORY 2MB", "MEMORY 4MB", "MEMORY 8MB", "MEMORY ???", "MEMORY ???"}, {}},
        TreeCase{"other lines as they stand, empty ones too", "serial 123\r\r", {"serial 123", ""}, {}},
        TreeCase{"the last line without CR is lost", "first\rsecond", {"first"}, {}},
        TreeCase{"line feeds vanish", "ab\ncd\r\n", {"abcd"}, {}},
        TreeCase{"keywords count with their own case only", "memory 2\rFeatures 1\r", {"memory 2", "Features 1"}, {}},
        TreeCase{"outer blanks are trimmed", "  x\r  ", {"x"}, {}}));

struct GridCase {
    const char* what;
    std::string received;
    // Row 0 holds the column headings, so the comparison starts at row 1.
    std::vector<ModuleGrid::Row> rows;   // from row 1
    bool marked;
};

class ReplyGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(ReplyGridTest, FillsTheMachineColumn) {
    const GridCase& c = GetParam();
    Applied a(c.received);
    std::vector<ModuleGrid::Row> rows;
    for (std::size_t r = 1; r < a.grid.RowCount(); ++r) rows.push_back(a.grid.RowAt(r));
    EXPECT_EQ(rows, c.rows) << c.what;
    EXPECT_EQ(a.grid.FamilyRowMarked(), c.marked) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyGridTest,
    ::testing::Values(
        GridCase{"modules find their rows",
                 "\x01" "FAMILY_CODE RQ32\rFIRMWARE 3.09\rMODULE MOTION 3 2.10\rMODULE IO 9 1.2\r\x04",
                 {{"FAMILY CODE", "RQ32", "RQ32"},
                  {"FIRMWARE", "3.09", "3.10"},
                  {"MOTION (3)", "2.10", "2.11"},
                  {"IO (9)", "1.2", "???"}},
                 false},
        GridCase{"03 against 3 appends a row",
                 "\x01" "FAMILY_CODE RQ32\rMODULE MOTION 03 2.10\r\x04",
                 {{"FAMILY CODE", "RQ32", "RQ32"},
                  {"FIRMWARE", "???", "3.10"},
                  {"MOTION (3)", "???", "2.11"},
                  {"MOTION (03)", "2.10", "???"}},
                 false},
        GridCase{"letter case of the family does not count",
                 "\x01" "FAMILY_CODE rq32\r\x04",
                 {{"FAMILY CODE", "rq32", "RQ32"}, {"FIRMWARE", "???", "3.10"}, {"MOTION (3)", "???", "2.11"}},
                 false},
        GridCase{"another family marks row 1",
                 "\x01" "FAMILY_CODE RQ16\r\x04",
                 {{"FAMILY CODE", "RQ16", "RQ32"}, {"FIRMWARE", "???", "3.10"}, {"MOTION (3)", "???", "2.11"}},
                 true},
        GridCase{"no family code marks row 1; short lines are skipped",
                 "\x01" "FAMILY_CODE\rFIRMWARE\rMODULE MOTION 3\rMODULE\r\x04",
                 {{"FAMILY CODE", "???", "RQ32"}, {"FIRMWARE", "???", "3.10"}, {"MOTION (3)", "???", "2.11"}},
                 true},
        GridCase{"bytes before the reply are ignored",
                 "FAMILY_CODE RQ16\r\x01" "FAMILY_CODE RQ32\r\x04",
                 {{"FAMILY CODE", "RQ32", "RQ32"}, {"FIRMWARE", "???", "3.10"}, {"MOTION (3)", "???", "2.11"}},
                 false},
        GridCase{"a MODULES line counts as a MODULE line",
                 "\x01" "FAMILY_CODE RQ32\rMODULES MOTION 3 2.12\r\x04",
                 {{"FAMILY CODE", "RQ32", "RQ32"}, {"FIRMWARE", "???", "3.10"}, {"MOTION (3)", "2.12", "2.11"}},
                 false}));

TEST(MachineInfoReaderTest, ARepliesSpreadOverManyPiecesIsAppliedOnce) {
    ModuleGrid grid = FilledGrid();
    MachineInfoTree tree;
    MachineInfoReader reader;
    std::string reply = "noise\x01" "FAMILY_CODE RQ32\rMEMORY 2\r\x04";
    int replies = 0;
    // Feeding one byte per call shows the reader keeps its partial state between calls. The
    // leading "noise" before 0x01 is dropped, and the count adds up to 1 only at the closing 0x04.
    for (char c : reply) replies += reader.Feed(std::string(1, c), grid, tree);
    EXPECT_EQ(replies, 1);
    EXPECT_FALSE(reader.InReply());
    // MEMORY code 2 reads as 4MB.
    EXPECT_EQ(RootTexts(tree), std::vector<std::string>{"MEMORY 4MB"});
    EXPECT_EQ(grid.Cell(1, 1), "RQ32");
}

TEST(MachineInfoReaderTest, ASecondReplyLeavesOneFeaturesNodeWithTheNewerBits) {
    ModuleGrid grid = FilledGrid();
    MachineInfoTree tree;
    MachineInfoReader reader;
    // Both replies in one chunk are applied in order. The second reply's FEATURES 4, bit 2 alone,
    // replaces the first node rather than adding a second one.
    EXPECT_EQ(reader.Feed("\x01" "FEATURES 1\r\x04\x01" "FEATURES 4\r\x04", grid, tree), 2);
    int features = 0;
    for (const auto& node : tree.Nodes()) features += node.key == "FEATURES";
    EXPECT_EQ(features, 1);
    EXPECT_EQ(Features(tree), std::vector<std::string>{"KDM"});
}

TEST(MachineInfoReaderTest, AReplyOverTheLimitIsSkippedAndTheNextOneCounts) {
    ModuleGrid grid = FilledGrid();
    MachineInfoTree tree;
    MachineInfoReader reader;
    // The body passes kReplyLimit, so the whole reply is dropped. That includes its FAMILY_CODE
    // line, which comes before the overflow.
    std::string huge = "\x01" "FAMILY_CODE RQ16\r" + std::string(MachineInfoReader::kReplyLimit, 'x') + "\r\x04";
    EXPECT_EQ(reader.Feed(huge, grid, tree), 0);
    EXPECT_EQ(grid.Cell(1, 1), "???");
    EXPECT_TRUE(tree.Nodes().empty());
    EXPECT_EQ(reader.Feed("\x01" "FAMILY_CODE RQ32\r\x04", grid, tree), 1);
    EXPECT_EQ(grid.Cell(1, 1), "RQ32");
    // The next reply spans only 19 bytes with its framing, so this bound shows that nothing of the
    // skipped reply is left in the buffer.
    EXPECT_LE(reader.Reply().size(), 20u);
}

}  // namespace
