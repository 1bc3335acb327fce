#pragma once
// "Path": the panel file a panel button opens. Browse insists on an existing panel file; a typed path is
// taken as it stands.

#include "NPropertyPage.h"

namespace ZEL {

class NPanelPathPage : public NPropertyPage {
public:
    static constexpr int kPath = 1127;
    static constexpr int kBrowse = 1112;

    NPanelPathPage() : NPropertyPage(311, "Path") {}

    std::vector<PageControl> GetControls() const override;
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;
    void OnButton(int buttonId, IPageServices& services) override;

    std::string path;  // Windows-1252
};

}  // namespace ZEL
