/*
 * Drives StationController directly with a fixed clock. Feed passes bytes as one Receive at now
 * and takes what is due at that same moment, so delayed writes appear only through explicit
 * TakeDue calls at later times. All joins writes where their split does not matter, and comparing
 * Writes vectors checks the split itself.
 */
#include "StationController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

using namespace std::chrono_literals;
using Clock = StationController::Clock;
using Writes = std::vector<std::string>;

// Two characters, ten digits and two 26-letter runs make exactly kEchoLength bytes, so feeding the
// whole pattern ends an echo.
const std::string kPattern = "` 0123456789AbCdEfGhIjKlMnOpQrStUvWxYzAbCdEfGhIjKlMnOpQrStUvWxYz";

class StationControllerTest : public ::testing::Test {
protected:
    Writes Feed(const std::string& bytes)
    {
        controller.Receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now);
        return controller.TakeDue(now);
    }
    std::string All(const Writes& writes)
    {
        std::string all;
        for (const std::string& w : writes)
            all += w;
        return all;
    }

    StationController controller;
    Clock::time_point now = Clock::now();
};

TEST_F(StationControllerTest, EchoSessionAnswersThenEchoesSixtyFourBytesAndEndsOnItsFarewell)
{
    EXPECT_EQ(All(Feed("\x91")), "> ");
    EXPECT_TRUE(controller.Echoing());
    // The first ten bytes come back alone; the other 54 come back as one write.
    EXPECT_EQ(All(Feed(kPattern.substr(0, 10))), kPattern.substr(0, 10));
    EXPECT_EQ(Feed(kPattern.substr(10)), Writes{kPattern.substr(10)});   // one read, one write
    EXPECT_FALSE(controller.Echoing());
    // In a single read, 0x8C moves Echoed to Closing and the 0x91 after it is swallowed.
    EXPECT_EQ(All(Feed("\x8C\x91")), "");                                // the farewell starts nothing
    EXPECT_EQ(All(Feed("\x91")), "> ");                                   // the next test does
    EXPECT_EQ(controller.Received(), "\x91" + kPattern + "\x8C\x91\x91");
}

TEST_F(StationControllerTest, EchoFaultsAddACarriageReturnOrGarbleOneByte)
{
    controller.Faults().echoTrailingCr = true;
    Feed("\x91");
    EXPECT_EQ(All(Feed(kPattern)), kPattern + "\r");
    // This 0x91 directly follows the echo, so it is the farewell; the next 0x91 starts a fresh
    // test.
    Feed("\x91");
    controller.Faults().echoTrailingCr = false;
    controller.Faults().garbledEcho = true;
    Feed("\x91");
    const std::string echo = All(Feed(kPattern));
    ASSERT_EQ(echo.size(), kPattern.size());
    // Same length, with only the byte at index 9 changed.
    EXPECT_NE(echo, kPattern);
}

TEST_F(StationControllerTest, StatusQueriesAnswerTheWordLowByteFirstAndTheSecondByteWithPadding)
{
    controller.SetStatus(0x8200, 0x08);
    // For 0x8200 the low byte 0x00 goes out first.
    EXPECT_EQ(All(Feed("\xE4")), std::string("\x00\x82", 2));
    EXPECT_EQ(All(Feed("\xED")), std::string("\x08\x00", 2));
    controller.SetStatus(0x0000, 0x00);
    // Two questions in one read give four bytes, all zero.
    EXPECT_EQ(All(Feed("\xE4\xED")), std::string(4, '\0'));
}

