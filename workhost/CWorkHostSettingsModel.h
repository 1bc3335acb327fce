#pragma once
// Program Settings without windows: what the dialog asks, checks and writes while it is open. The fields
// themselves travel as ProgramSettingsValues between the host window and the dialog.

#include "IHostWindowServices.h"

#include <functional>
#include <optional>
#include <string>

class CAppProfile;

namespace platform {
class IPrompt;
}

class CWorkHostSettingsModel {
public:
    struct Services {
        platform::IPrompt& prompt;
        CAppProfile& profile;
        // WorkHost's own folder, where RunWatch and PathScope must lie.
        std::string programFolder;
    };

    enum class Capture { Input, Output };
    enum class Companion { RunWatch, PathScope };

    // A capture check box: checked with the capture file as its caption, or clear with "(Disabled)".
    struct CaptureBox {
        bool checked = false;
        std::string caption;
        bool operator==(const CaptureBox&) const = default;
    };

    struct ImportButtons {
        bool cad = false;
        bool raster = false;
        bool operator==(const ImportButtons&) const = default;
    };

    static constexpr const char* kDisabledCaption = "(Disabled)";
    static constexpr const char* kNoDatabase = "Please specify a Job History Database.";

    // Asks for a capture file; nothing when the user cancels.
    using ChooseFile = std::function<std::optional<std::string>(const std::string& preset)>;

    explicit CWorkHostSettingsModel(Services services);

    // The box as the dialog opens: checked when the host captures into `path`.
    static CaptureBox InitialCaptureBox(const std::string& path);

    // The CAD and Raster Import buttons show only for a project file with their sections.
    static ImportButtons ImportButtonsFor(const std::string& projectFile);

    // Reading the fields: a JobHistory file that does not exist is created, after asking, as the host creates
    // it. False (the dialog stays open) when the user declines or the file cannot be made.
    bool ReadDatabaseField(const std::string& database);

    // OK: false keeps the dialog open (an empty database path: its message, focus on the field). True fills the
    // capture paths from the boxes.
    bool Accept(ProgramSettingsValues& values, const CaptureBox& input, const CaptureBox& output);

    // A ticked RunWatch or PathScope box: true when the program lies beside WorkHost, else its message and the
    // box must be cleared.
    bool CompanionPresent(Companion companion);

    // A capture box the user just ticked or cleared. Ticking asks for the file (Cancel clears the box again).
    // The box's state, and a chosen file, go into the profile at once: Cancel of the dialog keeps them.
    CaptureBox OnCaptureToggled(Capture capture, bool checked, const ChooseFile& chooseFile);

    // Clear and Repair: false unless a database is named and the user agrees.
    bool ConfirmClear(const std::string& database);
    bool ConfirmRepair(const std::string& database);

private:
    bool ConfirmMaintenance(const std::string& database, const char* question);

    Services m_services;
};
