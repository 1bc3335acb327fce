// The library's exports end to end: golden jobs, every failure with its result code and log entries in
// order, and the two converter libraries side by side in one program, each with its own log.

#include "CDrawingConversion.h"
#include "CErrorLog.h"
#include "DrawingConverter.h"
#include "DxfFixture.h"
#include "InjectingCadLibrary.h"
#include "PlotConverter.h"
#include "PlotTestSupport.h"
#include "StillFileReading.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Runs the converter's exported C calls and its CDrawingConversion class end to end on the sample
// drawings and on DXF text built in each test, checking each result code, the job file written or
// not written, and the exact order of the log entries. The fixture gives every test a private
// folder, sets the registry's G-code extension list, and points the process-wide log at
// session.log before each test, detaching it afterwards. Parameterised suites hold tables of
// golden jobs, input failures and library failures injected through InjectingCadLibrary. Other
// tests run the command-line tool through popen or RunCommand, fork a child under a file-size
// limit, or set the plot converter's own log beside this one to compare the two. kData is the
// folder of the checked-in sample drawings and golden jobs.
const std::string kData = DRAWING_TEST_DATA;

// Base for every test here; folder is declared before log, and members initialise in declaration
// order, so log can be built from the folder's path.
class DrawingConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value lists the output extensions written as G-code, "nc" and "tap"; the GCode
        // golden row and the command's job-kind message depend on it, so a failed write ends the
        // test before any conversion runs.
        ASSERT_EQ(platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc tap"),
                  platform::ERROR_SUCCESS);
        // SetDXFConvertLog takes no handle, so the path is process-wide state; every conversion in
        // the test logs here until TearDown passes null, and without the reset a later test's
        // entries could land in this file.
        SetDXFConvertLog(log.c_str());
    }
    void TearDown() override { SetDXFConvertLog(nullptr); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        // The looping tests reuse one name, such as empty.dxf, with new contents each round, and
        // the returned full path is what they pass to the converter.
        WriteText(folder / name, bytes);
        return folder / name;
    }
    // A project holding the text; "" gives one that sets nothing (an empty file is told in the log).
    std::string Project(const std::string& text)
    {
        // The comment line keeps the default project from being empty, so it adds no empty-file
        // entry that would upset the exact log comparisons.
        return Write("project.qva", text.empty() ? "# every key at its default\r\n" : text);
    }
    int Convert(const std::string& input, const std::string& output, const std::string& project)
    {
        // The c_str pointers stay valid for the call because the strings are the caller's
        // references.
        return ConvertDXF(input.c_str(), output.c_str(), project.c_str());
    }
    // The three closing entries of a failed conversion.
    std::vector<std::string> Paths(const std::string& input, const std::string& output, const std::string& project)
    {
        // There is no space after each colon; the entries must match the converter's text exactly,
        // since tests compare whole vectors.
        return {"Input file:" + input, "Output file:" + output, "Project file:" + project};
    }

    // What converting sample.dxf logs of its one text, which is not cut.
    static std::vector<std::string> SampleSkips()
    {
        // The order is fixed: the skipped text, then the count by kind, then the anomaly line
        // naming the input; tests append their further entries after these three.
        return {"A text entity skipped.", "Entities skipped: TEXT 1",
                "Anomalies detected while parsing the file:" + kData + "/sample.dxf"};
    }

    PlotTestFolder folder;  // also the private home of the registry
    // Built from folder, so it must stay declared after it.
    std::string log = folder / "session.log";
};

// How many point lines ("x y AC") of the plain job the mirrored one holds at y' = table - y, checked each.
int MirroredPoints(const std::string& plainJob, const std::string& mirroredJob, double table)
{
    int points = 0;
    // Each pair holds the words of one line from each job; only three-word lines ending in AC
    // count as point lines, so headers and pen lines are passed over.
    for (const auto& [plain, mirrored] : WordsSideBySide(plainJob, mirroredJob)) {
        if (plain.size() != 3 || plain[2] != "AC")
            continue;
        EXPECT_EQ(mirrored.size(), 3u);
        if (mirrored.size() == 3) {
            // Example: with a table of 500, a plain y of 120 must read 380 in the mirrored job; x
            // in word 0 is not compared, and the tolerance covers the jobs' five-decimal rounding.
            EXPECT_NEAR(Number(mirrored[1]), table - Number(plain[1]), 1e-5) << plain[1] << " | " << mirrored[1];
        }
        // Counted even when the mirrored line is malformed, so the returned count depends on the
        // plain job alone.
        ++points;
    }
    return points;
}

// One golden row: the instance name, the project text, the output name whose extension picks the
// dialect, and the golden file under kData.
struct GoldenCase {
    const char* name;
    const char* project;
    const char* outputName;
    const char* golden;
};

class GoldenJobTest : public DrawingConverterTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenJobTest, JobMatchesGoldenFile)
{
    const GoldenCase& c = GetParam();
    // The .nc extension is in the list SetUp writes, so the GCode row writes G-code and the other
    // rows the native job.
    std::string output = folder / c.outputName;
    // Its one text is not cut: the job is written, with the text named.
    EXPECT_EQ(Convert(kData + "/sample.dxf", output, Project(c.project)), 8) << ReadText(log);
    // A byte-for-byte comparison, carriage returns included.
    EXPECT_EQ(ReadText(output), ReadText(kData + "/" + c.golden));
    // Only the sample's three entries: neither Layers2 nor InvertY with a YHigh adds an entry of
    // its own.
    EXPECT_EQ(LogMessages(log), SampleSkips());
}

