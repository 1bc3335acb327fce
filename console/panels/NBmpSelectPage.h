#pragma once
// "Picture": one picture file, with Browse and a preview. Browse remembers its folder for the rest of the
// program's run.

#include "NPropertyPage.h"

namespace ZEL {

class NBmpSelectPage : public NPropertyPage {
public:
    static constexpr int kFile = 1081;
    static constexpr int kBrowse = 1082;
    static constexpr int kPreview = 1117;

    NBmpSelectPage() : NPropertyPage(296, "Picture") {}

    std::vector<PageControl> GetControls() const override;
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override;
    void OnButton(int buttonId, IPageServices& services) override;
    void OnFieldChanged(int fieldId, IPageServices& services) override;

    // The folder of the last file chosen with Browse on any page of this class.
    static std::string& RememberedFolder();

    std::string fileName;  // Windows-1252, as the panel file holds it
};

}  // namespace ZEL
