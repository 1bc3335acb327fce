#pragma once
// What happens before the login dialog shows: the settings are read (and the station ID and data folder asked
// for when missing), and the users database is offered for creation when the data folder lacks it. Any error or
// refusal is shown through the prompt and ends the program (no value returned).

#include "ILoginChoices.h"
#include "IPrompt.h"
#include "PasswordHasher.h"

#include <optional>
#include <string>
#include <vector>

namespace serialmark {

// The values the login hands to the main dialog, besides the user.
struct StationSettings {
    std::string stationId;
    std::string dataDir;   // with its trailing separator
    std::string captureFile;
    bool logPreviews = false;
};

std::optional<StationSettings> LoginStart(platform::IPrompt& prompt, ILoginChoices& choices,
                                          const PasswordHasher& hasher);

// Offers to create "TSQ.mdb" in `dataDir` when it has none; creates it on Yes. False when the operator said No
// or the creation failed (its message shown).
bool EnsureUsersDatabase(const std::string& dataDir, platform::IPrompt& prompt, const PasswordHasher& hasher);

// The 36 station identifiers "0" to "9", "A" to "Z".
const std::vector<std::string>& StationIdentifiers();

}  // namespace serialmark
