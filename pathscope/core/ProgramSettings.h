#pragma once
// The Program Settings command without its window: what the dialog starts with, the rules of its controls,
// and what OK stores, in the order the readers of the profile have always seen it written.

#include "CAppProfile.h"
#include "PathScopeProfile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The edit permission as the dialog's three-state box shows it.
enum EditState : int { kEditNotAllowed = 0, kEditAllowed = 1, kEditSessionOnly = 2 };

struct PreviewSettingsValues {
    std::string barcodeFont;
    int maxXRastor = pathscope_profile::Defaults::maxXRastor;
    int maxYRastor = pathscope_profile::Defaults::maxYRastor;
    std::array<pathscope_profile::FontStyle, pathscope_profile::kFontStyleCount> fonts{};
    bool editChoiceChanged = false;
    int barcodeType = 1;
    std::string hpglExtension, cncExtension, tarvoExtension;
    int scalingChoice = -1;  // 0 "Max Pixel", 1 "Pixel Averaging", -1 none
    std::string dncFolder;
    bool verboseDrills = false;
    int editState = kEditNotAllowed;
    std::string barcodeHeight = "1.0";
    std::string barcodeWidth = "3.0";
};

// The command's filling: the settings, the edit choice from the session's permission, WorkHost's DNC folder and
// the seven font styles.
PreviewSettingsValues FillProgramSettings(const CAppProfile& profile, bool editAllowed);

struct ProfileWrite {
    std::string section;
    std::string entry;
    std::variant<std::string, std::uint32_t> value;
};

// The Settings values OK writes, in order: the extension lists, barcode font, raster limits, scaling, verbose
// drills, barcode type and size. AllowEdit follows only when the edit choice was changed.
std::vector<ProfileWrite> ProgramSettingsWrites(const PreviewSettingsValues& values);

// Everything OK stores: the writes above; then, when the choice was changed, the session's permission and
// AllowEdit; WorkHost's DNC folder (only where WorkHost's key exists); the font styles.
void StoreProgramSettings(CAppProfile& profile, const PreviewSettingsValues& values, bool& editAllowed);

void LoadFontStyles(const CAppProfile& profile,
                    std::array<pathscope_profile::FontStyle, pathscope_profile::kFontStyleCount>& fonts);
void SaveFontStyles(CAppProfile& profile,
                    const std::array<pathscope_profile::FontStyle, pathscope_profile::kFontStyleCount>& fonts);

// The first entry that begins with the value's decimal text (a stored 5 selects "512"); -1 when none does.
int FirstEntryStartingWith(const std::vector<std::string>& entries, int value);

// The edit box after a click: the user switches only between not allowed and allowed; the session-only state
// is never reached by a click.
int EditStateAfterClick(int previousState);

// The barcode size text as a number: what atof reads, with "nan" and "inf" read as 0 so they are refused.
double ParseBarcodeDimension(const std::string& text);
// "Invalid width for 2D Barcode." or "Invalid height for 2D Barcode." for a size below 0.001.
std::optional<std::string> BarcodeSizeError(const std::string& width, const std::string& height);

// The list's own spelling of a name typed in any letter case; nothing when the list lacks it.
std::optional<std::string> FindIgnoringCase(const std::vector<std::string>& entries, const std::string& text);
