/*
 * Reads the project file's INI sections into ProjectFileParams fields and writes them back three
 * ways: whole editor sections for a new file, only the changed keys for an existing file, and the
 * small option groups the job host sets. The numbered tables (M codes, tool compensation values,
 * fixtures) are read through ReadTable with a bounded count. When the editor changed a table,
 * WriteEditorChanges merges it by row name against what the file holds now, and only if no table
 * clashes does it write the tables and then each scalar key whose text differs from `before`.
 * EditorKeys is the one list of keys and texts that both write paths walk, so they format values
 * alike.
 */
#include "ProjectFileParams.h"

#include "CIniFile.h"
#include "Cp1252Text.h"
#include "HpglCommandTable.h"
#include "NumberText.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <cmath>

namespace {

// Section names are compared by pointer in IsEditedTableKey, IsReplacedSection and WriteSections,
// so a section must be passed as one of these constants; equal text held elsewhere would not
// match.
constexpr const char* kHelp = "Help";
constexpr const char* kPaths = "Paths";
constexpr const char* kFiles = "Files";
constexpr const char* kCnc = "CNC";
constexpr const char* kHpgl = "HPGL";
constexpr const char* kDxf = "DXF";
constexpr const char* kJobEstimating = "JobEstimating";
constexpr const char* kFixtures = "FIXTURES";
constexpr const char* kMachine = "Machine_Settings";
constexpr const char* kCadImporter = "CADImporter";
constexpr const char* kRubberStamp = "RubberStamp";
constexpr const char* kRasterParams = "RasterParams";

std::string NumberedKey(std::string_view stem, int number)
{
    // The number is zero-padded to two digits: stem "Fixture" with 2 gives "Fixture02", and 123
    // gives "Fixture123" with all its digits.
    return fmt::format("{}{:02}", stem, number);
}

// Entries 00 up to the count minus 1; empty ones are skipped, so the table comes back without gaps. A count
// beyond any real table (a damaged file) is cut to the bound, so that reading never runs for minutes.
std::vector<std::string> ReadTable(const CIniFile& ini, const char* section, std::string_view stem,
                                   const char* countKey, const ProjectFileParams::Log& log)
{
    // A missing count reads as 0, and a negative one runs no loop; either way the table comes back
    // empty.
    int count = ini.GetInt(section, countKey, 0);
    if (count > ProjectFileParams::kMaxTableEntries) {
        if (log)
            log(fmt::format("[{}] {}={} is more than {} entries: only the first {} are read", section, countKey,
                            count, ProjectFileParams::kMaxTableEntries, ProjectFileParams::kMaxTableEntries));
        count = ProjectFileParams::kMaxTableEntries;
    }
    std::vector<std::string> table;
    for (int i = 0; i < count; ++i) {
        // Rows are looked up only by the padded key, so a row stored as "Fixture2" is never read
        // here.
        std::string entry = ini.GetString(section, NumberedKey(stem, i), "");
        if (!entry.empty())
            table.push_back(std::move(entry));
    }
    return table;
}

// A table the editor edits row by row, and what names a row: the fixture number (before the first ","), the M
// number or the tool number (the first two characters).
struct EditedTable {
    const char* section;
    const char* stem;
    const char* countKey;
    // A member pointer to the vector that holds this table, so one loop over kEditedTables can
    // reach both the editor's rows (this->*rows) and the rows it opened with (before.*rows).
    std::vector<std::string> ProjectFileParams::*rows;
    const char* tableName;
    const char* rowName;
    bool sorted;  // kept in the order of the row names' text, as the editor lists it
};

// These section, stem and count triples must match the ones Read passes to ReadTable, or a merge
// would compare against a different table than the one that was read.
const EditedTable kEditedTables[] = {
    {kCnc, "MCode", "MCodeCount", &ProjectFileParams::mCodes, "M-code table", "M code", false},
    {kCnc, "ToolCompVal", "ToolCompValCount", &ProjectFileParams::toolCompValues, "tool compensation table", "tool",
     false},
    {kFixtures, "Fixture", "FixtureCount", &ProjectFileParams::fixtures, "fixture table", "fixture", true},
};

// Matches both the row keys and the count key, because each count key begins with its stem
// ("MCodeCount" with "MCode"). WriteEditorChanges skips all of these because WriteTable writes
// them.
bool IsEditedTableKey(const char* section, const std::string& key)
{
    for (const EditedTable& table : kEditedTables)
        if (section == table.section && key.starts_with(table.stem))
            return true;
    return false;
}

// The count a reader goes by: ReadTable's.
int CountRead(const CIniFile& ini, const EditedTable& table)
{
    // A negative count clamps to 0, which reads the same as ReadTable's empty loop.
    return std::clamp(ini.GetInt(table.section, table.countKey, 0), 0, ProjectFileParams::kMaxTableEntries);
}

// The number of a key as the readers form them ("Fixture02" is row 2); nothing for any other key.
std::optional<int> RowNumber(const EditedTable& table, const std::string& key)
{
    const std::string_view stem(table.stem);
    constexpr std::size_t kMostDigits = 6;
    // The key needs 1 to 6 digits after the stem, so the number cannot overflow an int. The stem
    // may differ in case.
    if (key.size() <= stem.size() || key.size() > stem.size() + kMostDigits ||
        !EqualsNoCase1252(std::string_view(key).substr(0, stem.size()), stem))
        return std::nullopt;
    int number = 0;
    for (const char c : std::string_view(key).substr(stem.size())) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // Round trip: "Fixture002" parses to 2 but formats back as "Fixture02", so it is refused;
    // "Fixture100" formats back unchanged and is row 100. The comparison ignores case, so
    // "fixture02" is row 2.
    if (!EqualsNoCase1252(NumberedKey(stem, number), key))
        return std::nullopt;  // "Fixture2": no reader asks for it
    return number;
}

// A row found in the file: its number, the key as spelled in the file, and its text.
struct NumberedRow {
    int number;
    std::string key;
    std::string text;
};

// The rows the file holds past its count, in the order of their numbers: no program reads them, but they are
// the user's (added by hand) or an older editor's (rows it deleted), and are kept.
std::vector<NumberedRow> UncountedRowsOf(const CIniFile& ini, const EditedTable& table)
{
    const int count = CountRead(ini, table);
    std::vector<NumberedRow> rows;
    for (const std::string& key : ini.KeyNames(table.section)) {
        const std::optional<int> number = RowNumber(table, key);
        // Skips keys that are not rows, rows the count covers, and a second spelling of a number
        // already taken ("fixture05" after "Fixture05"); whichever spelling KeyNames lists first
        // is kept.
        if (!number || *number < count ||
            std::any_of(rows.begin(), rows.end(), [&](const NumberedRow& row) { return row.number == *number; }))
            continue;
        std::string text = ini.GetString(table.section, key, "");
        // Empty rows are dropped, as ReadTable drops them.
        if (!text.empty())
            rows.push_back({*number, key, std::move(text)});
    }
    std::sort(rows.begin(), rows.end(), [](const NumberedRow& a, const NumberedRow& b) { return a.number < b.number; });
    return rows;
}

// One past the highest row number of any key of the table in the file.
int RowKeysEnd(const CIniFile& ini, const EditedTable& table)
{
    // The result is 0 when the section has no row keys; rows under and past the count both raise
    // it. For rows 00 to 03 plus a stray 07 it is 8.
    int end = 0;
    for (const std::string& key : ini.KeyNames(table.section))
        if (const std::optional<int> number = RowNumber(table, key))
            end = std::max(end, *number + 1);
    return end;
}

// Writes the table's rows from 00 up with their count. The rows the file held past its count follow them, as
// they stood and still past the count, so that a row added in the editor never takes the key of one of them;
// the keys of rows deleted go. The number of keys set.
std::size_t WriteTable(CIniFile& ini, const EditedTable& table, const std::vector<std::string>& rows)
{
    // Both are gathered before anything changes, because the deletes and sets below alter what
    // they would find.
    const std::vector<NumberedRow> uncounted = UncountedRowsOf(ini, table);
    const int keysEnd = RowKeysEnd(ini, table);
    int next = static_cast<int>(rows.size());
    // Clears every row key from the new count up, uncounted ones included, which are then
    // rewritten packed right after the table. Example: 3 rows, an old count of 2 and a stray
    // Fixture07 give: keys 03 to 07 deleted, 00 to 02 set, FixtureCount=3, and the stray row
    // rewritten as Fixture03, still past the count.
    for (int number = next; number < keysEnd; ++number)
        ini.DeleteKey(table.section, NumberedKey(table.stem, number));
    for (std::size_t i = 0; i < rows.size(); ++i)
        ini.SetString(table.section, NumberedKey(table.stem, static_cast<int>(i)), rows[i]);
    ini.SetInt(table.section, table.countKey, static_cast<int>(rows.size()));
    for (const NumberedRow& row : uncounted)
        ini.SetString(table.section, NumberedKey(table.stem, next++), row.text);
    // Counts the rows and the count key; the uncounted rows rewritten above are not included.
    return rows.size() + 1;
}

std::string RowName(const EditedTable& table, const std::string& row)
{
    // For a fixture, "3,30,30" is named "3", and a row without a comma is named by its whole text
    // (find gives npos). Other tables use the first two characters: M code "0500110" is "05".
    return table.rows == &ProjectFileParams::fixtures ? row.substr(0, row.find(',')) : row.substr(0, 2);
}

// The rows of `base` changed into `mine`, made on `now` (what the file holds): a row that only one side changed
// takes that side's change. Nothing, with the reason in `clash`, where both changed one row differently or a
// row name stands twice.
std::optional<std::vector<std::string>> MergeRows(const EditedTable& table, const std::vector<std::string>& base,
                                                  const std::vector<std::string>& mine,
                                                  const std::vector<std::string>& now, std::string& clash)
{
    using Rows = std::map<std::string, std::string>;
    // Maps each row name to its row for one side, and fails with a clash message on the first name
    // that side holds twice.
    const auto index = [&](const std::vector<std::string>& rows, Rows& named) {
        for (const std::string& row : rows) {
            if (!named.emplace(RowName(table, row), row).second) {
                clash = fmt::format("the {} holds {} {} twice, so the editor's change to the table cannot be "
                                    "merged with the change another program saved since the editor opened it",
                                    table.tableName, table.rowName, RowName(table, row));
                return false;
            }
        }
        return true;
    };
    Rows baseRows, mineRows, nowRows;
    if (!index(base, baseRows) || !index(mine, mineRows) || !index(now, nowRows))
        return std::nullopt;
    const auto find = [](const Rows& rows, const std::string& name) -> std::optional<std::string> {
        auto found = rows.find(name);
        return found == rows.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    // For every name on any side, holds the row's merged text, or an empty optional when the row
    // is dropped.
    std::map<std::string, std::optional<std::string>> decided;
    for (const Rows* rows : {&baseRows, &mineRows, &nowRows}) {
        for (const auto& [name, row] : *rows) {
            const auto b = find(baseRows, name), m = find(mineRows, name), n = find(nowRows, name);
            // The comparison is on optionals, so a row absent on two sides counts as equal. If
            // base and mine agree, now's version wins, including now's additions and deletions.
            // Otherwise mine wins when now is unchanged or already agrees with mine. Example of a
            // clash: base "3,30,30", mine "3,35,30", and now without row 3.
            if (m == b)
                decided[name] = n;
            else if (n == b || n == m)
                decided[name] = m;
            else {
                clash = fmt::format("{} {} of the {} was changed by another program since the editor opened the "
                                    "file, and in the editor too: open the file again to see its change",
                                    table.rowName, name, table.tableName);
                return std::nullopt;
            }
        }
    }
    // The file's rows where they stand, then the rows the user added in the editor's order.
    std::vector<std::string> merged;
    // Works through now's rows in order and keeps each one unless the merge decided to drop it.
    // Every name is already in `decided`, so operator[] inserts nothing.
    for (const std::string& row : now)
        if (const auto& kept = decided[RowName(table, row)])
            merged.push_back(*kept);
    // Rows the editor added are those named in mine but not in now. One the other program deleted
    // after it was in base was decided as dropped above, so it is skipped here.
    for (const std::string& row : mine)
        if (nowRows.count(RowName(table, row)) == 0)
            if (const auto& added = decided[RowName(table, row)])
                merged.push_back(*added);
    // Names compare as text, so fixture "10" sorts before "2". The stable sort keeps the order of
    // rows that share a name.
    if (table.sorted)
        std::stable_sort(merged.begin(), merged.end(), [&](const std::string& a, const std::string& b) {
            return RowName(table, a) < RowName(table, b);
        });
    return merged;
}

std::string_view Slice(std::string_view text, size_t from, size_t count)
{
    // Gives an empty view when `from` is at or past the end, where substr would throw; a count
    // past the end is cut short.
    return from < text.size() ? text.substr(from, count) : std::string_view();
}

}  // namespace

std::optional<ProjectFileParams::MCodeEntry> ProjectFileParams::MCodeEntry::Parse(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    MCodeEntry entry;
    // Fixed columns: "0500110" gives M number from "05", device from "001", active from '1',
    // graphics from '0'. A flag counts as set only when its character is exactly "1".
    entry.mNumber = ParseIntLikeAtoi(Slice(text, 0, 2));
    entry.deviceId = ParseIntLikeAtoi(Slice(text, 2, 3));
    entry.deviceActive = Slice(text, 5, 1) == "1";
    entry.previewGraphics = Slice(text, 6, 1) == "1";
    return entry;
}

std::string ProjectFileParams::MCodeEntry::Format() const
{
    // Widths 2 and 3 with zero padding; fmt counts the sign in the width, so device -1 prints as
    // "-01" and the entry keeps its seven characters.
    return fmt::format("{:02}{:03}{}{}", mNumber, deviceId, deviceActive ? '1' : '0', previewGraphics ? '1' : '0');
}

std::optional<ProjectFileParams::ToolCompEntry> ProjectFileParams::ToolCompEntry::Parse(std::string_view text)
{
    // Needs two tool digits and at least one offset character. For "03-0.25" the tool is read from
    // "03" and the offset from "-0.25".
    if (text.size() < 3)
        return std::nullopt;
    ToolCompEntry entry{ParseIntLikeAtoi(text.substr(0, 2)), ParseDoubleLikeAtof(text.substr(2))};
    if (entry.tool < 1 || entry.tool > 10)
        return std::nullopt;
    return entry;
}

std::string ProjectFileParams::ToolCompEntry::Format() const
{
    return fmt::format("{:02}{}", tool, FormatDoubleLikePrintf(offset));
}

ProjectFileParams::Origin ProjectFileParams::Origin::FromStored(int stored)
{
    // Stored 6 gives corner 2 with the axes swapped; 3 gives corner 3 unswapped. Values below 4,
    // negatives included, pass through unswapped.
    return stored > 3 ? Origin{stored - 4, true} : Origin{stored, false};
}

// Only the table reads report to `log`; other keys fall back to their defaults without a message.
void ProjectFileParams::Read(const CIniFile& ini, const Log& log)
{
    helpMCode = ini.GetString(kHelp, "MCode", "");
    ucPath = ini.GetString(kPaths, "UCPath", "");

    initFile = ini.GetString(kFiles, "Init", "");
    setupFile = ini.GetString(kFiles, "Setup", "");
    firmwareFile = ini.GetString(kFiles, "Firmware", "");
    selfTestFile = ini.GetString(kFiles, "SelfTest", "");
    nvramFile = ini.GetString(kFiles, "NVRAM", "");
    unitsConvFile = ini.GetString(kFiles, "UnitsConv", "");

    control = ini.GetInt(kCnc, "Control", 0);
    multiQ = ini.GetInt(kCnc, "MultiQ", 0);
    inchesPerSecond = ini.GetInt(kCnc, "InchesPerSecond", 0);
    toolCompOverride = ini.GetInt(kCnc, "ToolCompOverride", 0);
    mCodes = ReadTable(ini, kCnc, "MCode", "MCodeCount", log);
    toolCompValues = ReadTable(ini, kCnc, "ToolCompVal", "ToolCompValCount", log);

    ReadHpgl(ini);

    // Recorded so WritesLayers can tell later whether this read saw a [DXF] section.
    hasDxfSection = ini.SectionExists(kDxf);
    // Keys Layers1 to Layers8 fill layers[0] to layers[7].
    for (int tool = 1; tool <= 8; ++tool)
        layers[tool - 1] = ini.GetString(kDxf, fmt::format("Layers{}", tool), "");

    // These defaults match the header's member initializers, so a file without the section reads
    // as a default-constructed object.
    defaultCutSpeed = ini.GetDouble(kJobEstimating, "DefaultCutSpeed", 3.0);
    defaultSlewSpeed = ini.GetDouble(kJobEstimating, "DefaultSlewSpeed", 10.0);
    accel = ini.GetDouble(kJobEstimating, "Accel", 12.0);
    spindleDelay = ini.GetInt(kJobEstimating, "SpindleDelay", 3000);
    atcDelay = ini.GetInt(kJobEstimating, "ATCDelay", 17000);
    auxDelay = ini.GetInt(kJobEstimating, "AuxDelay", 300);
    jobIsMetric = ini.GetInt(kJobEstimating, "JobIsMetric", 0);

    fixtures = ReadTable(ini, kFixtures, "Fixture", "FixtureCount", log);

    ReadMachineSettings(ini);
    ReadCadImporter(ini);

    rubberStampOn = ini.GetInt(kRubberStamp, "IsON", 0);
    defProfileOn = ini.GetInt(kRubberStamp, "DefProfileON", 0);
    defBaseWidth = ini.GetInt(kRubberStamp, "DefBaseWidth", 0);
    defSplitPixel = ini.GetInt(kRubberStamp, "DefSplitPixel", 0);
    defSplitPower = ini.GetInt(kRubberStamp, "DefSplitPower", 0);

    skipBlankLines = ini.GetInt(kRasterParams, "SkipBlankLines", 0);
    maxBlankLines = ini.GetInt(kRasterParams, "MaxBlankLines", 0);
    doBox = ini.GetInt(kRasterParams, "DoBox", 0);
    pictUl = ini.GetInt(kRasterParams, "PICT_UL", 0);
    rsMode = ini.GetInt(kRasterParams, "RS_Mode", 0);
}

void ProjectFileParams::ReadHpgl(const CIniFile& ini)
{
    xyResolution = ini.GetDouble(kHpgl, "XYResolution", 0.0);
    zResolution = ini.GetDouble(kHpgl, "ZResolution", 0.0);
    for (int pen = 1; pen <= 8; ++pen)
        pens[pen - 1] = ini.GetInt(kHpgl, fmt::format("Pen{}", pen), pen);
    sendAllPenDown = ini.GetInt(kHpgl, "SendAllPenDown", 0);
}

void ProjectFileParams::ReadMachineSettings(const CIniFile& ini)
{
    origin = ini.GetInt(kMachine, "Origin", 0);
    xLow = ini.GetDouble(kMachine, "XLow", 0.0);
    xHigh = ini.GetDouble(kMachine, "XHigh", 0.0);
    yLow = ini.GetDouble(kMachine, "YLow", 0.0);
    yHigh = ini.GetDouble(kMachine, "YHigh", 0.0);
    zLow = ini.GetDouble(kMachine, "ZLow", 0.0);
    zHigh = ini.GetDouble(kMachine, "ZHigh", 0.0);
    rasterOrientation = ini.GetInt(kMachine, "RasterOrientation", 0);
    crop = ini.GetInt(kMachine, "Crop", 0);
    invert = ini.GetInt(kMachine, "Invert", 0);
    gangDrillFile = ini.GetString(kMachine, "GangDrillFile", "");
}

void ProjectFileParams::ReadCadImporter(const CIniFile& ini)
{
    invertY = ini.GetInt(kCadImporter, "InvertY", 0);
    linkContours = ini.GetInt(kCadImporter, "LinkContours", 0);
    linkTolerance = ini.GetDouble(kCadImporter, "LinkTolerance", 0.0001);
    embeddContours = ini.GetInt(kCadImporter, "EmbeddContours", 0);
    slewScanWidth = ini.GetDouble(kCadImporter, "SlewScanWidth", 5.0);
    optimizeSlew = ini.GetInt(kCadImporter, "OptimizeSlew", 0);
    ignoreCommands = ini.GetString(kCadImporter, "IgnoreCommands", std::string(HpglCommand::kDefaultIgnoreList));
}

std::vector<ProjectFileParams::EditorKey> ProjectFileParams::EditorKeys() const
{
    std::vector<EditorKey> keys;
    // Every value is turned into the text that would be written (ints and doubles through the
    // printf-like formatters). Calling this on `before` as well therefore lets WriteEditorChanges
    // spot changes by comparing text. [Help] and the sections that WriteCadImportOptions and
    // WriteRasterOptions write are not listed.
    const auto text = [&](const char* section, std::string key, std::string value) {
        keys.push_back({section, std::move(key), std::move(value)});
    };
    const auto integer = [&](const char* section, std::string key, int value) {
        text(section, std::move(key), FormatIntLikePrintf(value));
    };
    const auto number = [&](const char* section, std::string key, double value) {
        text(section, std::move(key), FormatDoubleLikePrintf(value));
    };
    // Emits rows 00 upward and then the count key; uncounted rows are not included.
    const auto table = [&](const char* section, std::string_view stem, const char* countKey,
                           const std::vector<std::string>& entries) {
        for (size_t i = 0; i < entries.size(); ++i)
            text(section, NumberedKey(stem, static_cast<int>(i)), entries[i]);
        integer(section, countKey, static_cast<int>(entries.size()));
    };

    // A replaced section's keys must stay together in this list: WriteSections deletes the section
    // when its first key arrives, and it would delete it again if the section came back after
    // another one.
    text(kPaths, "UCPath", ucPath);

    text(kFiles, "Init", initFile);
    text(kFiles, "Setup", setupFile);
    text(kFiles, "Firmware", firmwareFile);
    text(kFiles, "SelfTest", selfTestFile);
    text(kFiles, "NVRAM", nvramFile);
    text(kFiles, "UnitsConv", unitsConvFile);

    integer(kCnc, "Control", control);
    integer(kCnc, "MultiQ", multiQ);
    integer(kCnc, "ToolCompOverride", toolCompOverride);
    integer(kCnc, "InchesPerSecond", inchesPerSecond);
    table(kCnc, "MCode", "MCodeCount", mCodes);
    table(kCnc, "ToolCompVal", "ToolCompValCount", toolCompValues);

    for (int pen = 1; pen <= 8; ++pen)
        integer(kHpgl, fmt::format("Pen{}", pen), pens[pen - 1]);
    number(kHpgl, "XYResolution", xyResolution);
    number(kHpgl, "ZResolution", zResolution);
    integer(kHpgl, "SendAllPenDown", sendAllPenDown);

    for (int tool = 1; tool <= 8; ++tool)
        text(kDxf, fmt::format("Layers{}", tool), layers[tool - 1]);

    number(kJobEstimating, "DefaultCutSpeed", defaultCutSpeed);
    number(kJobEstimating, "DefaultSlewSpeed", defaultSlewSpeed);
    number(kJobEstimating, "Accel", accel);
    integer(kJobEstimating, "SpindleDelay", spindleDelay);
    integer(kJobEstimating, "ATCDelay", atcDelay);
    integer(kJobEstimating, "AuxDelay", auxDelay);
    integer(kJobEstimating, "JobIsMetric", jobIsMetric);

    table(kFixtures, "Fixture", "FixtureCount", fixtures);

    integer(kMachine, "Origin", origin);
    number(kMachine, "XHigh", xHigh);
    number(kMachine, "XLow", xLow);
    number(kMachine, "YHigh", yHigh);
    number(kMachine, "YLow", yLow);
    number(kMachine, "ZHigh", zHigh);
    number(kMachine, "ZLow", zLow);
    integer(kMachine, "RasterOrientation", rasterOrientation);
    integer(kMachine, "Crop", crop);
    integer(kMachine, "Invert", invert);
    text(kMachine, "GangDrillFile", gangDrillFile);
    return keys;
}

// Layers the user saw: a [DXF] another program added since the file was read keeps its own.
bool ProjectFileParams::WritesLayers(const CIniFile& ini) const
{
    // Both conditions must hold. A [DXF] that was absent at read time was never shown to the user,
    // and one that is gone now is not recreated.
    return hasDxfSection && ini.SectionExists(kDxf);
}

namespace {

// The sections the editor owns whole: it replaces them rather than set their keys in place.
bool IsReplacedSection(const char* section)
{
    return section == kPaths || section == kFiles || section == kCnc || section == kHpgl;
}

}  // namespace

void ProjectFileParams::WriteEditorSections(CIniFile& ini) const
{
    // An empty `only` means every section.
    WriteSections(ini, {});
}

void ProjectFileParams::WriteSections(CIniFile& ini, const std::vector<const char*>& only) const
{
    // Decided once, before any key is set, so the sections written below cannot change the answer.
    const bool layers = WritesLayers(ini);
    const char* replacing = nullptr;
    for (const EditorKey& key : EditorKeys()) {
        if ((key.section == kDxf && !layers) ||
            (!only.empty() && std::find(only.begin(), only.end(), key.section) == only.end()))
            continue;
        // The first key of a replaced section deletes the whole section, which drops keys the
        // editor no longer writes; later keys of that section just set.
        if (IsReplacedSection(key.section) && key.section != replacing) {
            ini.DeleteSection(key.section);
            replacing = key.section;
        }
        ini.SetString(key.section, key.key, key.text);
    }
}

std::size_t ProjectFileParams::WriteEditorChanges(CIniFile& ini, const ProjectFileParams& before,
                                                  std::string* clash) const
{
    // The tables first: a clash in one leaves the file unwritten.
    std::vector<std::pair<const EditedTable*, std::vector<std::string>>> tables;
    for (const EditedTable& table : kEditedTables) {
        const std::vector<std::string>& mine = this->*table.rows;
        const std::vector<std::string>& base = before.*table.rows;
        // A table the user left alone is skipped even if another program changed it. Its keys are
        // also skipped by IsEditedTableKey below, so the file keeps its version.
        if (mine == base)
            continue;
        const std::vector<std::string> now = ReadTable(ini, table.section, table.stem, table.countKey, {});
        std::string reason;
        std::optional<std::vector<std::string>> merged =
            now == base ? std::optional<std::vector<std::string>>(mine) : MergeRows(table, base, mine, now, reason);
        if (!merged) {
            if (clash)
                *clash = reason;
            // Returns before anything is set; tables that merged earlier in this loop are not
            // written either.
            return 0;
        }
        tables.emplace_back(&table, std::move(*merged));
    }
    const bool layers = WritesLayers(ini);
    const std::vector<EditorKey> old = before.EditorKeys();
    std::size_t written = 0;
    for (const auto& [table, rows] : tables)
        written += WriteTable(ini, *table, rows);
    for (const EditorKey& key : EditorKeys()) {
        if ((key.section == kDxf && !layers) || IsEditedTableKey(key.section, key.key))
            continue;
        const auto same = std::find_if(old.begin(), old.end(), [&](const EditorKey& o) {
            return o.section == key.section && o.key == key.key;
        });
        // A key whose text equals its `before` text is left as the file has it, which keeps
        // another program's change to it. Example: DefaultCutSpeed left at 3 in the editor while
        // the file now holds 4 stays 4.
        if (same != old.end() && same->text == key.text)
            continue;
        // Set where every reader reads it: in a section the file has twice, the copy that is read.
        ini.SetString(key.section, key.key, key.text);
        ++written;
    }
    return written;
}

std::vector<std::string> ProjectFileParams::UncountedRows(const CIniFile& ini)
{
    std::vector<std::string> lines;
    for (const EditedTable& table : kEditedTables)
        for (const NumberedRow& row : UncountedRowsOf(ini, table))
            lines.push_back(fmt::format("[{}] {} = {} (past {} = {})", table.section, row.key, row.text,
                                        table.countKey, CountRead(ini, table)));
    return lines;
}

void ProjectFileParams::WriteCadImportOptions(CIniFile& ini) const
{
    // Sets keys in place, and only these six; the other keys of [CADImporter] are left as the file
    // has them.
    ini.SetInt(kCadImporter, "InvertY", invertY);
    ini.SetInt(kCadImporter, "LinkContours", linkContours);
    ini.SetDouble(kCadImporter, "LinkTolerance", linkTolerance);
    ini.SetInt(kCadImporter, "EmbeddContours", embeddContours);
    ini.SetDouble(kCadImporter, "SlewScanWidth", slewScanWidth);
    ini.SetInt(kCadImporter, "OptimizeSlew", optimizeSlew);
}

void ProjectFileParams::WriteRasterOptions(CIniFile& ini) const
{
    // Sets keys in place in two sections; any other keys in them stay.
    ini.SetInt(kRubberStamp, "DefProfileON", defProfileOn);
    ini.SetInt(kRubberStamp, "IsON", rubberStampOn);
    ini.SetInt(kRubberStamp, "DefBaseWidth", defBaseWidth);
    ini.SetInt(kRubberStamp, "DefSplitPixel", defSplitPixel);
    ini.SetInt(kRubberStamp, "DefSplitPower", defSplitPower);
    ini.SetInt(kRasterParams, "SkipBlankLines", skipBlankLines);
    ini.SetInt(kRasterParams, "MaxBlankLines", maxBlankLines);
    ini.SetInt(kRasterParams, "DoBox", doBox);
    ini.SetInt(kRasterParams, "PICT_UL", pictUl);
    ini.SetInt(kRasterParams, "RS_Mode", rsMode);
}

bool ProjectFileParams::UpdateTableHeight(CIniFile& ini, double tableHeight)
{
    // Written as negated comparisons so that NaN returns false. With 48.0 stored, 48.0005 differs
    // by only 0.0005 and returns false; 49.0 is written and returns true.
    if (!(tableHeight > 0.01) || !(std::fabs(tableHeight - ini.GetDouble(kMachine, "YHigh", 0.0)) > 0.001))
        return false;
    ini.SetDouble(kMachine, "YHigh", tableHeight);
    return true;
}

bool ProjectFileParams::IsValidOptimizeSlew(int value)
{
    // Bit 8 is masked off before the range check: 13 gives 5 and is valid, 10 gives 2 and is
    // valid, 8 gives 0 and is invalid because 0 counts only on its own. Negative values fail on
    // the value >= 0 check.
    int ordering = value & ~8;
    return value == 0 || (value >= 0 && ordering >= 2 && ordering <= 5);
}