// The inverted row sets YHigh to 500, the same table height the next test checks the golden files
// against; the lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Jobs, GoldenJobTest,
    ::testing::Values(GoldenCase{"Native", "[DXF]\nLayers2=Engrave\n", "job.tr", "sample.tr"},
                      GoldenCase{"GCode", "[DXF]\nLayers2=Engrave\n", "job.nc", "sample.nc"},
                      GoldenCase{"InvertedY",
                                 "[DXF]\nLayers2=Engrave\n[CADImporter]\nInvertY=1\n[Machine_Settings]\nYHigh=500\n",
                                 "job.tr", "sample-inverted.tr"}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares the golden files with each other rather than running the converter, so a golden file
// that mirrors wrongly is caught; more than five point lines shows the pairing matched real
// points.
TEST_F(DrawingConverterTest, InvertedYMirrorsEveryPointAboutTheTable)
{
    // The golden files themselves: every point line of the mirrored job is y' = 500 - y of the plain one.
    EXPECT_GT(MirroredPoints(ReadText(kData + "/sample.tr"), ReadText(kData + "/sample-inverted.tr"), 500), 5);
}

// The job host's table height mirrors the drawing in place of the project's YHigh, and the host hears what the
// job lacks of the drawing.
TEST_F(DrawingConverterTest, TheHostsTableHeightMirrorsTheJobAndTheHostHearsWhatWasSkipped)
{
    const std::string output = folder / "job.tr";
    const std::string project =
        Project("[DXF]\nLayers2=Engrave\n[CADImporter]\nInvertY=1\n[Machine_Settings]\nYHigh=500\n");
    // Seeded with text so the test proves the call overwrites the buffer, and clears it to an
    // empty string when nothing is lost.
    char lost[128] = "stale";
    // A table height of 0.0 leaves the project's YHigh of 500 in force, so the job equals the
    // inverted golden file; sizeof lost gives the capacity the call writes within.
    EXPECT_EQ(ConvertDXFOnTable((kData + "/sample.dxf").c_str(), output.c_str(), project.c_str(), 0.0, lost,
                                sizeof lost), 8);
    EXPECT_EQ(ReadText(output), ReadText(kData + "/sample-inverted.tr"));
    EXPECT_STREQ(lost, "Entities skipped: TEXT 1");

    // A height of 800 replaces YHigh: each point of the plain job appears at 800 - y, so a y of
    // 120 becomes 680.
    EXPECT_EQ(ConvertDXFOnTable((kData + "/sample.dxf").c_str(), output.c_str(), project.c_str(), 800.0, lost,
                                sizeof lost), 8);
    EXPECT_GT(MirroredPoints(ReadText(kData + "/sample.tr"), ReadText(output), 800), 5);

    // A drawing that loses nothing leaves the text empty.
    const std::string whole = Write("line.dxf", EntitiesDxf(LineEntity(0, 0, 10, 10)));
    // The result is 0 here, against 8 for the sample, since a single line has nothing to skip.
    EXPECT_EQ(ConvertDXFOnTable(whole.c_str(), output.c_str(), project.c_str(), 800.0, lost, sizeof lost), 0);
    EXPECT_STREQ(lost, "");
}

TEST_F(DrawingConverterTest, InvertYWithoutTableIsLoggedAndTheJobStaysPlain)
{
    std::string output = folder / "job.tr";
    // InvertY without a YHigh still writes a plain job with result 8; the warning entry follows
    // the three sample entries.
    EXPECT_EQ(Convert(kData + "/sample.dxf", output, Project("[DXF]\nLayers2=Engrave\n[CADImporter]\nInvertY=1\n")), 8);
    EXPECT_EQ(ReadText(output), ReadText(kData + "/sample.tr"));
    std::vector<std::string> expected = SampleSkips();
    expected.push_back("Table size is not set in the Project file.Y axis invertion skipped.");
    EXPECT_EQ(LogMessages(log), expected);
}

// A drawing in which nothing is drawn holds no job: it is refused, as an empty plot is, and no job is written.
TEST_F(DrawingConverterTest, DrawingWithNothingToDrawIsRefused)
{
    // A layer table whose one layer, Notes, has a negative colour, which marks it as off as the
    // layers test further down shows.
    const std::string offLayer = G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") + G(2, "LAYER") + G(0, "LAYER") +
                                 G(2, "Notes") + G(70, "0") + G(62, "-7") + G(0, "ENDTAB") + G(0, "ENDSEC");
    const struct {
        const char* name;
        std::string drawing;
    } cases[] = {
        {"texts and blocks", EntitiesDxf(G(0, "TEXT") + G(0, "INSERT") + G(2, "B1"))},
        {"splines", EntitiesDxf(G(0, "SPLINE") + G(8, "0") + G(70, "8") + G(71, "3"))},
        {"layers that are off", offLayer + EntitiesDxf(LineEntity(0, 0, 10, 0, "Notes") + LineEntity(0, 5, 10, 5, "NOTES"))},
    };
    const std::string output = folder / "job.tr";
    // Each case must be refused on its own terms: none of the three drawings yields a drawable
    // entity.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed each round so the search below sees only this case's entries.
        std::filesystem::remove(log);
        const std::string input = Write("empty.dxf", c.drawing);
        // Result 2, the same code a missing input gives.
        EXPECT_EQ(Convert(input, output, Project("")), 2);
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_NE(ReadText(log).find("The file holds nothing to draw."), std::string::npos) << ReadText(log);
    }
}

TEST_F(DrawingConverterTest, StampedEntriesCarryTheLibraryNameAndVersion)
{
    // A missing input is a quick way to make the converter write a stamped entry; the result
    // itself is not checked here.
    Convert(folder / "missing.dxf", folder / "job.tr", Project(""));
    // The bracket closes the stamp's leading field and the carriage return ends its line, so the
    // name and version must make up the rest of that line.
    EXPECT_NE(ReadText(log).find("] DrawingConverter.dll 1.0.0.1\r"), std::string::npos) << ReadText(log);
}

