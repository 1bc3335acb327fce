// The sheet-counting pass over CNC and HPGL jobs, small and across several 15000-byte blocks.

#include "CountSheets.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Each sheet is an M90 line, movesPerSheet G01 lines, then an M02 line. For example, CncSheets(2,
// 3) gives two such groups of five lines. X cycles through 0 to 99, so each move is 15 or 16
// bytes. With 2000 moves a sheet comes to about 31800 bytes, so the three large sheets cross
// several blocks.
std::string CncSheets(int sheets, int movesPerSheet)
{
    std::string text;
    for (int s = 0; s < sheets; ++s) {
        text += "M90\r\n";
        for (int m = 0; m < movesPerSheet; ++m)
            text += "G01 X" + std::to_string(m % 100) + " Y1 F100\r\n";
        text += "M02\r\n";
    }
    return text;
}

TEST(CountSheetsTest, SheetsTable)
{
    struct Case {
        const char* name;
        int fileType;
        std::string job;
        int sheets;
    };
    // A job with no M90, and even an empty job, still counts as one sheet. The HPGL case is
    // counted by its IN commands instead.
    const std::vector<Case> cases = {
        {"NoOpeningCommand", 1, "G01 X1 Y1\r\n", 1},
        {"Empty", 1, "", 1},
        {"OneSheet", 1, CncSheets(1, 3), 1},
        {"TwoSheets", 1, CncSheets(2, 3), 2},
        {"ThreeSheets", 1, CncSheets(3, 3), 3},
        // Sheets that span several blocks, with commands cut at the block edges.
        {"ThreeLargeSheets", 1, CncSheets(3, 2000), 3},
        {"HpglTwoSheets", 2, "IN;PU0,0;PD10,10;IN;PU0,0;PD5,5;", 2},
    };
    // The flag is read as an abort request. With false the count runs to the end.
    const std::atomic<bool> running{false};
    for (const Case& c : cases) {
        std::istringstream job(c.job);
        // Starting mid-stream shows that the count reads from the start and then rewinds the job,
        // since tellg must be 0 afterwards.
        job.seekg(static_cast<std::streamoff>(c.job.size() / 2));
        EXPECT_EQ(CountSheets(job, "", c.fileType, running), c.sheets) << c.name;
        EXPECT_EQ(job.tellg(), 0) << c.name;
    }
}

TEST(CountSheetsTest, AnAbortStopsTheCountAndLeavesTheJobAtItsStart)
{
    // The abort is already set, so the count gives up with nullopt. It still leaves the stream at
    // position 0.
    const std::atomic<bool> aborted{true};
    std::istringstream job(CncSheets(3, 2000));
    job.seekg(100);
    EXPECT_EQ(CountSheets(job, "", 1, aborted), std::nullopt);
    EXPECT_EQ(job.tellg(), 0);
}

}  // namespace
