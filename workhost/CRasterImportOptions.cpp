/*
 * Moves the raster import options between the dialog's controls and their two stores: the project
 * file's fields, handled through ProjectFileParams, and the extension list under kSuiteSettingsKey
 * in the user's registry. Load fills the controls, and Enables says which of them take input.
 * Accept checks the controls with Refusal, then writes the project file, then the registry list,
 * then reloads m_fileTypes and calls the delete callback, in that order.
 */
#include "CRasterImportOptions.h"

#include "CJobFileTypes.h"
#include "HostNames.h"
#include "ProjectFileAccess.h"
#include "ProjectFileParams.h"

#include <Registry.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr const char* kRasterExtension = "RasterExtension";
// Only the start of a long text is looked at, as the list was always read.
constexpr std::size_t kCheckedLength = 256;

// The list is searched after the text is lowered, so it holds lower-case names only.
constexpr std::array<std::string_view, 8> kSupported{"bmp", "jpg", "tif", "ico", "gif", "png", "wmf", "emf"};

}  // namespace

CRasterImportOptions::CRasterImportOptions(std::string projectFile, CJobFileTypes& fileTypes,
                                           DeleteConvertedFiles deleteConvertedFiles)
    : m_projectFile(ProjectFilePath(projectFile)), m_fileTypes(fileTypes),
      m_deleteConvertedFiles(std::move(deleteConvertedFiles))
{
}

bool CRasterImportOptions::Load(RasterImportControls& controls, std::string& registryNotice)
{
    CIniFile ini;
    // A project file that cannot be read refuses the load and keeps its message for ErrorText. A
    // successful load clears any earlier message.
    if (auto error = LoadProjectFile(ini, m_projectFile)) {
        m_errorText = *error;
        return false;
    }
    m_errorText.clear();
    ProjectFileParams params;
    params.Read(ini);
    // The controls are reset first, so the extensions stay empty when the registry cannot be
    // opened.
    controls = RasterImportControls();
    controls.defProfileOn = params.defProfileOn != 0;
    controls.defBaseWidth = params.defBaseWidth;
    controls.defSplitPixel = params.defSplitPixel;
    controls.defSplitPower = params.defSplitPower;
    controls.skipBlankLines = params.skipBlankLines != 0;
    controls.maxBlankLines = params.maxBlankLines;
    controls.doBox = params.doBox != 0;
    controls.pictUl = params.pictUl != 0;
    controls.rsMode = params.rsMode;
    controls.rubberStampOn = params.rubberStampOn != 0;

    registryNotice.clear();
    platform::HKEY key = nullptr;
    // A registry that cannot be opened still counts as a load: the project values stand, and only
    // the notice is given.
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kSuiteSettingsKey, &key) != platform::ERROR_SUCCESS) {
        registryNotice = "ERROR: Could not access registry";
        return true;
    }
    controls.extensions = platform::RegGetString(key, "", kRasterExtension).value_or(std::string());
    // The text is cut to kMaxExtensionText (200) characters; a shorter value is left as it is.
    controls.extensions.resize(std::min(controls.extensions.size(), kMaxExtensionText));
    platform::RegCloseKey(key);
    return true;
}

RasterImportEnables CRasterImportOptions::Enables(const RasterImportControls& controls)
{
    RasterImportEnables enables;
    // Example: rubber stamp on with default profile off enables the stamp type and the profile
    // box, but not base width, split pixel or split power.
    enables.maxBlankLines = controls.skipBlankLines;
    enables.stampType = controls.rubberStampOn;
    enables.defaultProfile = controls.rubberStampOn;
    enables.profileValues = controls.rubberStampOn && controls.defProfileOn;
    return enables;
}

