#pragma once
// IFileChooser on the desktop: the toolkit's file dialog, opening on the preset's folder and file. It is the
// dialog's save form (without an overwrite question), so that a file that does not exist yet can be named.

#include "IFileChooser.h"

class WxFileChooser final : public IFileChooser {
public:
    std::optional<std::string> Choose(wxWindow* parent, const FileChoice& choice) override;
};
