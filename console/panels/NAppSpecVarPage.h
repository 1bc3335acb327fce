#pragma once
// "Variable": which of the application variables of a dynamic type a control shows or sets.

#include "NPropertyPage.h"

namespace ZEL {

class NAppSpecVarPage : public NPropertyPage {
public:
    static constexpr int kVariable = 1139;

    NAppSpecVarPage() : NPropertyPage(312, "Variable") {}

    std::vector<PageControl> GetControls() const override { return {{PageControlKind::DropList, kVariable, "Variable"}}; }
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;

    // The variables a dynamic type offers, in order: text and variable number (none for most types).
    static std::vector<NListEntry> Entries(int dynamicType);

    int dynamicType = 51;
    long variable = 0;
};

}  // namespace ZEL
