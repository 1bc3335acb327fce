/*
 * Pins both statistics lists that NCCPStatsPage::Entries builds: true gives the link list and
 * false the controller list, and each entry's text and item data are checked in order. Each list
 * holds its plain counters first and then an "Overall" copy of each. An overall copy's data is the
 * counter's id plus 0x1000 in the link list and plus 0x2000 in the controller list. The two lists
 * share most counters but not all, so neither is a subset of the other.
 */
#include "NCCPStatsPage.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

// One expected row: the text the list shows and the value it stores as the entry's data.
struct Entry {
    std::string text;
    long id;
};

// The size is asserted first so the loop never indexes past either vector. A text mismatch names
// the row by index and a data mismatch by its text, which is where a shifted row shows.
void ExpectEntries(const std::vector<NListEntry>& actual, const std::vector<Entry>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].text, expected[i].text) << i;
        EXPECT_EQ(actual[i].data, expected[i].id) << expected[i].text;
    }
}

TEST(StatisticLists, BothListsInTheirOrderWithTheirOverallEntries)
{
    // The link list keeps 34 counters and their 34 overall copies. The order is not by id: 1 comes
    // before 0, and 36 is third. Its overall copy, 0x1024, takes the same third place among the
    // overall rows. Ids 28, 34 and 35 are left out, so the overall ids skip 0x101C, 0x1022 and
    // 0x1023.
    const std::vector<Entry> link = {
        {"Disconnections", 1},
        {"Re-synchronizations", 0},
        {"Connection CIMs transmitted", 36},
        {"Synchronization CIMs transmitted", 2},
        {"CLMs transmitted", 3},
        {"Poll timeouts", 4},
        {"Valid poll responses", 5},
        {"Invalid poll responses", 6},
        {"Invalid CDM responses", 7},
        {"Invalid CDM acknowledgements", 8},
        {"Synchronization requests", 9},
        {"Transmitted CDMs", 10},
        {"Transmitted CDM first resends", 11},
        {"Transmitted CDM second resends", 12},
        {"Transmitted CDM bytes", 13},
        {"Transmitted CDM bytes total", 14},
        {"Transmitted CDM largest size", 15},
        {"Transmitted CDM average size", 16},
        {"Immediate acknowledgements", 17},
        {"First-time acknowledgements", 18},
        {"Second-time acknowledgements", 19},
        {"Transmitted CDM failures", 20},
        {"Received CDMs", 21},
        {"Received CDM bytes", 22},
        {"Received CDM bytes total", 23},
        {"Received CDM largest size", 24},
        {"Received CDM average size", 25},
        {"Received CDM packet errors", 26},
        {"Received CDM packet size errors", 27},
        {"Received CDM CRC errors", 29},
        {"Parity errors", 30},
        {"Framing errors", 31},
        {"Overrun errors", 32},
        {"Break errors", 33},
        {"Overall disconnections", 0x1001},
        {"Overall re-synchronizations", 0x1000},
        {"Overall connection CIMs transmitted", 0x1024},
        {"Overall synchronization CIMs transmitted", 0x1002},
        {"Overall CLMs transmitted", 0x1003},
        {"Overall poll timeouts", 0x1004},
        {"Overall valid poll responses", 0x1005},
        {"Overall invalid poll responses", 0x1006},
        {"Overall invalid CDM responses", 0x1007},
        {"Overall invalid CDM acknowledgements", 0x1008},
        {"Overall synchronization requests", 0x1009},
        {"Overall transmitted CDMs", 0x100A},
        {"Overall transmitted CDM first resends", 0x100B},
        {"Overall transmitted CDM second resends", 0x100C},
        {"Overall transmitted CDM bytes", 0x100D},
        {"Overall transmitted CDM bytes total", 0x100E},
        {"Overall transmitted CDM largest size", 0x100F},
        {"Overall transmitted CDM average size", 0x1010},
        {"Overall immediate acknowledgements", 0x1011},
        {"Overall first-time acknowledgements", 0x1012},
        {"Overall second-time acknowledgements", 0x1013},
        {"Overall transmitted CDM failures", 0x1014},
        {"Overall received CDMs", 0x1015},
        {"Overall received CDM bytes", 0x1016},
        {"Overall received CDM bytes total", 0x1017},
        {"Overall received CDM largest size", 0x1018},
        {"Overall received CDM average size", 0x1019},
        {"Overall received CDM packet errors", 0x101A},
        {"Overall received CDM packet size errors", 0x101B},
        {"Overall received CDM CRC errors", 0x101D},
        {"Overall parity errors", 0x101E},
        {"Overall framing errors", 0x101F},
        {"Overall overrun errors", 0x1020},
        {"Overall break errors", 0x1021},
    };
    // The controller list keeps 25 counters and their 25 overall copies, sorted by id. It drops
    // ids 0, 1, 4 to 6, 8, 16 to 19, 25 and 36 of the link list and adds 28, 34 and 35. So 0x201C,
    // 0x2022 and 0x2023 appear here with no link counterpart.
    const std::vector<Entry> controller = {
        {"Synchronization CIMs transmitted", 2},
        {"CLMs transmitted", 3},
        {"Invalid CDM responses", 7},
        {"Synchronization requests", 9},
        {"Transmitted CDMs", 10},
        {"Transmitted CDM first resends", 11},
        {"Transmitted CDM second resends", 12},
        {"Transmitted CDM bytes", 13},
        {"Transmitted CDM bytes total", 14},
        {"Transmitted CDM largest size", 15},
        {"Transmitted CDM failures", 20},
        {"Received CDMs", 21},
        {"Received CDM bytes", 22},
        {"Received CDM bytes total", 23},
        {"Received CDM largest size", 24},
        {"Received CDM packet errors", 26},
        {"Received CDM packet size errors", 27},
        {"Received CDM stuffing errors", 28},
        {"Received CDM CRC errors", 29},
        {"Parity errors", 30},
        {"Framing errors", 31},
        {"Overrun errors", 32},
        {"Break errors", 33},
        {"CDM transmission interruptions", 34},
        {"Max time between CCP services", 35},
        {"Overall synchronization CIMs transmitted", 0x2002},
        {"Overall CLMs transmitted", 0x2003},
        {"Overall invalid CDM responses", 0x2007},
        {"Overall synchronization requests", 0x2009},
        {"Overall transmitted CDMs", 0x200A},
        {"Overall transmitted CDM first resends", 0x200B},
        {"Overall transmitted CDM second resends", 0x200C},
        {"Overall transmitted CDM bytes", 0x200D},
        {"Overall transmitted CDM bytes total", 0x200E},
        {"Overall transmitted CDM largest size", 0x200F},
        {"Overall transmitted CDM failures", 0x2014},
        {"Overall received CDMs", 0x2015},
        {"Overall received CDM bytes", 0x2016},
        {"Overall received CDM bytes total", 0x2017},
        {"Overall received CDM largest size", 0x2018},
        {"Overall received CDM packet errors", 0x201A},
        {"Overall received CDM packet size errors", 0x201B},
        {"Overall received CDM stuffing errors", 0x201C},
        {"Overall received CDM CRC errors", 0x201D},
        {"Overall parity errors", 0x201E},
        {"Overall framing errors", 0x201F},
        {"Overall overrun errors", 0x2020},
        {"Overall break errors", 0x2021},
        {"Overall CDM transmission interruptions", 0x2022},
        {"Overall max time between CCP services", 0x2023},
    };
    // Entries is called as a static function, so both lists are checked without building a page.
    ExpectEntries(NCCPStatsPage::Entries(true), link);
    ExpectEntries(NCCPStatsPage::Entries(false), controller);
}

}  // namespace
}  // namespace ZEL
