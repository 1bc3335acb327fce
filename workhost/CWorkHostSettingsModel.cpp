/*
 * Backs the Program Settings dialog with the decisions behind its widgets. It sets the capture
 * check boxes from stored paths or a file chooser, enables the import buttons from the project
 * file's sections, and checks the JobHistory database field, offering to create a file that is
 * missing. Accept runs that database check before it takes the capture files. Settings go through
 * the shared profile, questions and errors through the prompt, and companion programs are looked
 * for in the program folder.
 */
#include "CWorkHostSettingsModel.h"

#include "CAppProfile.h"
#include "CIniFile.h"
#include "CJobHistoryDatabase.h"
#include "CWorkHostDlg.h"
#include "HostNames.h"
#include "IPrompt.h"
#include "ProjectFileAccess.h"

#include <fmt/format.h>

#include <filesystem>

namespace {

constexpr const char* kClearQuestion =
    "This will delete all job file information from the currently specified Job History database.\n\n"
    "Is this what you wish to do?";
constexpr const char* kRepairQuestion =
    "This function will repair, compress and rebuild index files for the currently specified Job History "
    "database.\n\nIs this what you wish to do?";

struct CaptureKeys {
    const char* state;
    const char* file;
};

// Input gets the input keys; any other value gets the output keys.
CaptureKeys KeysOf(CWorkHostSettingsModel::Capture capture)
{
    if (capture == CWorkHostSettingsModel::Capture::Input)
        return {"CaptureInput", "CaptureInputFile"};
    return {"CaptureOutput", "CaptureOutputFile"};
}

}  // namespace

CWorkHostSettingsModel::CWorkHostSettingsModel(Services services) : m_services(std::move(services)) {}

// An empty path shows an unchecked box with the disabled caption; any other path shows a checked
// box captioned with that path.
CWorkHostSettingsModel::CaptureBox CWorkHostSettingsModel::InitialCaptureBox(const std::string& path)
{
    if (path.empty())
        return {false, kDisabledCaption};
    return {true, path};
}

// The first button is enabled when the project file has a CADImporter section, the second when it
// has a RubberStamp section.
CWorkHostSettingsModel::ImportButtons CWorkHostSettingsModel::ImportButtonsFor(const std::string& projectFile)
{
    CIniFile ini;
    ini.Load(ProjectFilePath(projectFile));
    return {ini.SectionExists("CADImporter"), ini.SectionExists("RubberStamp")};
}

// True when the field is empty, when the file exists, or when it was just created; false when the
// user declines or the open fails. The check uses the host's path, so a setting "jobs" looks for
// "jobs.db".
bool CWorkHostSettingsModel::ReadDatabaseField(const std::string& database)
{
    if (database.empty())
        return true;
    // The file the host will open for this setting.
    const std::string path = CWorkHostDlg::JobHistoryPath(database);
    // An error while checking counts as a missing file, so the user is asked.
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored))
        return true;
    const std::string question = fmt::format("The file {} does not exist.  Do you wish to create it?", path);
    if (m_services.prompt.MessageBox(question, kHostCaption, platform::MB_YESNO) != platform::IDYES)
        return false;
    // Opening the path with the JobHost creator is the only step that makes the file here.
    CJobHistoryDatabase created;
    const CJobHistoryDatabase::OpenResult result = created.Open(path, CJobHistoryDatabase::Creator::JobHost);
    if (!result.opened) {
        m_services.prompt.MessageBox(fmt::format("Log File Open Error: {}", result.error), kHostCaption,
                                     platform::MB_OK);
        return false;
    }
    return true;
}

bool CWorkHostSettingsModel::Accept(ProgramSettingsValues& values, const CaptureBox& input, const CaptureBox& output)
{
    // The database check comes first, so a declined or failed creation stops Accept before the
    // empty-field message.
    if (!ReadDatabaseField(values.database))
        return false;
    if (values.database.empty()) {
        m_services.prompt.MessageBox(kNoDatabase, kHostCaption, platform::MB_OK);
        return false;
    }
    // An unchecked box clears its capture file, whatever its caption shows.
    values.captureInputFile = input.checked ? input.caption : std::string();
    values.captureOutputFile = output.checked ? output.caption : std::string();
    return true;
}

bool CWorkHostSettingsModel::CompanionPresent(Companion companion)
{
    const char* name = companion == Companion::RunWatch ? "RunWatch" : "PathScope";
    std::error_code ignored;
    // An empty program folder counts as missing and shows the error.
    if (!m_services.programFolder.empty() &&
        std::filesystem::is_regular_file(m_services.programFolder + "/" + name, ignored))
        return true;
    m_services.prompt.MessageBox(
        fmt::format("ERROR: {} was not found in the same folder as this application.", name), kHostCaption,
        platform::MB_OK);
    return false;
}

CWorkHostSettingsModel::CaptureBox CWorkHostSettingsModel::OnCaptureToggled(Capture capture, bool checked,
                                                                            const ChooseFile& chooseFile)
{
    const CaptureKeys keys = KeysOf(capture);
    CaptureBox box{false, kDisabledCaption};
    if (checked) {
        const std::string preset = m_services.profile.GetProfileString("Settings", keys.file);
        // Without a chooser, or when nothing is chosen, the box stays unchecked; the stored file
        // key changes only when a file is chosen.
        if (std::optional<std::string> chosen = chooseFile ? chooseFile(preset) : std::nullopt) {
            box = {true, *chosen};
            m_services.profile.WriteProfileString("Settings", keys.file, *chosen);
        }
    }
    // The state key is written every time, so unchecking stores 0.
    m_services.profile.WriteProfileInt("Settings", keys.state, box.checked ? 1 : 0);
    return box;
}

bool CWorkHostSettingsModel::ConfirmMaintenance(const std::string& database, const char* question)
{
    // An empty database shows the message and returns false without asking the question.
    if (database.empty()) {
        m_services.prompt.MessageBox(kNoDatabase, kHostCaption, platform::MB_OK);
        return false;
    }
    return m_services.prompt.MessageBox(question, kHostCaption, platform::MB_YESNO) == platform::IDYES;
}

bool CWorkHostSettingsModel::ConfirmClear(const std::string& database)
{
    return ConfirmMaintenance(database, kClearQuestion);
}

bool CWorkHostSettingsModel::ConfirmRepair(const std::string& database)
{
    return ConfirmMaintenance(database, kRepairQuestion);
}
