#include "NJogPage.h"

namespace ZEL {

std::vector<PageControl> NJogPage::GetControls() const
{
    return {{PageControlKind::RadioGroup, kPositive, "Direction", {{kPositive, "Positive (+)"}, {kNegative, "Negative (-)"}}},
            {PageControlKind::RadioGroup, kUp, "Orientation",
             {{kUp, "Up"}, {kUp + 1, "Down"}, {kUp + 2, "Left"}, {kUp + 3, "Right"}}}};
}

void NJogPage::OnOpen(IPageServices&)
{
    SetRadio(kPositive, positive ? 0 : 1);
    SetRadio(kUp, orientation);
}

PageCheck NJogPage::TakeFields()
{
    // A click on a direction sets or clears the flag; with neither clicked it stays as it was.
    if (GetRadio(kPositive) == 0)
        positive = true;
    else if (GetRadio(kPositive) == 1)
        positive = false;
    orientation = GetRadio(kUp);
    return std::nullopt;
}

}  // namespace ZEL
