#pragma once
// "Progress": which figure of a job download a control shows.

#include "NPropertyPage.h"

namespace ZEL {

class NDownloadStatsPage : public NPropertyPage {
public:
    static constexpr int kType = 1116;

    NDownloadStatsPage() : NPropertyPage(295, "Progress") {}

    std::vector<PageControl> GetControls() const override { return {{PageControlKind::DropList, kType, "Type"}}; }
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;

    long index = 0;
};

}  // namespace ZEL
