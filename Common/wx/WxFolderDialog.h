#pragma once
// The folder-browse dialog of CFolderBrowser on the desktop: the toolkit's own folder chooser, without an
// owner window, offering only file-system folders.

#include "IFolderDialog.h"

class WxFolderDialog final : public IFolderDialog {
public:
    Choice Show(const std::string& title, const std::string& initialFolder) override;
};