bool CRasterImportOptions::ExtensionsSupported(const std::string& text)
{
    // Example: "BMP  Png" becomes "bmp  png". The blanks are skipped, and "bmp" and "png" are both
    // found, so the result is true. A text with "jpeg" gives false. An empty or all-blank text has
    // no piece and passes. Only the first kCheckedLength characters are looked at.
    std::string lower = text.substr(0, kCheckedLength);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t pos = 0;
    while (pos < lower.size()) {
        if (lower[pos] == ' ') {
            ++pos;
            continue;
        }
        // find gives npos for the last piece, and min turns that into the text's end.
        const std::size_t end = std::min(lower.find(' ', pos), lower.size());
        const std::string_view piece(lower.data() + pos, end - pos);
        if (std::find(kSupported.begin(), kSupported.end(), piece) == kSupported.end())
            return false;
        pos = end;
    }
    return true;
}

std::optional<std::string> CRasterImportOptions::Refusal(const RasterImportControls& c)
{
    // The checks run in this order and the first failing one gives the message, so a bad extension
    // list is reported before any bad number.
    if (!ExtensionsSupported(c.extensions))
        return "Unsupported raster extension.Supported extensions are\nbmp jpg tif ico gif png wmf emf.";
    if (c.rubberStampOn && c.defProfileOn) {
        if (c.defBaseWidth < 0 || c.defBaseWidth > 10000)
            return "Please specify a valid base width for the default profile.";
        // A base width of 0 skips the split checks. Example: base width 640 allows split pixel 0
        // to 639, and 640 is refused.
        if (c.defBaseWidth != 0) {
            if (c.defSplitPixel < 0 || c.defSplitPixel >= c.defBaseWidth)
                return "Please specify a valid split pixel.\nSplit pixel should be less than base width.";
            if (c.defSplitPower < 0 || c.defSplitPower > 100)
                return "Value of split power should be between 0 and 100.";
        }
    }
    // The count is checked only when skipping is on, so an unused count of 0 is kept.
    if (c.skipBlankLines && c.maxBlankLines < 1)
        return "Maximum number of blank lines to keep should be greater than 0.";
    return std::nullopt;
}

bool CRasterImportOptions::WriteExtensions(const std::string& text)
{
    platform::HKEY key = nullptr;
    if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kSuiteSettingsKey, &key) != platform::ERROR_SUCCESS)
        return false;
    const bool written = platform::RegSetString(key, "", kRasterExtension, text) == platform::ERROR_SUCCESS;
    platform::RegCloseKey(key);
    return written;
}

ImportOptionsOutcome CRasterImportOptions::Accept(const RasterImportControls& c)
{
    if (auto refusal = Refusal(c))
        return ImportOptionsOutcome::Refused(*refusal);
    std::string reported;
    // The file reports its failures through this callback; the last message given is the one a
    // refusal shows.
    CIniFile ini([&](const std::string& message) { reported = message; });
    if (auto error = LoadProjectFile(ini, m_projectFile))
        return ImportOptionsOutcome::Refused(*error);

    ProjectFileParams params;
    params.defProfileOn = c.defProfileOn ? 1 : 0;
    params.rubberStampOn = c.rubberStampOn ? 1 : 0;
    params.defBaseWidth = c.defBaseWidth;
    params.defSplitPixel = c.defSplitPixel;
    params.defSplitPower = c.defSplitPower;
    params.skipBlankLines = c.skipBlankLines ? 1 : 0;
    params.maxBlankLines = c.maxBlankLines;
    params.doBox = c.doBox ? 1 : 0;
    params.pictUl = c.pictUl ? 1 : 0;
    params.rsMode = c.rsMode;
    params.WriteRasterOptions(ini);
    // The message is cleared so that a failed save shows the save's own message and not one left
    // over from loading.
    reported.clear();
    if (!ini.Save(m_projectFile))
        return ImportOptionsOutcome::Refused(reported);

    std::string notice;
    // A registry failure does not refuse: the project file is already written, and the notice goes
    // back with the acceptance.
    if (!WriteExtensions(c.extensions))
        notice = "ERROR: Could not access registry. Raster extensions will not be saved.";
    // The file types are reloaded from the file just saved, and after that the delete callback
    // runs, if one was given.
    m_fileTypes.Load(m_projectFile);
    if (m_deleteConvertedFiles)
        m_deleteConvertedFiles();
    return ImportOptionsOutcome::Accepted(notice);
}