TEST_F(StationControllerTest, EndPlotReportsAfterTheDelayAndAnLfEndPlotAbortsTheJob)
{
    controller.SetCompletion('3', 300ms);
    // The report is due 300ms later, so nothing is due now.
    EXPECT_EQ(All(Feed("PU0,0;\rend_plot\r")), "");
    EXPECT_EQ(controller.Lines(), (std::vector<std::string>{"PU0,0;", "end_plot"}));
    // 299ms is short of the due time, and 300ms reaches it because TakeDue takes writes due at or
    // before its time.
    EXPECT_TRUE(controller.TakeDue(now + 299ms).empty());
    EXPECT_EQ(All(controller.TakeDue(now + 300ms)), "\x06" "E3");
    EXPECT_EQ(controller.EndReports(), 1);

    Feed("end_plot\r");
    // The first LF ends an empty line, and "end_plot" ended by LF aborts the job that the previous
    // CR line started.
    Feed("\nend_plot\n");
    EXPECT_TRUE(controller.TakeDue(now + 10s).empty());
    EXPECT_EQ(controller.AbortedJobs(), 1);
}

TEST_F(StationControllerTest, EndReportFaults)
{
    controller.SetCompletion('0', 0ms);
    controller.SetSplitGap(700ms);
    controller.Faults().splitEndReport = true;
    // With a 0ms delay, 0x06 is due at now and "E0" 700ms later.
    EXPECT_EQ(Feed("end_plot\r"), Writes{"\x06"});
    EXPECT_TRUE(controller.TakeDue(now + 699ms).empty());
    EXPECT_EQ(controller.TakeDue(now + 700ms), Writes{"E0"});

    // Answers queue behind the report's last write, or with the fault go out between its two writes.
    Feed("end_plot\r");
    // The report's 0x06 was already taken inside Feed, and the status answer is pushed back behind
    // "E0".
    EXPECT_EQ(Feed("\xED"), Writes{});
    EXPECT_EQ(controller.TakeDue(now + 700ms), (Writes{"E0", std::string("\0\0", 2)}));
    controller.Faults().answersInsideReport = true;
    Feed("end_plot\r");
    // With the fault, the answer is inserted ahead of "E0" and goes out at once.
    EXPECT_EQ(Feed("\xED"), Writes{std::string("\0\0", 2)});
    EXPECT_EQ(controller.TakeDue(now + 700ms), Writes{"E0"});
    controller.Faults().answersInsideReport = false;

    controller.Faults().splitEndReport = false;
    controller.Faults().blocksAroundEndReport = true;
    // An unsplit report comes as one write framed by the two blocks.
    EXPECT_EQ(All(Feed("end_plot\r")), "\xAD" "STATE 1\xAC\x06" "E0\xAD" "STATE 1\xAC");

    controller.Faults().noEndReport = true;
    Feed("end_plot\r");
    EXPECT_TRUE(controller.TakeDue(now + 60s).empty());
}

TEST_F(StationControllerTest, ToolTimeDialogueAndItsFaults)
{
    controller.SetToolTimes(3725, 120, 0);
    // The leading CR ends an empty, ignored line, and the phrase matches anywhere in the longer
    // line.
    EXPECT_EQ(All(Feed("\rifmissing upload_tool_time : upload_tool_time \" #0 Defined Tools@\" ;\r")), ";");
    // The count 2 is the default of SetToolTimes.
    EXPECT_EQ(All(Feed("\rupload_tool_time\r")), "#2,3725\n,120\n,0\n");

    controller.Faults().noLineFeedAfterTime = true;
    EXPECT_EQ(All(Feed("\rupload_tool_time\r")), "#2,3725\n,120\n,0");
    controller.Faults().noSemicolon = true;
    controller.Faults().noHash = true;
    EXPECT_EQ(All(Feed("\rifmissing upload_tool_time\r\rupload_tool_time\r")), "");
}

TEST_F(StationControllerTest, ASilentControllerRecordsButAnswersNothing)
{
    controller.Faults().silent = true;
    // Each of these would otherwise answer or start a job.
    EXPECT_EQ(All(Feed("\x91\xE4" "end_plot\r")), "");
    EXPECT_TRUE(controller.TakeDue(now + 60s).empty());
    EXPECT_EQ(controller.Received(), "\x91\xE4" "end_plot\r");
}

}  // namespace
}  // namespace sim
