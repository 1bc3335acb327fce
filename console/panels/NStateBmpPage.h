#pragma once
// "Picture" of a two-state control: the picture shown when on and the one shown when off, each with Browse and
// a preview. Both Browse buttons share one remembered folder for the rest of the program's run.

#include "NPropertyPage.h"

namespace ZEL {

class NStateBmpPage : public NPropertyPage {
public:
    static constexpr int kOnFile = 1142;
    static constexpr int kOnBrowse = 1141;
    static constexpr int kOnPreview = 1140;
    static constexpr int kOffFile = 1083;
    static constexpr int kOffBrowse = 1084;
    static constexpr int kOffPreview = 1118;

    NStateBmpPage() : NPropertyPage(314, "Picture") {}

    std::vector<PageControl> GetControls() const override;
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;
    void OnButton(int buttonId, IPageServices& services) override;
    void OnFieldChanged(int fieldId, IPageServices& services) override;

    static std::string& RememberedFolder();

    std::string onFileName;   // Windows-1252
    std::string offFileName;  // Windows-1252
};

}  // namespace ZEL
