/*
 * Builds the Statistic drop list from one of two fixed tables, link or controller, and then adds
 * an overall variant of every row, whose id has a flag added. OnOpen fills the list and selects
 * statisticId in it; TakeFields reads the selected id back.
 */
#include "NCCPStatsPage.h"

#include <cctype>

namespace ZEL {

namespace {

// A row: the name shown in the list and the statistic id it carries as list data.
struct Statistic {
    const char* name;
    long id;
};

// The console's statistics of one address of its link.
constexpr Statistic kLinkStatisticRows[] = {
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
};

// What the controller counts of its side of the link.
constexpr Statistic kControllerStatisticRows[] = {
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
};

// "Overall " and the name, its first letter in lower case unless it begins an abbreviation ("CLMs").
std::string OverallName(const char* name)
{
    std::string text = name;
    // Lowers the first letter only when the second is not upper case: "Disconnections" becomes
    // "Overall disconnections", while "CLMs transmitted" becomes "Overall CLMs transmitted"; a
    // one-letter name is left as is.
    if (text.size() > 1 && !std::isupper(static_cast<unsigned char>(text[1])))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return "Overall " + text;
}

// Gives each row twice, first all plain rows in table order and then all overall rows, so N rows
// make 2N entries.
template <std::size_t N>
std::vector<NListEntry> EntriesOf(const Statistic (&statistics)[N], long overallFlag)
{
    std::vector<NListEntry> entries;
    for (const Statistic& statistic : statistics)
        entries.push_back({statistic.name, statistic.id});
    for (const Statistic& statistic : statistics)
        entries.push_back({OverallName(statistic.name), statistic.id + overallFlag});
    return entries;
}

}  // namespace

std::vector<NListEntry> NCCPStatsPage::Entries(bool linkStatistics)
{
    // Link statistics flag their overall rows with 0x1000 and controller statistics with 0x2000,
    // so the overall ids of the two sets differ.
    return linkStatistics ? EntriesOf(kLinkStatisticRows, 0x1000) : EntriesOf(kControllerStatisticRows, 0x2000);
}

void NCCPStatsPage::OnOpen(IPageServices&)
{
    NChoiceList& list = GetList(kStatistic);
    // Emptied first so that reopening the page does not add to the earlier entries.
    list = {};
    for (NListEntry& entry : Entries(linkStatistics))
        AddListEntry(list, std::move(entry.text), entry.data);
    SelectListEntry(list, statisticId);
}

PageCheck NCCPStatsPage::TakeFields()
{
    // The selection's data is the id as built, including any overall flag.
    GetSelectedListData(GetList(kStatistic), statisticId);
    return std::nullopt;
}

}  // namespace ZEL
