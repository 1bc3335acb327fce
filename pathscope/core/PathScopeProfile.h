#pragma once
// The preview's profile tree (HKEY_CURRENT_USER\Software\Quorvanta\PathScope): its names, the defaults of its
// values, doubles kept as 8 raw bytes, and the folder the Open Job File dialog starts in.

#include "CAppProfile.h"

#include <cstdint>
#include <string>

namespace pathscope_profile {

inline constexpr const char* kRegistryKey = "Quorvanta";
inline constexpr const char* kApplication = "PathScope";

inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kDefaults = "Defaults";
inline constexpr const char* kAboutInfo = "AboutInfo";

// A profile whose values default as the preview expects; section "" is the application key itself.
struct Defaults {
    static constexpr int checkAssociations = 1;
    static constexpr int showSlews = 1, showCuts = 1, showAxis = 1;
    static constexpr int showBoundingRectangle = 0, showSheetRectangle = 0, showPoints = 0;
    static constexpr int allowEdit = 0, verboseDrills = 0;
    static constexpr const char* barcodeWidth = "3.0";
    static constexpr const char* barcodeHeight = "1.0";
    static constexpr int barcodeType = 1;
    static constexpr int scalingInDialog = 1, scalingForReader = 0;
    static constexpr int maxXRastor = 512, maxYRastor = 512;
    static constexpr const char* fontName = "Courier New";
    static constexpr int fontHeight = -17, fontWeight = 400;
    static constexpr double tolerance = 0.25;
};

CAppProfile MakeProfile();

// One source-text style of Settings\Fonts\<style>.
struct FontStyle {
    std::string name = "Courier New";
    int height = -17;
    int weight = 400;
    bool strikeOut = false, underline = false, italic = false;
    std::uint32_t color = 0;  // red in the low byte
};
inline constexpr const char* kFontStyles[] = {"NormalText", "StepModeHighlight", "SlewMoves", "MachineMoves",
                                             "Feedrates", "ToolCalls", "SpindleSpeeds"};
inline constexpr int kFontStyleCount = 7;

// Settings\Fonts\<style>: the numbers are read only when the stored name is not empty.
FontStyle LoadFontStyle(const CAppProfile& profile, const std::string& style);
// Writes Name, Height, Weight, StrikeOut, Underline, Italic and Color, in this order.
void SaveFontStyle(CAppProfile& profile, const std::string& style, const FontStyle& font);

// The values of the application key and of Settings, each with its default when absent.
struct Settings {
    std::string projectFile;
    std::string ipcOpen;
    bool checkAssociations = true;
    bool showSlews = true, showCuts = true, showAxis = true;
    bool showBoundingRectangle = false, showSheetRectangle = false, showPoints = false;
    bool allowEdit = false;
    std::string hpglExtension, cncExtension, tarvoExtension;
    bool verboseDrills = false;
    std::string barcodeWidth = "3.0", barcodeHeight = "1.0";
    int barcodeType = 1;
    std::string barcodeFont;
    int scaling = 0;  // as the job reader reads it; the settings dialog shows 1 when absent
    int maxXRastor = 512, maxYRastor = 512;
    FontStyle fonts[kFontStyleCount];
};

Settings ReadSettings(const CAppProfile& profile);

// The default unless the value is binary and exactly 8 bytes long.
double GetProfileDouble(const CAppProfile& profile, const std::string& section, const std::string& entry,
                        double defaultValue);
bool WriteProfileDouble(CAppProfile& profile, const std::string& section, const std::string& entry, double value);

// Where Open Job File starts before the first job: the project's [PATHS] TRPath, else its [Paths] UCPath, with a
// trailing separator and "*"; empty when the project names neither.
std::string StartJobPath(const std::string& projectFile);

}  // namespace pathscope_profile
