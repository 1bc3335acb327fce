#pragma once
// "Font": a font chosen with the font dialog, shown by its face name and its size in points.

#include "FontSettings.h"
#include "NPropertyPage.h"

namespace ZEL {

class NFontPage : public NPropertyPage {
public:
    static constexpr int kFontButton = 1083;
    static constexpr int kFaceName = 1086;
    static constexpr int kPointSize = 1087;

    NFontPage() : NPropertyPage(244, "Font") {}

    std::vector<PageControl> GetControls() const override;
    void OnOpen(IPageServices& services) override;
    PageCheck TakeFields() override { return std::nullopt; }
    void OnButton(int buttonId, IPageServices& services) override;

    // The face name and the size in points ("%ld") into the two display fields.
    void ShowFont(IPageServices& services);

    FontSettings font;
};

}  // namespace ZEL