TEST_F(DrawingConverterTest, NullArgumentGivesSixAndLogsNothing)
{
    std::string input = kData + "/sample.dxf";
    std::string output = folder / "job.tr";
    std::string project = Project("");
    // Each null argument is refused with 6 on its own.
    EXPECT_EQ(ConvertDXF(nullptr, output.c_str(), project.c_str()), 6);
    EXPECT_EQ(ConvertDXF(input.c_str(), nullptr, project.c_str()), 6);
    EXPECT_EQ(ConvertDXF(input.c_str(), output.c_str(), nullptr), 6);
    // The log file was never created, so not even a stamp was written.
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_FALSE(std::filesystem::exists(output));
}

struct FailureCase {
    const char* name;
    std::string inputName;  // in the test folder; "" for a path of four characters
    std::string bytes;      // written unless the input is to be missing
    // False for the missing input and for the four-character path, which have no file behind them.
    bool write;
    int result;
    // Entries are compared in order, exactly, before the path lines the test appends.
    std::vector<std::string> entries;  // before the three paths; INPUT stands for the input path
};

class ConvertFailureTest : public DrawingConverterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConvertFailureTest, GivesItsResultAndEntriesAndNoJob)
{
    const FailureCase& c = GetParam();
    // A bare relative name of four characters; its row expects only the initialise and translate
    // failures, with no open failure.
    std::string input = c.inputName.empty() ? "a.dx" : folder / c.inputName;
    // Write uses inputName, so every row that writes must name a file.
    if (c.write)
        Write(c.inputName, c.bytes);
    std::string output = folder / "job.tr";
    std::string project = Project("");
    EXPECT_EQ(Convert(input, output, project), c.result);
    std::vector<std::string> expected;
    for (const std::string& entry : c.entries) {
        std::string line = entry;
        // Only the first INPUT in an entry is replaced, which covers every row, as each names the
        // input at most once.
        if (auto at = line.find("INPUT"); at != std::string::npos)
            line.replace(at, 5, input);
        expected.push_back(line);
    }
    // The three path entries close every failed conversion's log in this table.
    for (const std::string& line : Paths(input, output, project))
        expected.push_back(line);
    EXPECT_EQ(LogMessages(log), expected);
    // No row leaves a job behind, whichever step failed.
    EXPECT_FALSE(std::filesystem::exists(output));
}

const std::string kEntities = EntitiesDxf(LineEntity(0, 0, 1, 1));

// Results by row: 6 for the short path and the wrong extension, 2 for a missing input and for
// drawings with nothing in model space, 5 for a drawing the library cannot read. The two
// model-space rows fail during translation rather than initialisation, as their second entry
// shows; group 67 set to 1 puts the line in paper space.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConvertFailureTest,
    ::testing::Values(
        FailureCase{"PathOfFourCharacters", "", "", false, 6,
                    {"Failed to initialize the DrawingConverter.", "Failed to translate DXF file."}},
        FailureCase{"InputMissing", "none.dxf", "", false, 2,
                    {"Could not open the input file INPUT.", "Failed to initialize the DrawingConverter.",
                     "Failed to translate DXF file."}},
        FailureCase{"WrongExtension", "part.txt", kEntities, true, 6,
                    {"The translator can convert only .DWG and .DXF files.",
                     "Failed to initialize the DrawingConverter.", "Failed to translate DXF file."}},
        FailureCase{"Dwg", "part.DWG", "AC1015 and the rest of a DWG", true, 5,
                    {"The drawing INPUT is a DWG drawing. DWG drawings cannot be read; save the drawing as DXF and "
                     "convert that.This error was returned by the CADLite library.",
                     "Failed to initialize the DrawingConverter.", "Failed to translate DXF file."}},
        FailureCase{"CutShort", "part.dxf", kEntities.substr(0, kEntities.size() - 8), true, 5,
                    {"The drawing INPUT cannot be read. The drawing ends early: no EOF after line 17.This error was "
                     "returned by the CADLite library.",
                     "Failed to initialize the DrawingConverter.", "Failed to translate DXF file."}},
        FailureCase{"TextForACoordinate", "part.dxf", EntitiesDxf(G(0, "LINE") + G(10, "1O.5")), true, 5,
                    {"The drawing INPUT cannot be read. The drawing holds \"1O.5\" where the number of group 10 "
                     "stands, at line 8.This error was returned by the CADLite library.",
                     "Failed to initialize the DrawingConverter.", "Failed to translate DXF file."}},
        FailureCase{"EmptyModelSpace", "part.dxf", EntitiesDxf(""), true, 2,
                    {"There are no entities in Modelspace.The model space holds no entities.This error was returned "
                     "by the CADLite library.",
                     "Failed to translate the DXF File.", "Failed to translate DXF file."}},
        FailureCase{"OnlyPaperSpace", "part.dxf", EntitiesDxf(LineEntity(0, 0, 1, 1) + G(67, "1")), true, 2,
                    {"There are no entities in Modelspace.The model space holds no entities.This error was returned "
                     "by the CADLite library.",
                     "Failed to translate the DXF File.", "Failed to translate DXF file."}}),
    [](const auto& info) { return std::string(info.param.name); });

// call names the library function to fail, and failure how it fails; entries come before the three
// path lines.
struct InjectedCase {
    const char* name;
    const char* call;
    InjectingCadLibrary::Failure failure;
    int result;
    std::vector<std::string> entries;
};

class InjectedLibraryFailureTest : public DrawingConverterTest, public ::testing::WithParamInterface<InjectedCase> {};

