// The simulated pendant's reading of the host's lines: words and arguments, the rest-of-line words, ifexists,
// the accept byte, pages laid out in the last start code's grid, and errors for what it does not know.

#include "RqPendant.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds host text cut at CR and LF as the machine cuts it (empty lines left out).
void Feed(sim::RqPendant& pendant, const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            if (!line.empty()) pendant.OnLine(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) pendant.OnLine(line);
}

TEST(RqPendantTest, APageInTheGridOfTheLastStartCode) {
    sim::RqPendant pendant;
    pendant.OnPendantMessage("\x06S1" "0203");
    Feed(pendant, "\xAF\nkoff\ncls\n\ncls\nmsg [SUB]     \nmsg 12        \nmsg part.plt  \nmsg \nmsg \nmsg \n"
                  "20 0 getkey\n");
    EXPECT_EQ(pendant.Accepts(), 1);
    EXPECT_FALSE(pendant.KeysOn());
    EXPECT_EQ(pendant.Rows(), 2);
    EXPECT_EQ(pendant.Columns(), 3);
    EXPECT_EQ(pendant.Messages(), (std::vector<std::string>{"[SUB]     ", "12        ", "part.plt  ", "", "", ""}));
    EXPECT_EQ(pendant.SelectedSlot(), 2);
    EXPECT_EQ(pendant.SelectedEntry(), "part.plt  ");
    EXPECT_TRUE(pendant.WaitingForKey());
    EXPECT_EQ(pendant.ScreenText(), " [SUB]       12         >part.plt  <\n"
                                    "                                    \n"
                                    "(waiting for a key)\n");
    pendant.OnPendantMessage("#24");
    EXPECT_FALSE(pendant.WaitingForKey());
    EXPECT_TRUE(pendant.Errors().empty());

    // Start code 6 sets the width too; a width under 4 or a grid of 00 is not taken.
    pendant.OnPendantMessage("\x06S6" "030412");
    EXPECT_EQ(pendant.Width(), 12);
    pendant.OnPendantMessage("\x06S6" "000403");
    EXPECT_EQ(pendant.Rows(), 3);
    EXPECT_EQ(pendant.Width(), 12);
}

TEST(RqPendantTest, InformationScreensAndPrompts) {
    sim::RqPendant pendant;
    Feed(pendant, "\n\ncls\nmsg a.nc (2K)\n0 1 pos\nmsg 03/04/2026 05:06\n99 99 getkey\n");
    EXPECT_EQ(pendant.Messages(), (std::vector<std::string>{"a.nc (2K)", "03/04/2026 05:06"}));
    EXPECT_EQ(pendant.SelectedSlot(), -1);
    EXPECT_EQ(pendant.ScreenText(), " a.nc (2K)\n 03/04/2026 05:06\n(waiting for a key)\n");

    Feed(pendant, "\ncls\n0 msg_info a.nc\n1 msg_info 3000\n2 msg_info 04.03.26 05:06\n99 99 getkey\n");
    EXPECT_EQ(pendant.InfoLines().at(1), "3000");
    EXPECT_EQ(pendant.InfoLines().at(2), "04.03.26 05:06");

    // The host's refusal of a validation: blanks before the words, POS in capitals.
    Feed(pendant, "\ncls\n msg Bad arc\n0 1 POS\n msg Press Any Key...\n99 99 getkey\n");
    EXPECT_EQ(pendant.Messages(), (std::vector<std::string>{"Bad arc", "Press Any Key..."}));
    Feed(pendant, "\rcls msg Cannot Prox Restart \nmsg Please run job first\r");
    EXPECT_EQ(pendant.Messages(), (std::vector<std::string>{"Cannot Prox Restart ", "Please run job first"}));
    EXPECT_FALSE(pendant.WaitingForKey());
    EXPECT_TRUE(pendant.Errors().empty());
}

TEST(RqPendantTest, VariablesSheetsAndTheWordsOfAJob) {
    sim::RqPendant pendant;
    Feed(pendant, "sheet\nifexists RW_PATH RW_PATH /dnc/a b|c.nc   \n\r"
                  "ifexists DNC_CYCLE_START DNC_CYCLE_START a.nc(1)\n\r"
                  "ifexists jobtype 16 jobtype\nifexists QUERY_RESULT QUERY_RESULT x\xAFy\n"
                  "ifexists BROWSE_RESULT BROWSE_RESULT sub/a.nc  \n1234 1000 set_port\r-1 kdm_stroke\nkon\n"
                  "\nEND_SHEETS\nifexists host_terminate host_terminate\n\nhost_terminate\n");
    EXPECT_EQ(pendant.Variable("RW_PATH"), "/dnc/a b|c.nc   ");
    EXPECT_EQ(pendant.Variable("DNC_CYCLE_START"), "a.nc(1)");
    EXPECT_EQ(pendant.Variable("QUERY_RESULT"), "x\xAFy") << "0xAF inside a line is text";
    EXPECT_EQ(pendant.Variable("BROWSE_RESULT"), "sub/a.nc  ");
    EXPECT_EQ(pendant.Assignments().size(), 4u);
    EXPECT_EQ(pendant.JobType(), 16);
    EXPECT_EQ(pendant.Sheets(), 1);
    EXPECT_EQ(pendant.SheetRunsEnded(), 1);
    EXPECT_EQ(pendant.Ports().at(1000), 1234);
    EXPECT_EQ(pendant.Strokes(), (std::vector<int>{-1}));
    EXPECT_TRUE(pendant.KeysOn());
    EXPECT_EQ(pendant.Terminations(), 2);
    EXPECT_EQ(pendant.Accepts(), 0);
    EXPECT_TRUE(pendant.Errors().empty());
}

TEST(RqPendantTest, UnknownWordsAndMissingArgumentsAreErrors) {
    struct Case {
        std::string line;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"frobnicate", "unknown word: frobnicate"},
        {"getkey", "getkey needs 2 argument(s)"},
        {"5 getkey", "getkey needs 2 argument(s)"},
        {"msg_info lonely", "msg_info needs 1 argument(s)"},
        {"1.5 kdm_stroke", "unknown word: 1.5"},
        {"ifexists NOSUCH frobnicate", ""},   // an unknown name skips the rest
    };
    for (const Case& c : cases) {
        sim::RqPendant pendant;
        pendant.OnLine(c.line);
        if (c.error.empty()) {
            EXPECT_TRUE(pendant.Errors().empty()) << c.line;
        } else {
            ASSERT_FALSE(pendant.Errors().empty()) << c.line;
            EXPECT_EQ(pendant.Errors().front(), c.error) << c.line;
        }
    }
}

}  // namespace
