#pragma once
// The project file (".QVA"): one machine tool and how its jobs are converted and previewed. An INI text file
// read and written through CIniFile. Every writer loads the whole file, sets its own keys and saves it, so the
// sections it does not know survive.

#include "HpglCommandTable.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CIniFile;

struct ProjectFileParams {
    // One M-code definition, stored as exactly seven characters "%02d%03d" + active + graphics ("1"/"0").
    struct MCodeEntry {
        int mNumber = 0;
        int deviceId = 0;  // -1: the current tool
        bool deviceActive = false;
        bool previewGraphics = false;

        // Characters 0-1 the M number, 2-4 the device id, 5 and 6 the flags; a short text reads as far as it
        // goes (a missing flag is off). Nothing for an empty text.
        static std::optional<MCodeEntry> Parse(std::string_view text);
        std::string Format() const;
    };

    // One tool compensation value "%02d%f" (tool 1 to 10, offset with its own sign).
    struct ToolCompEntry {
        int tool = 0;
        double offset = 0.0;

        static std::optional<ToolCompEntry> Parse(std::string_view text);
        std::string Format() const;
    };

    // Where the machine's 0,0 point lies: the corner (0 SW, 1 SE, 2 NE, 3 NW) plus 4 when the axes are swapped.
    struct Origin {
        int corner = 0;
        bool axesSwapped = false;

        static Origin FromStored(int stored);
        int ToStored() const { return corner + (axesSwapped ? 4 : 0); }
    };

    // [Help]
    std::string helpMCode;
    // [Paths]
    std::string ucPath;
    // [Files]
    std::string initFile, setupFile, firmwareFile, selfTestFile, nvramFile, unitsConvFile;
    // [CNC]
    int control = 0, multiQ = 0, inchesPerSecond = 0, toolCompOverride = 0;
    std::vector<std::string> mCodes;          // entries as stored, empty ones skipped
    std::vector<std::string> toolCompValues;  // entries as stored, empty ones skipped
    // [HPGL]
    double xyResolution = 0.0, zResolution = 0.0;
    std::array<int, 8> pens{1, 2, 3, 4, 5, 6, 7, 8};
    int sendAllPenDown = 0;
    // [DXF]: the layer lists are written only when the file had the section.
    bool hasDxfSection = false;
    std::array<std::string, 8> layers;
    // [JobEstimating]
    double defaultCutSpeed = 3.0, defaultSlewSpeed = 10.0, accel = 12.0;
    int spindleDelay = 3000, atcDelay = 17000, auxDelay = 300, jobIsMetric = 0;
    // [FIXTURES]: "number,x,y" as stored, empty ones skipped
    std::vector<std::string> fixtures;
    // [Machine_Settings]
    int origin = 0;
    double xLow = 0.0, xHigh = 0.0, yLow = 0.0, yHigh = 0.0, zLow = 0.0, zHigh = 0.0;
    int rasterOrientation = 0, crop = 0, invert = 0;
    std::string gangDrillFile;
    // [CADImporter]
    int invertY = 0, linkContours = 0, embeddContours = 0, optimizeSlew = 0;
    double linkTolerance = 0.0001, slewScanWidth = 5.0;
    std::string ignoreCommands = std::string(HpglCommand::kDefaultIgnoreList);
    // [RubberStamp]
    int rubberStampOn = 0, defProfileOn = 0, defBaseWidth = 0, defSplitPixel = 0, defSplitPower = 0;
    // [RasterParams]
    int skipBlankLines = 0, maxBlankLines = 0, doBox = 0, pictUl = 0, rsMode = 0;

    // Reports a problem of the file (a table count out of bounds) to the caller's log.
    using Log = std::function<void(const std::string&)>;

    // A table count above this is not believed: the entries up to it are read and the rest are ignored.
    static constexpr int kMaxTableEntries = 1000;

    // Every key, missing ones at their defaults.
    void Read(const CIniFile& ini, const Log& log = {});
    // One section each, for readers that need only these (the converters).
    void ReadHpgl(const CIniFile& ini);
    void ReadMachineSettings(const CIniFile& ini);
    void ReadCadImporter(const CIniFile& ini);

    // What the project editor writes on OK to a new file: Paths, Files, CNC and HPGL replaced (they move to the
    // end of the file), DXF only when the file has it and had it when read (hasDxfSection), JobEstimating,
    // FIXTURES and Machine_Settings set in place.
    void WriteEditorSections(CIniFile& ini) const;

    // What the project editor writes on OK to a file that exists: only the keys whose value differs from
    // `before` (the values read when the editor opened), each set in place, so that what the user did not
    // change stays as the file has it, also when another program changed it meanwhile. A table the user
    // changed (M codes, tool compensation values, fixtures) is merged row by row with the table as the file
    // holds it now: the rows the user added, changed or deleted are, the rows another program added, changed or
    // deleted meanwhile stay so, and the table is written whole with its count; the keys of rows deleted go, and
    // the rows past the count (UncountedRows) follow the table, kept as they stand and still not counted. Where both changed the same row
    // (a fixture of one number, an M code, a tool), or a table holds one number twice, nothing is merged:
    // `clash` gets the reason and the caller writes nothing. The number of keys set.
    std::size_t WriteEditorChanges(CIniFile& ini, const ProjectFileParams& before, std::string* clash = nullptr) const;

    // The table rows the file holds past their table's count ("[FIXTURES] Fixture02 = 3,30,30 (past FixtureCount
    // = 2)"), which no program reads: added by hand without the count, or left by an older editor that deleted
    // rows. WriteEditorChanges keeps them as they stand, past the count.
    static std::vector<std::string> UncountedRows(const CIniFile& ini);

    // What the job host's CAD import options write.
    void WriteCadImportOptions(CIniFile& ini) const;

    // What the job host's raster import options write.
    void WriteRasterOptions(CIniFile& ini) const;

    // Sets Machine_Settings YHigh to the machine's table height when that is known (above 0.01) and differs
    // from the stored one by more than 0.001. True when the key was changed (the caller saves the file).
    static bool UpdateTableHeight(CIniFile& ini, double tableHeight);

    // Whether an OptimizeSlew value is one the options dialog writes: 0, or 2..5 with 8 optionally added.
    static bool IsValidOptimizeSlew(int value);

private:
    // One key the editor writes, with its text as written.
    struct EditorKey {
        const char* section;
        std::string key;
        std::string text;
    };
    // Every key of the editor's sections, in the order the editor writes them.
    std::vector<EditorKey> EditorKeys() const;
    bool WritesLayers(const CIniFile& ini) const;
    // The editor's sections as WriteEditorSections writes them; only those named when `only` is not empty.
    void WriteSections(CIniFile& ini, const std::vector<const char*>& only) const;
};
