/*
 * Reads and writes the preview's values in the application profile. Flags, numbers, strings and
 * font styles each fall back to the initial values of Settings and FontStyle when absent. Doubles
 * are stored as raw 8-byte binary values. The starting folder of the job dialog comes from the
 * project file's own ini profile.
 */
#include "PathScopeProfile.h"

#include "CIniFile.h"
#include "PrivateProfile.h"

#include <cstring>

namespace pathscope_profile {

CAppProfile MakeProfile() { return CAppProfile(kRegistryKey, kApplication); }

FontStyle LoadFontStyle(const CAppProfile& profile, const std::string& style)
{
    const std::string section = std::string(kSettings) + "\\Fonts\\" + style;
    FontStyle font;
    // The current name is the fallback, so an absent value keeps the default font.
    font.name = profile.GetProfileString(section, "Name", font.name);
    // The numbers belong to a named font only.
    if (font.name.empty())
        return font;
    // Numbers pass through the unsigned profile value and are cast back, so a height of -17 is
    // written and read back as -17.
    const auto number = [&](const char* entry, int fallback) {
        return static_cast<int>(profile.GetProfileInt(section, entry, static_cast<std::uint32_t>(fallback)));
    };
    font.height = number("Height", font.height);
    font.weight = number("Weight", font.weight);
    // Style flags are written as 0 or 1, and any non-zero value reads as set.
    font.strikeOut = number("StrikeOut", 0) != 0;
    font.underline = number("Underline", 0) != 0;
    font.italic = number("Italic", 0) != 0;
    font.color = profile.GetProfileInt(section, "Color", 0);
    return font;
}

void SaveFontStyle(CAppProfile& profile, const std::string& style, const FontStyle& font)
{
    const std::string section = std::string(kSettings) + "\\Fonts\\" + style;
    profile.WriteProfileString(section, "Name", font.name);
    profile.WriteProfileInt(section, "Height", static_cast<std::uint32_t>(font.height));
    profile.WriteProfileInt(section, "Weight", static_cast<std::uint32_t>(font.weight));
    profile.WriteProfileInt(section, "StrikeOut", font.strikeOut ? 1 : 0);
    profile.WriteProfileInt(section, "Underline", font.underline ? 1 : 0);
    profile.WriteProfileInt(section, "Italic", font.italic ? 1 : 0);
    profile.WriteProfileInt(section, "Color", font.color);
}

Settings ReadSettings(const CAppProfile& profile)
{
    Settings s;
    // Each fallback is the Settings member's own initial value, so an absent entry leaves that
    // member unchanged.
    const auto flag = [&](const char* section, const char* entry, bool fallback) {
        return profile.GetProfileInt(section, entry, fallback ? 1 : 0) != 0;
    };
    const auto number = [&](const char* entry, int fallback) {
        return static_cast<int>(profile.GetProfileInt(kSettings, entry, static_cast<std::uint32_t>(fallback)));
    };
    s.projectFile = profile.GetProfileString("", "ProjectFile");
    s.ipcOpen = profile.GetProfileString("", "IPCOpen");
    s.checkAssociations = flag("", "CheckAssociations", s.checkAssociations);
    s.showSlews = flag("", "ShowSlews", s.showSlews);
    s.showCuts = flag("", "ShowCuts", s.showCuts);
    s.showAxis = flag("", "ShowAxis", s.showAxis);
    s.showBoundingRectangle = flag("", "ShowBoundingRectangle", s.showBoundingRectangle);
    s.showSheetRectangle = flag("", "ShowSheetRectangle", s.showSheetRectangle);
    s.showPoints = flag("", "ShowPoints", s.showPoints);
    s.allowEdit = flag(kSettings, "AllowEdit", s.allowEdit);
    s.hpglExtension = profile.GetProfileString(kSettings, "HPGLExtension");
    s.cncExtension = profile.GetProfileString(kSettings, "CNCExtension");
    s.tarvoExtension = profile.GetProfileString(kSettings, "TarvoExtension");
    s.verboseDrills = flag(kSettings, "VerboseDrills", s.verboseDrills);
    s.barcodeWidth = profile.GetProfileString(kSettings, "2DBarcodeWidth", s.barcodeWidth);
    s.barcodeHeight = profile.GetProfileString(kSettings, "2DBarcodeHeight", s.barcodeHeight);
    s.barcodeType = number("BarcodeType", s.barcodeType);
    s.barcodeFont = profile.GetProfileString(kSettings, "BarcodeFont");
    // Scaling falls back to 0, the job reader's default, not the dialog's 1.
    s.scaling = number("Scaling", s.scaling);
    s.maxXRastor = number("MaxXRastor", s.maxXRastor);
    s.maxYRastor = number("MaxYRastor", s.maxYRastor);
    for (int i = 0; i < kFontStyleCount; ++i)
        s.fonts[i] = LoadFontStyle(profile, kFontStyles[i]);
    return s;
}

double GetProfileDouble(const CAppProfile& profile, const std::string& section, const std::string& entry,
                        double defaultValue)
{
    const auto bytes = profile.GetProfileBinary(section, entry);
    // Anything but exactly 8 bytes, including a missing value, gives the default.
    if (!bytes || bytes->size() != sizeof(double))
        return defaultValue;
    double value = 0.0;
    // Copied bytewise, in the machine's own byte order, just as WriteProfileDouble stores them.
    std::memcpy(&value, bytes->data(), sizeof value);
    return value;
}

bool WriteProfileDouble(CAppProfile& profile, const std::string& section, const std::string& entry, double value)
{
    return profile.WriteProfileBinary(section, entry, &value, sizeof value);
}

std::string StartJobPath(const std::string& projectFile)
{
    constexpr std::size_t kPathCapacity = 260;
    if (projectFile.empty())
        return {};
    CIniFile project;
    project.Load(PrivateProfile::ProfilePath(projectFile));
    // Each folder is cut to 260 characters; TRPath is looked up under PATHS and UCPath under
    // Paths, with the case as written.
    std::string folder = project.GetString("PATHS", "TRPath", "").substr(0, kPathCapacity);
    if (folder.empty())
        folder = project.GetString("Paths", "UCPath", "").substr(0, kPathCapacity);
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder + "*";
}

}  // namespace pathscope_profile
