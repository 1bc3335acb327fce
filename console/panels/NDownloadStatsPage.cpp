/*
 * Shows the nine download figures on the Progress page. OnOpen rebuilds the list and selects the
 * stored index, and TakeFields writes the chosen figure back into index.
 */
#include "NDownloadStatsPage.h"

namespace ZEL {

namespace {

constexpr const char* kFigures[] = {
    "Viewed data downloaded so far",        "Pre-loaded data downloaded so far",
    "Job data downloaded so far",           "Viewed data total to download",
    "Pre-loaded data total to download",    "Job data total to download",
    "Percentage of viewed data downloaded", "Percentage of pre-loaded data downloaded",
    "Percentage of job data downloaded",
};

}  // namespace

void NDownloadStatsPage::OnOpen(IPageServices&)
{
    NChoiceList& list = GetList(kType);
    // The list is cleared first, so reopening the page never duplicates the entries.
    list = {};
    long figure = 0;
    // Figure numbers run from 0 to 8 in array order; for example, "Job data total to download"
    // gets 5.
    for (const char* text : kFigures)
        AddListEntry(list, text, figure++);
    // An index outside 0 to 8 selects the first figure.
    SelectListEntry(list, index);
}

PageCheck NDownloadStatsPage::TakeFields()
{
    // When nothing is selected, index keeps its old value; the page never reports a failure.
    GetSelectedListData(GetList(kType), index);
    return std::nullopt;
}

}  // namespace ZEL
