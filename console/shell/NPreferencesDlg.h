#pragma once
// "Options": the console's preferences sheet without Apply, opening on Units: Units, Serial Port, Toolbars,
// Dialog Paths, Panel Paths and Directories. The main window gives the lock-tool choice, both path lists and
// the user before it runs and reads them back after OK. A page's OK step runs only when it was shown.

#include "NDirectoriesPage.h"
#include "NPanelPathsDlg.h"

#include <wx/propdlg.h>

#include <set>

namespace platform {
class IPrompt;
}

class wxBookCtrlEvent;

namespace ZEL {

class NPortSettingsDlg;
class NToolBarPrefsDlg;
class NUnitPreferenceDlg;
class NUnitTable;

class NPreferencesDlg : public wxPropertySheetDialog {
public:
    enum Page { kUnits, kSerialPort, kToolbars, kDialogPaths, kPanelPaths, kDirectories };

    struct Services {
        NUnitTable& units;
        platform::IPrompt& prompt;
        NPanelPathsDlg::FileChooser chooseFile;
        NDirectoriesPage::FolderChooser chooseFolder;
    };

    NPreferencesDlg(const wxString& caption, wxWindow* parent, const Services& services);

    // Before the run. Without a user the path pages and Directories are empty and disabled.
    void SetLockTool(bool on);
    void SetUser(const std::string& user);
    void SetDialogPaths(std::vector<std::string> names, std::vector<std::string> paths);
    void SetPanelPaths(std::vector<std::string> names, std::vector<std::string> paths);

    int ShowModal() override;

    // After OK.
    bool HaveUnitsChanged() const;
    bool GetLockTool() const;
    NPanelPathsDlg& GetDialogPathsPage() const { return *m_dialogPaths; }
    NPanelPathsDlg& GetPanelPathsPage() const { return *m_panelPaths; }

    NUnitPreferenceDlg& GetUnitsPage() const { return *m_units; }
    NDirectoriesPage& GetDirectoriesPage() const { return *m_directories; }
    bool WasShown(Page page) const { return m_shown.count(page) > 0; }

private:
    void Shown(std::size_t page);
    void OnOk(wxCommandEvent& event);

    NUnitPreferenceDlg* m_units = nullptr;
    NPortSettingsDlg* m_ports = nullptr;
    NToolBarPrefsDlg* m_toolbars = nullptr;
    NPanelPathsDlg* m_dialogPaths = nullptr;
    NPanelPathsDlg* m_panelPaths = nullptr;
    NDirectoriesPage* m_directories = nullptr;
    bool m_hasUser = false;
    std::set<std::size_t> m_shown;
    int m_idleCount = 0;
};

}  // namespace ZEL
