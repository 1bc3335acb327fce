#pragma once
// The two choices the log-on start may ask of the operator: the station ID (the Station ID dialog) and the data
// folder (the folder browser). The GUI shows dialogs; tests answer from a script.

#include <optional>
#include <string>

namespace serialmark {

class ILoginChoices {
public:
    virtual ~ILoginChoices() = default;
    // The identifier chosen, or none when cancelled.
    virtual std::optional<std::string> ChooseStationId() = 0;
    // A file-system folder, or none when nothing was chosen.
    virtual std::optional<std::string> ChooseDataFolder(const std::string& title) = 0;
};

}  // namespace serialmark
