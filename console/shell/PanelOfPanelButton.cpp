/*
 * Turns a panel button's stored panel path into a local path through a drive map; any other
 * source, an empty stored path, a failed conversion or an empty local result gives none.
 */
#include "PanelOfPanelButton.h"

#include "DriveMap.h"
#include "NControlNotify.h"
#include "NPanelButtonControl.h"
#include "PanelPath.h"

namespace ZEL {

std::optional<std::string> PanelOfPanelButton(const NControlNotify& notify, const platform::DriveMap& drives)
{
    const auto* button = dynamic_cast<const NPanelButtonControl*>(notify.from);
    if (!button || button->GetPanelPath().empty())
        return std::nullopt;
    std::optional<std::string> local = PanelPath::ToLocal(button->GetPanelPath(), drives);
    if (local && local->empty())
        return std::nullopt;
    return local;
}

std::optional<std::string> PanelOfPanelButton(const NControlNotify& notify)
{
    return PanelOfPanelButton(notify, platform::DriveMap());
}

}  // namespace ZEL
