#pragma once
// WorkHost's icons and tray texts of our own: the online icon (128, a green disc) and the offline icon
// (129, a red one), drawn at start-up.

#include "ITrayShell.h"

#include <wx/icon.h>

class WxTrayIcons final : public ITrayResources {
public:
    std::string String(unsigned id) const override;
    TrayIconHandle Icon(unsigned id) const override;
    // The icon of a handle; an empty icon for 0 or an unknown handle.
    static wxIcon Make(TrayIconHandle handle);
};
