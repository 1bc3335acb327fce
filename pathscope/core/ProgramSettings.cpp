/*
 * Carries the Program Settings between the profile's Settings section and the dialog's values.
 * FillProgramSettings reads every entry, with defaults, into one PreviewSettingsValues.
 * StoreProgramSettings writes them back through ProgramSettingsWrites, so the write order lives in
 * one list, and then stores the session's permission, the DNC folder and the font styles. The
 * remaining functions are rules for single controls: list lookup, the edit box's click cycle and
 * checks on the barcode size.
 */
#include "ProgramSettings.h"

#include "DncPath.h"
#include "NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using namespace pathscope_profile;

namespace {

// The fallback passes through the unsigned cast and back, so an int default such as 512 comes back
// unchanged when the entry is absent.
int ProfileNumber(const CAppProfile& profile, const char* entry, int fallback)
{
    return static_cast<int>(profile.GetProfileInt(kSettings, entry, static_cast<std::uint32_t>(fallback)));
}

}  // namespace

PreviewSettingsValues FillProgramSettings(const CAppProfile& profile, bool editAllowed)
{
    PreviewSettingsValues values;
    values.cncExtension = profile.GetProfileString(kSettings, "CNCExtension");
    values.hpglExtension = profile.GetProfileString(kSettings, "HPGLExtension");
    values.tarvoExtension = profile.GetProfileString(kSettings, "TarvoExtension");
    values.barcodeFont = profile.GetProfileString(kSettings, "BarcodeFont");
    values.maxXRastor = ProfileNumber(profile, "MaxXRastor", Defaults::maxXRastor);
    values.maxYRastor = ProfileNumber(profile, "MaxYRastor", Defaults::maxYRastor);
    values.scalingChoice = ProfileNumber(profile, "Scaling", Defaults::scalingInDialog) - 1;
    values.verboseDrills = ProfileNumber(profile, "VerboseDrills", Defaults::verboseDrills) != 0;
    values.barcodeType = ProfileNumber(profile, "BarcodeType", Defaults::barcodeType);
    values.barcodeHeight = profile.GetProfileString(kSettings, "2DBarcodeHeight", Defaults::barcodeHeight);
    values.barcodeWidth = profile.GetProfileString(kSettings, "2DBarcodeWidth", Defaults::barcodeWidth);
    // When the session may not edit, editState keeps its default of not allowed. Otherwise a
    // stored zero shows as session-only, not as not allowed.
    if (editAllowed)
        values.editState = ProfileNumber(profile, "AllowEdit", 0) != 0 ? kEditAllowed : kEditSessionOnly;
    values.dncFolder = ReadDncPath();
    LoadFontStyles(profile, values.fonts);
    return values;
}

std::vector<ProfileWrite> ProgramSettingsWrites(const PreviewSettingsValues& values)
{
    const auto number = [](int value) { return static_cast<std::uint32_t>(value); };
    std::vector<ProfileWrite> writes = {
        {kSettings, "HPGLExtension", values.hpglExtension},
        {kSettings, "CNCExtension", values.cncExtension},
        {kSettings, "TarvoExtension", values.tarvoExtension},
        {kSettings, "BarcodeFont", values.barcodeFont},
        {kSettings, "MaxXRastor", number(values.maxXRastor)},
        {kSettings, "MaxYRastor", number(values.maxYRastor)},
        {kSettings, "Scaling", number(values.scalingChoice + 1)},
        {kSettings, "VerboseDrills", number(values.verboseDrills ? 1 : 0)},
        {kSettings, "BarcodeType", number(values.barcodeType)},
        {kSettings, "2DBarcodeHeight", values.barcodeHeight},
        {kSettings, "2DBarcodeWidth", values.barcodeWidth},
    };
    // Both allowed and session-only write 1, so only not allowed stores 0.
    if (values.editChoiceChanged)
        writes.push_back({kSettings, "AllowEdit", number(values.editState != kEditNotAllowed ? 1 : 0)});
    return writes;
}

void StoreProgramSettings(CAppProfile& profile, const PreviewSettingsValues& values, bool& editAllowed)
{
    for (const ProfileWrite& write : ProgramSettingsWrites(values)) {
        // Each write's variant decides the profile call: text goes to WriteProfileString and a
        // number to WriteProfileInt.
        if (const auto* text = std::get_if<std::string>(&write.value))
            profile.WriteProfileString(write.section, write.entry, *text);
        else
            profile.WriteProfileInt(write.section, write.entry, std::get<std::uint32_t>(write.value));
    }
    // The caller's permission changes only after AllowEdit has been written, and only for a
    // changed choice.
    if (values.editChoiceChanged)
        editAllowed = values.editState != kEditNotAllowed;
    WriteDncPath(values.dncFolder);
    SaveFontStyles(profile, values.fonts);
}

void LoadFontStyles(const CAppProfile& profile, std::array<FontStyle, kFontStyleCount>& fonts)
{
    for (int i = 0; i < kFontStyleCount; ++i)
        fonts[i] = LoadFontStyle(profile, kFontStyles[i]);
}

void SaveFontStyles(CAppProfile& profile, const std::array<FontStyle, kFontStyleCount>& fonts)
{
    for (int i = 0; i < kFontStyleCount; ++i)
        SaveFontStyle(profile, kFontStyles[i], fonts[i]);
}

int FirstEntryStartingWith(const std::vector<std::string>& entries, int value)
{
    const std::string text = std::to_string(value);
    // rfind at position 0 is a prefix test. A value of 5 matches "512" before "5" if "512" comes
    // first, and a negative value looks for its "-" text.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].rfind(text, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

int EditStateAfterClick(int previousState)
{
    // From session-only (2), a click gives not allowed, the same as from allowed.
    return previousState == kEditNotAllowed ? kEditAllowed : kEditNotAllowed;
}

double ParseBarcodeDimension(const std::string& text)
{
    const double value = ParseDoubleLikeAtof(text);
    // A NaN or infinite value becomes 0, so the size check below refuses it.
    return std::isfinite(value) ? value : 0.0;
}

std::optional<std::string> BarcodeSizeError(const std::string& width, const std::string& height)
{
    // Width is checked first: when both sizes are bad, only the width message is returned.
    // Negative sizes fail as well.
    constexpr double kSmallest = 0.001;
    if (ParseBarcodeDimension(width) < kSmallest)
        return "Invalid width for 2D Barcode.";
    if (ParseBarcodeDimension(height) < kSmallest)
        return "Invalid height for 2D Barcode.";
    return std::nullopt;
}

std::optional<std::string> FindIgnoringCase(const std::vector<std::string>& entries, const std::string& text)
{
    // The string is taken by copy, so neither the entry nor the typed text changes. The cast to
    // unsigned char keeps tolower defined for bytes above 127.
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    const std::string wanted = lower(text);
    // The first entry in list order that matches wins.
    for (const std::string& entry : entries)
        if (lower(entry) == wanted)
            return entry;
    return std::nullopt;
}
