#pragma once
// The raster import options: which extensions are raster images (the user's registry list), how scan lines are
// written and the rubber stamp's default profile (the project file's [RubberStamp] and [RasterParams]).

#include "ImportOptionsOutcome.h"

#include <functional>
#include <optional>
#include <string>

class CJobFileTypes;

// The dialog's controls as values.
struct RasterImportControls {
    std::string extensions;
    bool pictUl = false;
    bool doBox = false;
    bool skipBlankLines = false;
    int maxBlankLines = 0;
    bool rubberStampOn = false;
    int rsMode = 0;  // 0 auto, 1 positive, 2 negative
    bool defProfileOn = false;
    int defBaseWidth = 0;
    int defSplitPixel = 0;
    int defSplitPower = 0;

    bool operator==(const RasterImportControls&) const = default;
};

// Which controls take input.
struct RasterImportEnables {
    bool maxBlankLines = false;
    bool stampType = false;       // Auto / Positive / Negative
    bool defaultProfile = false;  // the "Apply default profile" box
    bool profileValues = false;   // base width, split pixel, split power

    bool operator==(const RasterImportEnables&) const = default;
};

class CRasterImportOptions {
public:
    using DeleteConvertedFiles = std::function<void()>;

    // The raster extension text holds at most this many characters.
    static constexpr std::size_t kMaxExtensionText = 200;

    CRasterImportOptions(std::string projectFile, CJobFileTypes& fileTypes, DeleteConvertedFiles deleteConvertedFiles);

    // The options as stored. False, with ErrorText, when the project file exists but cannot be read. A registry
    // that cannot be opened leaves the extensions empty and gives the notice to show in `registryNotice`.
    bool Load(RasterImportControls& controls, std::string& registryNotice);
    const std::string& ErrorText() const { return m_errorText; }

    static RasterImportEnables Enables(const RasterImportControls& controls);

    // Whether every blank-separated piece of the text, in any letter case, is one of the supported extensions.
    static bool ExtensionsSupported(const std::string& text);

    // OK: checks the values in order; when all pass writes the project file (keeping everything else in it),
    // then the extension list, reloads the file types and empties the converted jobs. A refused value writes
    // nothing.
    ImportOptionsOutcome Accept(const RasterImportControls& controls);

private:
    static std::optional<std::string> Refusal(const RasterImportControls& controls);
    bool WriteExtensions(const std::string& text);

    std::string m_projectFile;
    CJobFileTypes& m_fileTypes;
    DeleteConvertedFiles m_deleteConvertedFiles;
    std::string m_errorText;
};
