#pragma once
// Runs item property sheets on the screen over the panel view, and answers the pages' requests: the open
// dialog for pictures, the panel file dialog for panels, the font dialog, the font's size on the screen and
// the previews. The file and font dialogs can be replaced, so that tests answer them.

#include "IPageServices.h"
#include "IPropertySheetRunner.h"

#include <functional>

class wxWindow;

namespace platform {
class IPrompt;
}

namespace ZEL {

class WxPropertySheet;

class WxPropertySheetRunner : public IPropertySheetRunner, public IPageServices {
public:
    using FileChooser = std::function<std::optional<std::string>(wxWindow* parent, const FileDialogRequest&)>;
    using FontChooser = std::function<bool(wxWindow* parent, FontSettings& font)>;
    // Called with the sheet once it shows (tests drive it from here).
    using ShownHook = std::function<void(WxPropertySheet& sheet)>;

    WxPropertySheetRunner(wxWindow* parent, platform::IPrompt& prompt);

    void SetParent(wxWindow* parent) { m_parent = parent; }
    // Both choosers default to the system's dialogs (panel files: a plain open dialog with the same settings
    // until the shell gives its panel file dialog).
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void SetFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }
    void SetShownHook(ShownHook hook) { m_shown = std::move(hook); }

    bool RunModal(NControlProperties& sheet) override;

    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    bool ChooseFont(FontSettings& font) override;
    long FontPointSize(const FontSettings& font) override;
    void ShowPreview(int previewId, const std::string& localPath) override;

    // The system's open dialog for a request; a pattern matches in any letter case.
    static std::optional<std::string> ShowOpenDialog(wxWindow* parent, const FileDialogRequest& request);
    // The system's font dialog; a font confirmed unchanged comes back exactly as given, a changed one keeps
    // the fields that mean nothing here (character set, precisions, quality, pitch and family).
    static bool ShowFontDialog(wxWindow* parent, FontSettings& font);

private:
    wxWindow* m_parent;
    platform::IPrompt& m_prompt;
    FileChooser m_chooseFile;
    FontChooser m_chooseFont;
    ShownHook m_shown;
    WxPropertySheet* m_running = nullptr;
};

}  // namespace ZEL
