#pragma once
// IFileChooser on the desktop: the toolkit's file dialog, opening on the preset's folder and file.

#include "IFileChooser.h"

class WxFileChooser final : public IFileChooser {
public:
    std::optional<std::string> Choose(wxWindow* parent, const FileChoice& choice) override;
};
