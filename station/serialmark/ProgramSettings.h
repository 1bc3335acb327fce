#pragma once
// The program settings procedure of the users dialog: read the station ID, data directory and local log path,
// let the dialog change them, check them on OK (offering to create a missing users database or local log), and
// store them. Errors and questions go through the prompt.

#include "IPrompt.h"
#include "PasswordHasher.h"

#include <optional>
#include <string>

namespace serialmark {

struct ProgramSettingsValues {
    std::string stationId;
    std::string dataDir;
    std::string localLogFile;   // empty: no local log
};

// The stored values; none after a registry error (its message shown).
std::optional<ProgramSettingsValues> LoadProgramSettings(platform::IPrompt& prompt);

// The index of the station combo box's first entry that begins with the stored identifier (0 when none).
int StationChoiceIndex(const std::string& stationId);

// OK in the dialog: the data directory gets its separator, a missing "TSQ.mdb" (any letter case) and a missing
// local log are offered for creation. False keeps the dialog open (the operator said No, or creation failed).
bool AcceptProgramSettings(ProgramSettingsValues& values, platform::IPrompt& prompt, const PasswordHasher& hasher);

// After OK: writes the values and shows that they take effect at the next start. False after a registry error.
bool StoreProgramSettings(const ProgramSettingsValues& values, platform::IPrompt& prompt);

}  // namespace serialmark
