#pragma once
// The applet's dialogs on the desktop: wx message boxes, the toolkit's file, folder, font and colour dialogs.

#include "IAppletDialogs.h"

#include <WxFolderDialog.h>
#include <WxPrompt.h>

#include <wx/font.h>

namespace motionpanel {

class WxFileOpenDialog final : public IFileOpenDialog {
public:
    std::optional<std::string> Choose(const FileOpenRequest& request) override;
};

class WxAppletDialogs final : public IAppletDialogs {
public:
    platform::IPrompt& Prompt() override { return m_prompt; }
    IFileOpenDialog& Files() override { return m_files; }
    IFolderDialog& Folders() override { return m_folders; }
    std::optional<TerminalPageModel::FontChoice> ChooseFont(wxWindow* parent, const TerminalFont& font,
                                                           int colour) override;
    std::optional<int> ChooseColour(wxWindow* parent, int colour) override;

    // The font dialog's font as the store keeps it, and back.
    static TerminalFont FromWxFont(const wxFont& font);
    static wxFont ToWxFont(const TerminalFont& font);

private:
    platform::WxPrompt m_prompt;
    WxFileOpenDialog m_files;
    WxFolderDialog m_folders;
};

}  // namespace motionpanel
