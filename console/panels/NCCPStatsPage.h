#pragma once
// "Statistic": which link statistic a control shows. A control bound to status item 17 (the console's own
// statistics of the link to its controller) offers one list, one bound to status item 18 (what the controller
// counts of its side) another; each names the statistics of the controller's address first, then the same
// statistics over all addresses (the id plus 0x1000 for item 17, plus 0x2000 for item 18).

#include "NPropertyPage.h"

namespace ZEL {

class NCCPStatsPage : public NPropertyPage {
public:
    static constexpr int kStatistic = 1107;

    NCCPStatsPage() : NPropertyPage(290, "Statistic") {}

    std::vector<PageControl> GetControls() const override { return {{PageControlKind::DropList, kStatistic, "Statistic"}}; }
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;

    // The entries offered, in order: text and statistic id.
    static std::vector<NListEntry> Entries(bool linkStatistics);

    long statisticId = 0;
    bool linkStatistics = true;  // status item 17; false: status item 18
};

}  // namespace ZEL
