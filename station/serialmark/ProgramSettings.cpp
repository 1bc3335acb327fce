/*
 * Backs the program settings dialog. LoadProgramSettings reads the three registry values,
 * AcceptProgramSettings normalises the data folder and local log path in place and offers to
 * create missing files, and StoreProgramSettings writes the values back. Accept must run before
 * Store, since Store writes the values as given.
 */
#include "ProgramSettings.h"

#include "JetErrors.h"
#include "LocalLogDatabase.h"
#include "LoginStart.h"
#include "SerialmarkSettings.h"
#include "ShowError.h"

#include <fmt/format.h>

#include <filesystem>

namespace serialmark {

using namespace platform;

namespace {

bool ReadValue(HKEY key, const char* name, DWORD bufferSize, std::string& value, IPrompt& prompt)
{
    const LONG rc = QueryStringValue(key, name, bufferSize, value);
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) {
        ShowError(prompt, fmt::format("ERROR: {} RegQueryValueEx() returned {}", name, rc));
        return false;
    }
    return true;
}

bool EnsureLocalLog(const std::string& path, IPrompt& prompt)
{
    std::error_code ignored;
    // An empty path means no local log, and an existing file is accepted without being opened.
    if (path.empty() || std::filesystem::exists(path, ignored)) {
        return true;
    }
    const std::string question = fmt::format("The file {} does not exist.\n\nWould you like to create it now?", path);
    if (prompt.MessageBox(question, kMessageCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return false;
    }
    try {
        LocalLogDatabase::Create(path);
    } catch (const SqliteError& e) {
        ShowError(prompt, JetErrorText(e));
        // Only SQLite errors are shown here; other exceptions reach the caller.
        return false;
    }
    return true;
}

}  // namespace

std::optional<ProgramSettingsValues> LoadProgramSettings(IPrompt& prompt)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, &key) != ERROR_SUCCESS) {
        ShowError(prompt, "ERROR: Could not read/create registry entry!");
        return std::nullopt;
    }
    ProgramSettingsValues values;
    // The reads stop at the first failure, whose message was already shown, and the key is closed
    // either way.
    const bool read = ReadValue(key, kStationIdValue, kStationIdBuffer, values.stationId, prompt) &&
                      ReadValue(key, kDataDirValue, kDataDirSettingsBuffer, values.dataDir, prompt) &&
                      ReadValue(key, kLocalLogFileValue, kLocalLogFileBuffer, values.localLogFile, prompt);
    RegCloseKey(key);
    if (!read) {
        return std::nullopt;
    }
    return values;
}

int StationChoiceIndex(const std::string& stationId)
{
    const auto& identifiers = StationIdentifiers();
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        // An empty stored ID matches "0" at index 0, "B" gives 11, and an ID longer than one
        // character matches none and gives 0.
        if (identifiers[i].starts_with(stationId)) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

bool AcceptProgramSettings(ProgramSettingsValues& values, IPrompt& prompt, const PasswordHasher& hasher)
{
    values.dataDir = WithTrailingSeparator(values.dataDir);
    // A refused or failed users database leaves the local log path unchecked and unnormalised.
    if (!EnsureUsersDatabase(values.dataDir, prompt, hasher)) {
        return false;
    }
    values.localLogFile = LocalLogDatabase::NormalisedPath(values.localLogFile);
    // Normalised before the existence check, so "log" is looked for as "log.mdb".
    return EnsureLocalLog(values.localLogFile, prompt);
}

bool StoreProgramSettings(const ProgramSettingsValues& values, IPrompt& prompt)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, &key) != ERROR_SUCCESS) {
        ShowError(prompt, "ERROR: Could not read/create registry entry!");
        return false;
    }
    SetStringValue(key, kStationIdValue, values.stationId);
    SetStringValue(key, kDataDirValue, values.dataDir);
    SetStringValue(key, kLocalLogFileValue, values.localLogFile);
    prompt.MessageBox("NOTE: Any changes made to the program settings will not be in effect until the next time you "
                      "start TSQ.\n\nPlease exit the application and restart it to activate your changes.",
                      kMessageCaption, MB_OK | MB_ICONINFORMATION);
    RegCloseKey(key);
    return true;
}

}  // namespace serialmark
