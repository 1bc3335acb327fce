#pragma once
// What property pages ask of the sheet's runner: the dialogs they open (files and fonts), the font metrics of
// the screen and the picture previews. The sheet's windows answer with real dialogs; tests answer by script.

#include "FontSettings.h"

#include <optional>
#include <string>

namespace ZEL {

struct FileDialogRequest {
    bool panelFile = false;        // a panel file: the panel file dialog; else the system's open dialog
    std::string title;
    std::string initialFileName;   // as the edit shows it
    std::string initialFolder;     // empty: the dialog's own choice
    std::string filterName;        // "Bitmap Files (*.bmp)"
    std::string filterPattern;     // "*.bmp"; matched without regard to letter case
    std::string defaultExtension;  // without the dot; empty: none
    bool mustExist = false;
};

class IPageServices {
public:
    virtual ~IPageServices() = default;
    // The chosen local path after OK; nothing after Cancel.
    virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
    // The font dialog on `font`; true after OK, with `font` holding the choice.
    virtual bool ChooseFont(FontSettings& font) = 0;
    // The font's size in points on the screen.
    virtual long FontPointSize(const FontSettings& font) = 0;
    // Loads a local picture file into the page's preview and repaints it; a file that cannot be read leaves
    // the preview as it is (at first the placeholder).
    virtual void ShowPreview(int previewId, const std::string& localPath) = 0;
};

}  // namespace ZEL
