#pragma once
// "Create Shortcut": a desktop entry that starts this WorkHost with the current connection and a workspace
// named as the shortcut, on the desktop or in the user's autostart folder (CShortcutWriter). OK stays
// disabled until a location is picked.

#include "CShortcutWriter.h"

#include <wx/dialog.h>

class wxRadioButton;
class wxTextCtrl;

namespace platform {
class IPrompt;
}

class CCreateShortcutDlg final : public wxDialog {
public:
    static constexpr int kDialogId = 161;
    enum ControlId : int { kName = 1056, kStartupMenu = 2047, kDesktop = 2048 };

    struct Services {
        platform::IPrompt& prompt;
        std::string connection;
        std::string programPath;  // WorkHost's own program file
        CShortcutWriter::SelectWorkspace selectWorkspace;
    };

    CCreateShortcutDlg(wxWindow* parent, Services services);

    void OnOK();

private:
    Services m_services;
    wxTextCtrl* m_name = nullptr;
    wxRadioButton* m_startupMenu = nullptr;
    wxRadioButton* m_desktop = nullptr;
};