TEST_P(InjectedLibraryFailureTest, GivesItsResultAndEntries)
{
    const InjectedCase& c = GetParam();
    std::string input = Write("part.dxf", EntitiesDxf(LineEntity(0, 0, 1, 1) + LineEntity(1, 1, 2, 2)));
    std::string output = folder / "job.tr";
    std::string project = Project("");
    // Built directly so the test can hand the conversion its own library; the log path is set on
    // this CErrorLog rather than through SetDXFConvertLog.
    CErrorLog errorLog;
    errorLog.SetPath(log);
    InjectingCadLibrary library(c.call, c.failure);
    CDrawingConversion conversion(errorLog, library);
    // The converter is handed the injecting library in place of its own drawing library.
    EXPECT_EQ(conversion.Convert(input.c_str(), output.c_str(), project.c_str()), c.result);
    std::vector<std::string> expected = c.entries;
    for (const std::string& line : Paths(input, output, project))
        expected.push_back(line);
    // The printed log text shows the whole sequence when the comparison fails.
    EXPECT_EQ(LogMessages(log), expected) << ReadText(log);
    EXPECT_FALSE(std::filesystem::exists(output));
}

using F = InjectingCadLibrary::Failure;
// The closing pair for failures inside translation; a failure while opening closes with the
// initialise entry instead, as the last row shows.
const std::vector<std::string> kAfterTranslate{"Failed to translate the DXF File.", "Failed to translate DXF file."};

