#pragma once
// "WorkHost Settings": the JobHistory database, the project file and its editor, the job file extensions, the
// AutoDBI folder, RunWatch and preview at job information, the capture of host data, clearing and repairing the
// JobHistory database, and the CAD and raster import options. The checks and writes are CWorkHostSettingsModel's
// and CJobHistoryMaintenance's; this window shows them.

#include "CJobHistoryMaintenance.h"
#include "CWorkHostSettingsModel.h"
#include "IHostWindowServices.h"

#include <wx/dialog.h>

#include <functional>
#include <string>

class CAppProfile;
class CJobFileTypes;
class CSessionLog;
class IFileChooser;
class IFolderDialog;
class wxButton;
class wxCheckBox;
class wxTextCtrl;

namespace platform {
class IPrompt;
}

class CWorkHostSettingsDlg final : public wxDialog {
public:
    static constexpr int kDialogId = 154;
    enum ControlId : int {
        kDatabase = 1019,
        kBrowseDatabase = 1020,
        kProjectFile = 1021,
        kBrowseProjectFile = 1022,
        kEditProject = 1054,
        kHpgl = 1013,
        kCnc = 1014,
        kNative = 1015,
        kBinary = 1016,
        kAutoDbi = 1027,
        kBrowseAutoDbi = 1028,
        kRunWatch = 2010,
        kAutoPreview = 2043,
        kCaptureInput = 1048,
        kCaptureOutput = 1047,
        kCadImport = 2025,
        kRasterImport = 2026,
        kClearHistory = 1043,
        kRepairDatabase = 1044,
    };

    struct Services {
        platform::IPrompt& prompt;
        CAppProfile& profile;
        CJobFileTypes& fileTypes;
        CSessionLog& log;
        IFileChooser& files;
        IFolderDialog& folders;
        // WorkHost's own folder, where RunWatch and PathScope must lie.
        std::string programFolder;
        // The host's own JobHistory connection, closed for a repair and opened again after it.
        std::function<void()> closeHostDatabase;
        std::function<void()> openHostDatabase;
        // Empties the converted jobs after the import options changed.
        std::function<void()> deleteConvertedFiles;
        // SetupDesk's project file editor.
        std::function<void(const std::string& projectFile)> editProjectFile;
    };

    CWorkHostSettingsDlg(wxWindow* parent, Services services, const ProgramSettingsValues& values);

    // The values as OK left them.
    const ProgramSettingsValues& Values() const { return m_values; }

    void OnOK();
    void OnBrowseDatabase();
    void OnBrowseProjectFile();
    void OnBrowseAutoDbi();
    void OnCompanionToggled(int id);
    void OnCaptureToggled(int id);
    void OnCadImport();
    void OnRasterImport();
    void OnClearHistory();
    void OnRepairDatabase();

private:
    void Build();
    void ShowFields();
    void CollectFields();
    // The fields into m_values; false when a missing JobHistory file was not created.
    bool ReadFields();
    std::string Field(int id) const;
    CJobHistoryMaintenance Maintenance();

    Services m_services;
    CWorkHostSettingsModel m_model;
    ProgramSettingsValues m_values;
    CWorkHostSettingsModel::CaptureBox m_captureInput;
    CWorkHostSettingsModel::CaptureBox m_captureOutput;
};
