#pragma once
// "Program Settings": the station, the data directory (typed or browsed) and the local log file (browsed). OK
// checks the values (offering to create a missing users database or local log) and closes only when they hold.

#include "IFolderDialog.h"
#include "IPrompt.h"
#include "PasswordHasher.h"
#include "ProgramSettings.h"

#include <wx/dialog.h>

#include <functional>
#include <optional>
#include <string>

class wxChoice;
class wxTextCtrl;

namespace serialmark {

class CProgramSettingsDlg : public wxDialog {
public:
    // Chooses the local log file starting at a path; none when cancelled.
    using LogFileChooser = std::function<std::optional<std::string>(const std::string& current)>;

    CProgramSettingsDlg(wxWindow* parent, const ProgramSettingsValues& values, platform::IPrompt& prompt,
                        const PasswordHasher& hasher, IFolderDialog& folderDialog);

    void SetLogFileChooser(LogFileChooser chooser) { m_chooseLogFile = std::move(chooser); }

    ProgramSettingsValues Values() const { return m_values; }
    wxChoice* StationChoice() const { return m_station; }
    wxTextCtrl* DataDirField() const { return m_dataDir; }
    wxTextCtrl* LocalLogField() const { return m_localLog; }

    bool Accept();
    void BrowseDataDir();
    void BrowseLocalLog();

private:
    platform::IPrompt& m_prompt;
    const PasswordHasher& m_hasher;
    IFolderDialog& m_folderDialog;
    LogFileChooser m_chooseLogFile;
    ProgramSettingsValues m_values;
    wxChoice* m_station = nullptr;
    wxTextCtrl* m_dataDir = nullptr;
    wxTextCtrl* m_localLog = nullptr;
};

// The whole procedure of the users dialog's Settings... button: read, show, store.
void RunProgramSettings(wxWindow* parent, platform::IPrompt& prompt, const PasswordHasher& hasher);

}  // namespace serialmark
