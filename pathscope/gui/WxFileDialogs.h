#pragma once
// The toolkit's file dialog for IFileDialogs.

#include "IFileDialogs.h"

class WxFileDialogs final : public IFileDialogs {
public:
    std::optional<std::string> Choose(wxWindow* parent, const FileDialogRequest& request) override;

    // The filter in the toolkit's terms: GTK's patterns are case-sensitive, so each pattern is given in both
    // cases, and "*.*" becomes "*"; the trailing empty entry of the desktop's form is dropped.
    static std::string ToolkitFilter(const std::string& filter);
};
