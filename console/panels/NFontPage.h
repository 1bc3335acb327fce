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

    // A font's size in points from its height as given and the metrics of the font the screen made of it: the
    // character height (the cell height less the internal leading when the given height is negative, which
    // asks for a character height) at the screen's resolution, rounded.
    static long PointSize(std::int32_t givenHeight, int cellHeight, int internalLeading, int pixelsPerInch);

    FontSettings font;
};

}  // namespace ZEL
