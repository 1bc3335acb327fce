#pragma once
// The file dialog wherever a panel file is chosen: the panel manager's open and save prompts, the panel path
// page and the Options sheet. It always asks before overwriting and never changes the working folder; one
// that remembers the folder starts where the last remembering dialog ended.

#include <wx/filedlg.h>

#include <string>

namespace ZEL {

class NPanelFileDialog final : public wxFileDialog {
public:
    // flags: PanelFileFlags of the caller. filter: "Label (*.pdk)|*.pdk||" as panel code writes it.
    NPanelFileDialog(bool open, const std::string& title, const std::string& fileName, unsigned flags,
                     bool rememberFolder, const std::string& filter, wxWindow* parent,
                     const std::string& defaultExtension);

    // Shows the dialog; on OK a remembering dialog keeps the chosen file's folder.
    int ShowModal() override;
    // The chosen file, with the default extension added to a name that has none.
    std::string GetChosenPath() const;

    // The folder the next remembering dialog starts in (empty at start).
    static const std::string& LastPanelFolder();
    static void SetLastPanelFolder(const std::string& folder);

private:
    bool m_rememberFolder;
    bool m_open;
    std::string m_defaultExtension;
};

}  // namespace ZEL