// Prepends one entry to a list; nested calls build longer lists, so With(a, With(b, rest)) gives
// a, b, then rest.
std::vector<std::string> With(std::string first, const std::vector<std::string>& rest)
{
    std::vector<std::string> lines{std::move(first)};
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

// Only an unreadable first entity gives 2, like an empty model space; the other rows give 5. A
// thrown failure logs three entries before the closing pair, a source location, ErrorCode 5 and
// the unknown exception text, and the location differs with where the throw was caught.
INSTANTIATE_TEST_SUITE_P(
    Rows, InjectedLibraryFailureTest,
    ::testing::Values(
        InjectedCase{"NoModelSpace", "BlockTableFindHandle", F::Returns, 5,
                     With("Could not find the ModelSpace HandleInjected failure.This error was returned by the CADLite "
                          "library.",
                          kAfterTranslate)},
        InjectedCase{"NoEntityCount", "EntityCount", F::Returns, 5,
                     With("Could not find the ModelSpace entity count.Injected failure.This error was returned by the "
                          "CADLite library.",
                          kAfterTranslate)},
        InjectedCase{"FirstEntityUnreadable", "GetEntity", F::Returns, 2,
                     With("There are no entities in Modelspace.Injected failure.This error was returned by the CADLite "
                          "library.",
                          kAfterTranslate)},
        InjectedCase{"MemoryRunsOutWhileReading", "GetNextEntity", F::OutOfMemory, 5,
                     With("Not enough memory.Injected failure.This error was returned by the CADLite library.",
                          kAfterTranslate)},
        InjectedCase{"UnknownFailureWhileReading", "GetNextEntity", F::Throws, 5,
                     With("AutoCADFile Line:962", With("ErrorCode: 5", With("Unknown exception occured.",
                                                                            kAfterTranslate)))},
        InjectedCase{"UnknownFailureWhileOpening", "StartFileReading", F::Throws, 5,
                     With("AutoCADFile Line:119",
                          With("ErrorCode: 5", With("Unknown exception occured.",
                                                    {"Failed to initialize the DrawingConverter.",
                                                     "Failed to translate DXF file."})))}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawing library, which reads a drawing by its name, while another program writes the drawing over in place:
// the first `readings` readings find the first half of the new version over the old and the writer ends after
// them, as when the library's reading falls in the middle of the writer's.
class RewrittenWhileReadLibrary : public InjectingCadLibrary {
public:
    // The empty call name leaves the base to read the file as given; the tests using this class
    // expect either success or the change failure.
    RewrittenWhileReadLibrary(int readings, std::vector<std::string> versions)
        : InjectingCadLibrary("", Failure::Returns), m_readings(readings), m_versions(std::move(versions))
    {
    }
    std::int32_t StartFileReading(const char* path, std::int32_t flags) override
    {
        // Past the set number of readings the writer is done, and the file is read as it stands,
        // holding the whole version last written.
        if (m_reading >= m_readings)
            return InjectingCadLibrary::StartFileReading(path, flags);
        // Pre-increment, so the first rewrite picks versions[1 % 2], the second drawing, then
        // versions[0], alternating; with one reading only the second version is ever written.
        const std::string& now = m_versions[static_cast<std::size_t>(++m_reading) % m_versions.size()];
        // The first half goes in before the base opens the file and the second half after, so the
        // open sees the new head over the old tail; the versions are the same length, so the file
        // keeps its size.
        WriteInPlace(path, now.substr(0, now.size() / 2), 0);
        const std::int32_t handle = InjectingCadLibrary::StartFileReading(path, flags);
        WriteInPlace(path, now.substr(now.size() / 2), now.size() / 2);
        return handle;
    }
    // Counts only the rewritten readings, which stop at m_readings.
    int Readings() const { return m_reading; }

private:
    static void WriteInPlace(const char* path, const std::string& bytes, std::size_t at)
    {
        // Opening for input and output together neither truncates nor creates the file; seekp then
        // moves to the byte offset before the write.
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(at));
        file << bytes;
    }

    int m_readings;
    std::vector<std::string> m_versions;
    // Raised before each rewrite, so it is also the number of rewrites done so far.
    int m_reading = 0;
};

// Two versions of a drawing alike in length and groups, with other coordinates, as one re-posted after an edit.
std::string DrawingVersion(int at)
{
    // With at 1 the first line runs from (1,0) to (2,1), with at 2 from (2,0) to (3,1); every
    // coordinate keeps its count of digits, which keeps the two versions the same length for the
    // half-and-half rewrite.
    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += LineEntity(at, i, at + 1, i + 1);
    return EntitiesDxf(lines);
}

TEST_F(DrawingConverterTest, ADrawingWrittenOverWhileItIsReadGivesTheJobOfTheWholeNewDrawing)
{
    const std::string project = Project("");
    const std::string wanted = folder / "wanted.tr";
    // The job of the second version converted on its own is the expected result.
    ASSERT_EQ(Convert(Write("alone.dxf", DrawingVersion(2)), wanted, project), 0) << ReadText(log);
    const std::string input = Write("part.dxf", DrawingVersion(1));
    const std::string output = folder / "job.tr";
    CErrorLog errorLog;
    errorLog.SetPath(log);
    // Only the first reading is rewritten; the converter must read again to find the second
    // version whole.
    RewrittenWhileReadLibrary library(1, {DrawingVersion(1), DrawingVersion(2)});
    EXPECT_EQ(CDrawingConversion(errorLog, library).Convert(input.c_str(), output.c_str(), project.c_str()), 0)
        << ReadText(log);
    // Stays 1 however often the converter reads, since later readings pass straight to the base.
    EXPECT_EQ(library.Readings(), 1);
    // EXPECT_TRUE on the equality keeps a failure message short instead of printing both jobs.
    EXPECT_TRUE(ReadText(output) == ReadText(wanted)) << "the job is not the job of the drawing as it stands";
}

TEST_F(DrawingConverterTest, ADrawingWrittenOverAtEveryReadingGivesTwoAndNamesTheChange)
{
    const std::string input = Write("part.dxf", DrawingVersion(1));
    const std::string output = folder / "job.tr";
    const std::string project = Project("");
    CErrorLog errorLog;
    errorLog.SetPath(log);
    // Every reading up to kMostReadings is rewritten, so no reading the converter makes finds the
    // file settled.
    RewrittenWhileReadLibrary library(StillFileReading::kMostReadings, {DrawingVersion(1), DrawingVersion(2)});
    // Result 2 and no job when the file never holds still.
    EXPECT_EQ(CDrawingConversion(errorLog, library).Convert(input.c_str(), output.c_str(), project.c_str()), 2);
    std::vector<std::string> expected{StillFileReading::ChangingText(input),
                                      "Failed to initialize the DrawingConverter.", "Failed to translate DXF file."};
    for (const std::string& line : Paths(input, output, project))
        expected.push_back(line);
    std::vector<std::string> messages = LogMessages(log);
    // Only the last entries are compared, since the earlier ones from torn readings vary; min
    // keeps the erase in range if the log holds fewer entries than expected.
    messages.erase(messages.begin(), messages.end() - std::min(messages.size(), expected.size()));
    EXPECT_EQ(messages, expected) << ReadText(log);
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(DrawingConverterTest, FailureAfterReadingIsAnUnknownExceptionOfTheConverter)
{
    std::string input = Write("part.dxf", EntitiesDxf(LineEntity(0, 0, 1, 1)));
    std::string output = folder / "job.tr";
    CErrorLog errorLog;
    errorLog.SetPath(log);
    // No library is passed, so the conversion reads with its own drawing library.
    CDrawingConversion conversion(errorLog);
    // The probe is called at each step and throws once the Converting step begins, after reading
    // is done.
    conversion.SetStepProbe([](CContourConversion::Step step) {
        if (step == CContourConversion::Step::Converting)
            throw std::logic_error("injected");
    });
    EXPECT_EQ(conversion.Convert(input.c_str(), output.c_str(), Project("").c_str()), 5);
    // Logged as an unknown exception with a source location and code 5, and no path entries
    // follow, unlike the table failures.
    EXPECT_EQ(LogMessages(log), (std::vector<std::string>{"TranslateDXFDWG Line:280", "ErrorCode: 5",
                                                          "Unknown exception occured."}));
}

TEST_F(DrawingConverterTest, OutputUnderARegularFileGivesThree)
{
    // A regular file named file, so a path through it fails to open with ENOTDIR.
    Write("file", "x");
    std::string output = folder / "file/job.tr";
    std::string project = Project("");
    // Result 3, logged after the sample's skip entries and before the path lines.
    EXPECT_EQ(Convert(kData + "/sample.dxf", output, project), 3);
    std::vector<std::string> expected = SampleSkips();
    expected.push_back("Failed to open the output file for writing: Not a directory.");
    for (const std::string& line : Paths(kData + "/sample.dxf", output, project))
        expected.push_back(line);
    EXPECT_EQ(LogMessages(log), expected);
}

// The command prints the result; on stderr it names what the job left out of the drawing, by kind with counts.
TEST_F(DrawingConverterTest, CommandPrintsTheResultCodeAndNamesWhatItSkipped)
{
    // Three INSERT entities between two lines; the expected stderr counts them as INSERT 3.
    const std::string plate = Write("plate.dxf", EntitiesDxf(LineEntity(0, 0, 80, 0) + G(0, "INSERT") + G(2, "HOLE") +
                                                             G(0, "INSERT") + G(2, "HOLE") + LineEntity(80, 0, 80, 40) +
                                                             G(0, "INSERT") + G(2, "HOLE")));
    const std::string lines = Write("lines.dxf", EntitiesDxf(LineEntity(0, 0, 80, 0) + LineEntity(80, 0, 80, 40)));
    const struct {
        std::string input;
        const char* result;
        const char* named;  // on stderr, or null where nothing is left out
    } cases[] = {
        {kData + "/sample.dxf", "8\n", "Entities skipped: TEXT 1\n"},
        {plate, "8\n", "Entities skipped: INSERT 3\n"},
        {lines, "0\n", nullptr},
    };
    // Layers2 matches the golden row, so the sample's job equals the native golden file.
    const std::string project = Project("[DXF]\nLayers2=Engrave\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string errors = folder / "stderr.txt";
        // Each path is single-quoted for the shell; stderr goes to a file while stdout, the
        // result, comes back through the pipe.
        std::string command = std::string(DXFCONVERT_COMMAND) + " '" + c.input + "' '" + folder / "job.tr" + "' '" +
                              project + "' 2>'" + errors + "'";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        // Sixteen bytes hold a result line such as 8 with its newline.
        char line[16] = {};
        ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
        // The command exits with 0 whenever a job is written, so a result of 8 still gives status
        // 0.
        EXPECT_EQ(::pclose(pipe), 0) << "a job was written";
        EXPECT_STREQ(line, c.result);
        const std::string text = ReadText(errors);
        if (c.named) {
            EXPECT_NE(text.find(c.named), std::string::npos) << text;
        } else {
            // With nothing left out, stderr must not mention skipping at all.
            EXPECT_EQ(text.find("skipped"), std::string::npos) << text;
        }
        if (c.input == kData + "/sample.dxf") {
            EXPECT_EQ(ReadText(folder / "job.tr"), ReadText(kData + "/sample.tr"));
        }
    }
}

TEST_F(DrawingConverterTest, BothConverterLibrariesKeepTheirOwnLogs)
{
    // As in the job host, which binds both: each library's stamped entries carry its own name in its own log.
    std::string plotLog = folder / "plot.log";
    // The plot library keeps its own log setting, reset to null at the end so later tests do not
    // write to this file.
    SetHPGLConvertLog(plotLog.c_str());
    std::string project = Project("");
    // Both inputs are missing, so each library gives 2 and logs its stamp and its own paths.
    EXPECT_EQ(Convert(folder / "missing.dxf", folder / "a.tr", project), 2);
    EXPECT_EQ(ConvertHPGL((folder / "missing.plt").c_str(), (folder / "b.tr").c_str(), project.c_str()), 2);
    SetHPGLConvertLog(nullptr);
    std::string drawingText = ReadText(log);
    std::string plotText = ReadText(plotLog);
    EXPECT_NE(drawingText.find("] DrawingConverter.dll 1.0.0.1\r"), std::string::npos) << drawingText;
    // Neither log may carry the other library's name or input path.
    EXPECT_EQ(drawingText.find("PlotConverter.dll"), std::string::npos) << drawingText;
    EXPECT_EQ(drawingText.find("missing.plt"), std::string::npos) << drawingText;
    EXPECT_NE(plotText.find("] PlotConverter.dll 1.0.0.1\r"), std::string::npos) << plotText;
    EXPECT_EQ(plotText.find("DrawingConverter.dll"), std::string::npos) << plotText;
    EXPECT_EQ(plotText.find("missing.dxf"), std::string::npos) << plotText;
}

// A CAD user switches a layer off or freezes it to keep it out of the part: its entities are not cut, and the log
// says so once a layer. Layer names differ in more than letter case: "NOTES" is the layer "Notes".
TEST_F(DrawingConverterTest, LayersOffOrFrozenAreNotConverted)
{
    // Group 70 carries the layer flags and group 62 the colour; here flag 1 marks Old as frozen
    // and a negative colour marks Notes as off, as the expected log shows.
    auto layer = [](const char* name, int colour, int flags) {
        return G(0, "LAYER") + G(2, name) + G(70, std::to_string(flags)) + G(62, std::to_string(colour));
    };
    const std::string tables = G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") + G(2, "LAYER") +
                               layer("Cut", 7, 0) + layer("Notes", -7, 0) + layer("Old", 3, 1) + G(0, "ENDTAB") +
                               G(0, "ENDSEC");
    // One line each on Cut, Notes, NOTES and old; only the Cut line reaches the job, and Notes and
    // Old are each logged once though NOTES and old use other letter cases.
    const std::string input = Write("layers.dxf", tables + EntitiesDxf(LineEntity(0, 0, 10, 0, "Cut") +
                                                                       LineEntity(0, 5, 10, 5, "Notes") +
                                                                       LineEntity(0, 6, 10, 6, "NOTES") +
                                                                       LineEntity(0, 9, 10, 9, "old")));
    const std::string output = folder / "job.tr";
    // Result 0, not 8: lines left out by their layer are logged but not counted as skipped
    // entities.
    EXPECT_EQ(Convert(input, output, Project("")), 0) << ReadText(log);
    // The whole native job for one line: the opening lines and tool change, the start point, pen
    // down, the end point, pen up and end_plot.
    EXPECT_EQ(ReadText(output), "start_plot CYCLE_START\r\n16 lang\r\n1 tool_change\r\n0.00000 0.00000 AC\r\n1 PD\r\n"
                                "10.00000 0.00000 AC\r\n1 PU\r\nend_plot\r\n");
    EXPECT_EQ(LogMessages(log), (std::vector<std::string>{"The entities of layer Notes are skipped: the layer is off.",
                                                          "The entities of layer Old are skipped: the layer is frozen."}));
}

// A coordinate no controller holds fails the conversion with a message; no job carries it.
TEST_F(DrawingConverterTest, CoordinatesBeyondTheJobRangeFailTheConversion)
{
    const std::string output = folder / "job.tr";
    // A huge and a negative coordinate; -2e6 shows the bound applies to size either side of zero,
    // not only to large positives.
    for (double far : {1e300, -2e6}) {
        const std::string input = Write("far.dxf", EntitiesDxf(LineEntity(0, 0, far, 1)));
        // Removed each round so the exists check below tests this conversion alone.
        std::filesystem::remove(output);
        EXPECT_EQ(Convert(input, output, Project("")), 2) << far;
        EXPECT_FALSE(std::filesystem::exists(output)) << far;
        EXPECT_NE(ReadText(log).find("A coordinate lies beyond what a job can carry (at most 1000000)"), std::string::npos);
    }
    // Exactly 1e6 converts with 0, so the bound itself is allowed.
    const std::string input = Write("near.dxf", EntitiesDxf(LineEntity(0, 0, 1e6, 1)));
    EXPECT_EQ(Convert(input, output, Project("")), 0);
}

// A refused drawing's reason is printed beside the result, on stderr.
TEST_F(DrawingConverterTest, CommandPrintsTheReasonBesideTheResult)
{
    // A drawing of only a block reference has nothing to draw; the fourth command argument names
    // the log.
    const std::string input = Write("blocks.dxf", EntitiesDxf(G(0, "INSERT") + G(2, "B1")));
    const CommandOutput said = RunCommand(std::string(DXFCONVERT_COMMAND) + " '" + input + "' '" + folder / "job.tr" +
                                          "' '" + Project("") + "' '" + log + "' 2>&1");
    EXPECT_NE(said.status, 0);
    EXPECT_EQ(said.text.substr(0, 2), "2\n") << said.text;
    EXPECT_NE(said.text.find("The file holds nothing to draw."), std::string::npos) << said.text;
}

// A log that cannot be written (its disk full, its folder gone) does not silence the reason: the entries go to
// stderr beside the result, the job's own failure among them.
TEST_F(DrawingConverterTest, CommandTellsTheReasonWhenItsLogCannotBeWritten)
{
    // A regular file named plain, so both the output and the log beneath it fail with ENOTDIR.
    WriteText(folder / "plain", "x");
    const CommandOutput said = RunCommand(std::string(DXFCONVERT_COMMAND) + " '" + kData + "/sample.dxf" + "' '" + folder / "plain/job.tr" + "' '" +
                                          Project("") + "' '" + folder / "plain/log.txt" + "' 2>&1 >/dev/null");
    EXPECT_NE(said.status, 0);
    const auto told = said.text.find("The log " + folder / "plain/log.txt" + " cannot be written (Not a directory):");
    EXPECT_NE(told, std::string::npos) << said.text;
    // Searched from where the log failure was told, so the job's own failure must come after it.
    EXPECT_NE(said.text.find("Failed to open the output file for writing: Not a directory.", told), std::string::npos)
        << said.text;
}

// A full disk under the job folder, a file-size limit standing in for it: every job either converter writes, by
// every step of the pipeline (streamed as read, or held for linking, nesting or ordering), in either dialect, and
// wherever in the job the disk fills (the first buffer, a later one, the last flush), fails with 3 and the
// system's cause, and leaves the old job whole with no temporary file beside it.
TEST_F(DrawingConverterTest, AFullDiskNamesItsCauseForEveryJobWrite)
{
    std::string plot = "IN;";
    std::string drawing;
    // 1100 strokes and lines, enough for a job well past the 64 KiB limits below.
    for (int k = 0; k < 1100; ++k) {
        // Pens, strokes and circles of several lengths, so that the write that meets the full disk is now a tool
        // change, now a point, an arc or the footer.
        plot += fmt::format("SP{};PU{},0;PD{},{},{},0;", 1 + k % 3, k * 41, k * 41 + 20, 30 + k % 7, k * 41 + 35);
        // A circle every fifth stroke in the plot.
        if (k % 5 == 0)
            plot += fmt::format("CI{};", 5 + k % 4);
        // Every fourth line is followed by a circle of radius 1.5, mixing lines and arcs in the
        // drawing.
        drawing += LineEntity(k * 4.0, 0, k * 4.0 + 2, 3 + k % 7) +
                   (k % 4 == 0 ? G(0, "CIRCLE") + G(8, "0") + G(10, k * 4.0) + G(20, 20.0) + G(40, 1.5) : "");
    }
    const std::string plotInput = Write("strokes.plt", plot);
    const std::string drawingInput = Write("lines.dxf", EntitiesDxf(drawing));
    std::string plotLog = folder / "plot.log";
    SetHPGLConvertLog(plotLog.c_str());
    const struct {
        const char* name;
        std::string input;
        // A reference to the fixture's log or to plotLog, both of which outlive the table.
        const std::string& log;
        std::function<int(const char*, const char*, const char*)> convert;
    } converters[] = {{"plot", plotInput, plotLog, ConvertHPGL}, {"drawing", drawingInput, log, ConvertDXF}};
    // The empty text gives the default project; each other entry turns on one of the holding
    // steps.
    const char* const projects[] = {"", "[CADImporter]\nLinkContours=1\n", "[CADImporter]\nEmbeddContours=1\n",
                                    "[CADImporter]\nOptimizeSlew=1\n"};
    for (const auto& converter : converters) {
        for (const char* projectText : projects) {
            for (const char* outputName : {"job.tr", "job.nc"}) {
                SCOPED_TRACE(fmt::format("{} {} {}", converter.name, outputName, projectText));
                const std::string project = Project(projectText);
                const std::string output = folder / outputName;
                std::filesystem::remove(output);
                // A first run without a limit measures the job so the limits can be placed by its
                // size.
                ASSERT_EQ(converter.convert(converter.input.c_str(), output.c_str(), project.c_str()), 0);
                const off_t size = static_cast<off_t>(std::filesystem::file_size(output));
                // Over 64 KiB plus 8 KiB, so every limit below falls in a different place in the
                // job.
                ASSERT_GT(size, 65536 + 8192);
                // For a 100000-byte job the limits are 4096, 65536, 65537, 95904 and 99999, the
                // last one byte short of the whole job.
                for (const off_t limit : {off_t{4096}, off_t{65536}, off_t{65537}, size - 4096, size - 1}) {
                    SCOPED_TRACE(limit);
                    // Seeded so the test can see the old job survive the failed write.
                    WriteText(output, "old job\r\n");
                    std::filesystem::remove(converter.log);
                    // fork keeps the limit and the ignored signal in the child, away from the
                    // parent's own writes.
                    const pid_t child = ::fork();
                    ASSERT_GE(child, 0);
                    if (child == 0) {
                        // Ignoring SIGXFSZ turns a write past the limit into an EFBIG error
                        // instead of killing the child, so the converter sees the failure and the
                        // child can exit with its result.
                        std::signal(SIGXFSZ, SIG_IGN);
                        // Soft and hard limits alike; _exit then hands back the result without
                        // flushing the stdio buffers copied from the parent.
                        const rlimit fileSize{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
                        ::setrlimit(RLIMIT_FSIZE, &fileSize);
                        ::_exit(converter.convert(converter.input.c_str(), output.c_str(), project.c_str()));
                    }
                    int status = 0;
                    ASSERT_EQ(::waitpid(child, &status, 0), child);
                    // A child killed by a signal fails here instead of being read as a status.
                    ASSERT_TRUE(WIFEXITED(status));
                    EXPECT_EQ(WEXITSTATUS(status), 3);
                    // The old contents remain, so the failed write never changed the output file.
                    EXPECT_EQ(ReadText(output), "old job\r\n");
                    std::vector<std::string> failures;
                    // Other entries may be logged; only those starting with Failed to are kept,
                    // and exactly one, with EFBIG's text, must appear.
                    for (const std::string& line : LogMessages(converter.log))
                        if (line.starts_with("Failed to"))
                            failures.push_back(line);
                    EXPECT_EQ(failures, std::vector<std::string>{"Failed to write the output file: File too large."});
                    // A file starting with a dot and the output's name would be a leftover
                    // temporary; none may remain.
                    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
                        EXPECT_FALSE(entry.path().filename().string().starts_with("." + std::string(outputName)))
                            << "a temporary file was left: " << entry.path();
                }
            }
        }
    }
    SetHPGLConvertLog(nullptr);
}

// The drawing converter names a decimal comma in a number it reads, and only there: the plot's resolution is not
// one of its numbers.
TEST_F(DrawingConverterTest, ADecimalCommaInANumberItReadsIsNamed)
{
    // Both values use a comma, but only SlewScanWidth is named: the resolution key sits in the
    // plot converter's section.
    const std::string project = Project("[CADImporter]\nSlewScanWidth=2,5\n[HPGL]\nXYResolution=40,5\n");
    // The comma does not change the result; the sample still gives 8.
    EXPECT_EQ(Convert(kData + "/sample.dxf", folder / "job.tr", project), 8);
    std::vector<std::string> named;
    for (const std::string& line : LogMessages(log))
        if (line.find("decimal comma") != std::string::npos)
            named.push_back(line);
    // The message shows 2,5 read as 2, the digits before the comma.
    EXPECT_EQ(named, std::vector<std::string>{"The project file " + project +
                                              " writes a number with a decimal comma, which is read only as far as "
                                              "the comma: [CADImporter] SlewScanWidth = 2,5 is read as 2. Write it "
                                              "with a decimal point."});
}

// The tool says which kind of job it wrote and which registry value chose it.
TEST_F(DrawingConverterTest, CommandSaysWhichKindOfJobItWrote)
{
    const std::string project = Project("[DXF]\nLayers2=Engrave\n");
    // nc is in the registry list SetUp writes and cnc is not, so the second run writes the native
    // job.
    for (const auto& [name, kind] : {std::pair{"job.nc", "a G-code job: the extension \"nc\" is listed in CNCExtension"},
                                     std::pair{"job.cnc", "a Tarvo job: the extension \"cnc\" is not a G-code extension"}}) {
        const std::string output = folder / name;
        // Stdout is discarded; the kind line comes on stderr.
        const CommandOutput said = RunCommand(std::string(DXFCONVERT_COMMAND) + " '" + kData + "/sample.dxf' '" + output +
                                              "' '" + project + "' 2>&1 >/dev/null");
        EXPECT_EQ(said.status, 0);
        EXPECT_NE(said.text.find(kind), std::string::npos) << said.text;
        // The message must name the key under HKCU that the extension list was read from.
        EXPECT_NE(said.text.find("HKCU\\Software\\Quorvanta"), std::string::npos) << said.text;
    }
}

// A project file that is named must be read: one that is missing or a folder stops both converters before any
// job is written, with the project named in their logs, instead of a conversion with settings nobody chose.
TEST_F(DrawingConverterTest, BothConvertersRefuseANamedProjectFileTheyCannotRead)
{
    std::string plotLog = folder / "plot.log";
    SetHPGLConvertLog(plotLog.c_str());
    // A folder with a project's name, so reading it fails with EISDIR.
    std::filesystem::create_directory(folder / "folder.qva");
    const struct {
        std::string project;
        std::string reason;
    } projects[] = {
        {folder / "missing.qva", "No such file or directory"},
        {folder / "folder.qva", "Is a directory"},
    };
    const struct {
        std::string input;
        std::string logPath;
        // A plain function pointer, since both exports share this signature.
        int (*convert)(const char*, const char*, const char*);
    } converters[] = {
        {kData + "/sample.dxf", log, ConvertDXF},
        {Write("plot.plt", "IN;SP1;PU0,0;PD1000,1000;"), plotLog, ConvertHPGL},
    };
    for (const auto& converter : converters) {
        for (const auto& p : projects) {
            SCOPED_TRACE(converter.input + " with " + p.project);
            // Removed each round so each case's entries are read alone.
            std::filesystem::remove(converter.logPath);
            const std::string output = folder / "job.tr";
            // Refused with 6, the code null arguments also give, and no job is written.
            EXPECT_EQ(converter.convert(converter.input.c_str(), output.c_str(), p.project.c_str()), 6);
            EXPECT_FALSE(std::filesystem::exists(output));
            const std::vector<std::string> said = LogMessages(converter.logPath);
            // The entry may sit among others, so it is looked for anywhere in the log.
            EXPECT_NE(std::find(said.begin(), said.end(),
                                "Could not read the project file " + p.project + ": " + p.reason + "."),
                      said.end())
                << ReadText(converter.logPath);
        }
    }
    // Detached so later tests leave plot.log untouched.
    SetHPGLConvertLog(nullptr);
}

}  // namespace
