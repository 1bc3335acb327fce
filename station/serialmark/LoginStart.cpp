/*
 * Prepares a login. LoginStart reads the capture file, preview flag, station ID and data folder
 * from the registry key, asks for the station ID or folder through the choices when they are
 * missing, and stores the answer. It then makes sure the folder holds a users database. The
 * registry key is closed before that check, and every failure returns no settings after its
 * message.
 */
#include "LoginStart.h"

#include "DataFile.h"
#include "JetErrors.h"
#include "SerialmarkSettings.h"
#include "ShowError.h"
#include "UsersRepository.h"

#include <fmt/format.h>

#include <vector>

namespace serialmark {

using namespace platform;

namespace {

// Reads a string setting; any error but a missing value is shown as "ERROR: <name> RegQueryValueEx() returned
// <code>" and gives false.
bool ReadSetting(HKEY key, const char* name, DWORD bufferSize, std::string& value, IPrompt& prompt)
{
    const LONG rc = QueryStringValue(key, name, bufferSize, value);
    // A missing value counts as read, and the caller deals with an empty result.
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) {
        ShowError(prompt, fmt::format("ERROR: {} RegQueryValueEx() returned {}", name, rc));
        return false;
    }
    return true;
}

class KeyCloser {
public:
    explicit KeyCloser(HKEY key) : m_key(key) {}
    ~KeyCloser() { RegCloseKey(m_key); }
    KeyCloser(const KeyCloser&) = delete;
    KeyCloser& operator=(const KeyCloser&) = delete;

private:
    HKEY m_key;
};

}  // namespace

const std::vector<std::string>& StationIdentifiers()
{
    // Built once, on the first call: ten digits then 26 letters, so "A" has index 10.
    static const std::vector<std::string> identifiers = [] {
        std::vector<std::string> all;
        for (char c = '0'; c <= '9'; ++c) {
            all.emplace_back(1, c);
        }
        for (char c = 'A'; c <= 'Z'; ++c) {
            all.emplace_back(1, c);
        }
        return all;
    }();
    return identifiers;
}

bool EnsureUsersDatabase(const std::string& dataDir, IPrompt& prompt, const PasswordHasher& hasher)
{
    if (UsersRepository::FindInFolder(dataDir)) {
        return true;
    }
    const std::string question = fmt::format(
        "ERROR: The file {}TSQ.mdb does not exist.\n\nWould you like to create it now?", dataDir);
    if (prompt.MessageBox(question, kMessageCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return false;
    }
    try {
        UsersRepository::Create(dataDir + UsersRepository::kFileName, InitialAdminPassword(), hasher);
    } catch (const SqliteError& e) {
        ShowError(prompt, JetErrorText(e));
        return false;
    } catch (const std::exception& e) {
        ShowError(prompt, e.what());
        return false;
    }
    return true;
}

std::optional<StationSettings> LoginStart(IPrompt& prompt, ILoginChoices& choices, const PasswordHasher& hasher)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, &key) != ERROR_SUCCESS) {
        ShowError(prompt, "ERROR: Could not read/create registry entry!");
        return std::nullopt;
    }
    StationSettings settings;
    {
        // Closes the key on every return in this block, the early ones included.
        KeyCloser closer(key);
        if (!ReadSetting(key, kCaptureFileValue, kCaptureFileBuffer, settings.captureFile, prompt)) {
            return std::nullopt;
        }
        DWORD logPreviews = 0;
        // The flag changes only when the value reads; otherwise it stays false.
        if (QueryDwordValue(key, kLogPreviewsValue, logPreviews) == ERROR_SUCCESS) {
            settings.logPreviews = logPreviews != 0;
        }
        if (!ReadSetting(key, kStationIdValue, kStationIdBuffer, settings.stationId, prompt)) {
            return std::nullopt;
        }
        if (settings.stationId.empty()) {
            const auto chosen = choices.ChooseStationId();
            if (!chosen) {
                return std::nullopt;
            }
            settings.stationId = *chosen;
            // The chosen ID is written back so that the next start does not ask again.
            SetStringValue(key, kStationIdValue, settings.stationId);
        }
        if (!ReadSetting(key, kDataDirValue, kDataDirLoginBuffer, settings.dataDir, prompt)) {
            return std::nullopt;
        }
        if (settings.dataDir.empty()) {
            const auto chosen =
                choices.ChooseDataFolder("No Data Directory specified - please select a TSQ Data Directory...");
            // An empty folder counts as a cancel, like no choice at all.
            if (!chosen || chosen->empty()) {
                return std::nullopt;
            }
            settings.dataDir = *chosen;
            SetStringValue(key, kDataDirValue, settings.dataDir);
        }
    }
    // The separator is added only here, after the key is closed, so the stored folder stays as
    // chosen.
    settings.dataDir = WithTrailingSeparator(settings.dataDir);
    if (!EnsureUsersDatabase(settings.dataDir, prompt, hasher)) {
        return std::nullopt;
    }
    return settings;
}

}  // namespace serialmark
