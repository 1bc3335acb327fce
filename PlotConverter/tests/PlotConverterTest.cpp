// The library's exports end to end: golden jobs, result codes with their log entries, and output failures.

#include "CErrorLog.h"
#include "EditorSaves.h"
#include "CPlotConversion.h"
#include "MachineLoad.h"
#include "PlotConverter.h"
#include "PlotTestSupport.h"
#include "RandomPlot.h"
#include "StillFileReading.h"
#include "TextFileReading.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <thread>
#include <utility>

namespace {

const std::string kData = PLOT_TEST_DATA;

class PlotConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc tap"),
                  platform::ERROR_SUCCESS);
        SetHPGLConvertLog(log.c_str());
    }
    void TearDown() override { SetHPGLConvertLog(nullptr); }

    // A project holding the text; "" gives one that sets nothing (an empty file is told in the log).
    std::string Project(const std::string& text)
    {
        WriteText(folder / "project.qva", text.empty() ? "# every key at its default\r\n" : text);
        return folder / "project.qva";
    }
    int Convert(const std::string& input, const std::string& output, const std::string& project)
    {
        return ConvertHPGL(input.c_str(), output.c_str(), project.c_str());
    }

    PlotTestFolder folder;
    std::string log = folder / "session.log";
};

struct GoldenCase {
    const char* name;
    const char* plot;
    const char* project;
    const char* outputName;
    const char* golden;
};

class GoldenJobTest : public PlotConverterTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenJobTest, JobMatchesGoldenFile)
{
    const GoldenCase& c = GetParam();
    std::string output = folder / c.outputName;
    EXPECT_EQ(Convert(kData + "/" + c.plot, output, Project(c.project)), 0) << ReadText(log);
    EXPECT_EQ(ReadText(output), ReadText(kData + "/" + c.golden));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, GoldenJobTest,
    ::testing::Values(
        GoldenCase{"SampleNative", "sample.plt", "", "job.tr", "sample.tr"},
        GoldenCase{"SampleGCode", "sample.plt", "", "job.nc", "sample.nc"},
        // The extension is trimmed and lower-cased before it is looked up.
        GoldenCase{"SampleGCodeUpperCaseBlank", "sample.plt", "", "job.NC ", "sample.nc"},
        GoldenCase{"SampleInvertedY", "sample.plt", "[CADImporter]\nInvertY=1\n[Machine_Settings]\nYHigh=500\n",
                   "job.tr", "sample-inverted.tr"},
        GoldenCase{"ShapesNative", "shapes.plt", "", "job.tr", "shapes.tr"},
        GoldenCase{"ShapesGCode", "shapes.plt", "", "job.tap", "shapes.nc"},
        GoldenCase{"ShapesInvertedY", "shapes.plt", "[CADImporter]\nInvertY=1\n[Machine_Settings]\nYHigh=10\n",
                   "job.tr", "shapes-inverted.tr"},
        // Without a table height the drawing stays as it is, with the plain language code.
        GoldenCase{"ShapesInvertedYWithoutTable", "shapes.plt", "[CADImporter]\nInvertY=1\n", "job.tr", "shapes.tr"},
        GoldenCase{"ShapesLinkedNested", "shapes.plt", "[CADImporter]\nLinkContours=1\nEmbeddContours=1\n",
                   "job.tr", "shapes-linked-nested.tr"},
        GoldenCase{"ShapesLinkedNestedGCode", "shapes.plt", "[CADImporter]\nLinkContours=1\nEmbeddContours=1\n",
                   "job.nc", "shapes-linked-nested.nc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotConverterTest, InvertYWithoutTableHeightIsLoggedAndSkipped)
{
    std::string output = folder / "job.tr";
    EXPECT_EQ(Convert(kData + "/sample.plt", output, Project("[CADImporter]\nInvertY=1\n")), 0);
    EXPECT_EQ(LogMessages(log),
              std::vector<std::string>{"Table size is not set in the Project file.Y axis invertion skipped."});
}

// The converter reads the project's HPGL, Machine_Settings and CADImporter sections only: a damaged table
// count elsewhere neither stalls it nor changes the job.
TEST_F(PlotConverterTest, AHugeTableCountElsewhereInTheProjectDoesNotStallTheConversion)
{
    std::string output = folder / "job.tr";
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Convert(kData + "/sample.plt", output,
                      Project("[FIXTURES]\nFixtureCount=2147483647\n[CNC]\nMCodeCount=2147483647\n")),
              0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, platform::LoadScaled(std::chrono::seconds(20)));
    EXPECT_TRUE(LogMessages(log).empty()) << ReadText(log);
}

// A number of the project typed with a decimal comma ("XYResolution=40,5" from a German keyboard) is read only as
// far as the comma, as always, and the log names it as the project editor does ("[HPGL] XYResolution = 40,5")
// with the number read; a number written with a point, or a value that is no number, is not named. Every number
// key the plot converter reads, by both of its readers (the plot reader and the conversion).
TEST_F(PlotConverterTest, ADecimalCommaInAProjectNumberIsNamed)
{
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"HPGL", "XYResolution"},       {"HPGL", "ZResolution"},         {"HPGL", "Pen1"},
        {"HPGL", "Pen8"},               {"CADImporter", "InvertY"},      {"CADImporter", "LinkContours"},
        {"CADImporter", "LinkTolerance"}, {"CADImporter", "EmbeddContours"}, {"CADImporter", "OptimizeSlew"},
        {"CADImporter", "SlewScanWidth"}, {"Machine_Settings", "YHigh"}};
    const struct {
        const char* value;
        const char* readAs;  // null: not named
    } values[] = {{"40,5", "40"}, {"40.5", nullptr}, {"-0,25", "-0"}, {"1,0", "1"}, {"abc", nullptr},
                  {"2", nullptr}, {"1021,", nullptr}};
    const std::string output = folder / "job.tr";
    for (const auto& [section, key] : keys) {
        for (const auto& value : values) {
            SCOPED_TRACE(section + " " + key + " = " + value.value);
            std::filesystem::remove(log);
            const std::string project = Project("[" + section + "]\n" + key + "=" + value.value + "\n");
            const int result = Convert(kData + "/sample.plt", output, project);
            EXPECT_TRUE(result == 0 || result == 8) << result;
            std::vector<std::string> named;
            for (const std::string& line : LogMessages(log))
                if (line.find("decimal comma") != std::string::npos)
                    named.push_back(line);
            if (!value.readAs) {
                EXPECT_TRUE(named.empty()) << named.front();
                continue;
            }
            EXPECT_EQ(named, std::vector<std::string>{"The project file " + project +
                                                      " writes a number with a decimal comma, which is read only as "
                                                      "far as the comma: [" + section + "] " + key + " = " +
                                                      value.value + " is read as " + value.readAs +
                                                      ". Write it with a decimal point."});
        }
    }
}

TEST_F(PlotConverterTest, StampedEntriesCarryTheLibraryNameAndVersion)
{
    Convert(folder / "missing.plt", folder / "job.tr", Project(""));
    EXPECT_NE(ReadText(log).find("] PlotConverter.dll 1.0.0.1\r"), std::string::npos) << ReadText(log);
}

TEST_F(PlotConverterTest, LinkingClosesSmallGapsBeforeWiderOnes)
{
    // Gaps of 0.0005 and 0.002 output units between three strokes.
    WriteText(folder / "gaps.plt", "IN;SP1;PU0,0;PD1021,0;PU1021.51,0;PD2042,0;PU2044.04,0;PD3063,0;PU;");
    std::string output = folder / "job.tr";
    EXPECT_EQ(Convert(folder / "gaps.plt", output, Project("[CADImporter]\nLinkContours=1\nLinkTolerance=0.003\n")), 0);
    EXPECT_EQ(LogMessages(log), (std::vector<std::string>{"Chainor: 3 contours linked into 2 at tolerance 0.00100",
                                                          "Chainor: 2 contours linked into 1 at tolerance 0.00300"}));
    bool arcs = false;
    EXPECT_EQ(ReadNativeStrokes(ReadText(output), arcs).size(), 1u);
}

TEST_F(PlotConverterTest, CommandPrintsTheResultCode)
{
    std::string command = std::string(PLOTCONVERT_COMMAND) + " '" + kData + "/sample.plt' '" + folder / "job.tr" +
                          "' '" + Project("") + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[16] = {};
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_STREQ(line, "0\n");
    EXPECT_EQ(ReadText(folder / "job.tr"), ReadText(kData + "/sample.tr"));
}

// A person at the terminal reads why beside the result: what the conversion logged, on stderr.
TEST_F(PlotConverterTest, CommandPrintsTheReasonBesideTheResult)
{
    WriteText(folder / "scaled.plt", "IN;IP0,0,1021,1021;SC0,10,0,10;SP1;PD10,0;PU;");
    WriteText(folder / "empty.plt", "IN;SP1;PU1021,0;");
    const struct {
        std::string input;
        const char* result;
        const char* reason;
    } cases[] = {
        {folder / "missing.plt", "2\n", "Failed to initialize the PlotConverter."},
        {folder / "scaled.plt", "8\n", "Scaling (SC) is not applied"},
        {folder / "empty.plt", "2\n", "The file holds nothing to draw."},
    };
    const std::string project = Project("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string said = RunCommand(std::string(PLOTCONVERT_COMMAND) + " '" + c.input + "' '" + folder / "job.tr" +
                                            "' '" + project + "' '" + log + "' 2>&1")
                                     .text;
        EXPECT_EQ(said.substr(0, 2), c.result) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }
}

// A log that cannot be written (its disk full, its folder gone) does not silence the reason: the entries go to
// stderr beside the result, the job's own failure among them.
TEST_F(PlotConverterTest, CommandTellsTheReasonWhenItsLogCannotBeWritten)
{
    WriteText(folder / "plain", "x");
    const CommandOutput said = RunCommand(std::string(PLOTCONVERT_COMMAND) + " '" + kData + "/sample.plt" + "' '" + folder / "plain/job.tr" + "' '" +
                                          Project("") + "' '" + folder / "plain/log.txt" + "' 2>&1 >/dev/null");
    EXPECT_NE(said.status, 0);
    EXPECT_NE(said.text.find("The log " + folder / "plain/log.txt" + " cannot be written (Not a directory): Failed to "
                             "open the output file for writing: Not a directory."),
              std::string::npos)
        << said.text;
}

// Two runs of the command at once on one data folder, both with its default log: each prints only its own entries
// as its reason, and the log holds every entry of both, each run's together. The second run begins and ends while
// the first converts a large plot whose last stroke lies beyond what a job can carry.
TEST_F(PlotConverterTest, TwoCommandsAtOnceOnOneLogEachPrintOnlyTheirOwnEntries)
{
    std::string plot = "IN;SP1;";
    for (int k = 0; k < 150000; ++k)
        plot += fmt::format("PU{},{};PD{},{};", k % 1000, k / 100, k % 1000 + 7, k / 100 + 5);
    WriteText(folder / "large.plt", plot + "PU0,0;PD2000000000,0;PU;");
    const std::string project = Project("");
    const std::string sharedLog = folder / "plotconvertErrorLog.txt";   // the data folder's, for both
    auto command = [&](const std::string& input, const std::string& output) {
        return std::string(PLOTCONVERT_COMMAND) + " '" + input + "' '" + output + "' '" + project + "' 2>&1";
    };
    auto running = [&](const std::string& outputName) {
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename().string().starts_with("." + outputName + ".saving-"))
                return true;
        return false;
    };
    int overlapped = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(sharedLog);
        std::FILE* first = ::popen(command(folder / "large.plt", folder / "large.tr").c_str(), "r");
        ASSERT_NE(first, nullptr);
        // The first run has begun its job: it is converting.
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(std::chrono::seconds(60));
        while (!running("large.tr") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const CommandOutput second = RunCommand(command(folder / "missing.plt", folder / "missing.tr"));
        overlapped += running("large.tr");
        std::string firstSaid;
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, first)) > 0;)
            firstSaid.append(buffer, n);
        EXPECT_NE(::pclose(first), 0);

        EXPECT_EQ(firstSaid.substr(0, 2), "2\n") << firstSaid;
        EXPECT_NE(firstSaid.find("A coordinate lies beyond what a job can carry"), std::string::npos) << firstSaid;
        EXPECT_EQ(firstSaid.find("missing"), std::string::npos) << firstSaid;
        EXPECT_EQ(second.text.substr(0, 2), "2\n") << second.text;
        EXPECT_NE(second.text.find("Failed to initialize the PlotConverter."), std::string::npos) << second.text;
        EXPECT_EQ(second.text.find("large"), std::string::npos) << second.text;
        // The log holds both runs' entries, each run's in one piece: what each printed after its result.
        const std::string logText = ReadText(sharedLog);
        std::string withoutReturns;
        for (const char c : logText)
            if (c != '\r')
                withoutReturns += c;
        EXPECT_NE(withoutReturns.find(firstSaid.substr(2)), std::string::npos) << withoutReturns;
        EXPECT_NE(withoutReturns.find(second.text.substr(2)), std::string::npos) << withoutReturns;
    }
    EXPECT_GT(overlapped, 0) << "the second run never ran inside the first";
}

// An empty project file, named on purpose perhaps, converts with every key at its default, and the log says so
// once.
// plotconvert run again and again while a text editor saves the project again and again (emptied, then written):
// every job is made with the project's pens, as a run on the quiet file makes it, never with the defaults of a
// project read in the editor's empty moment (unless the editor, held up on a loaded machine, left the file
// empty for longer than a reader waits).
TEST_F(PlotConverterTest, CommandDuringAnEditorsSavesUsesTheProjectsPens)
{
    const std::vector<std::string> versions = {"[HPGL]\r\nPen1 = 9\r\nPen2 = 7\r\n",
                                               "# the editor's\r\n[HPGL]\r\nPen1 = 9\r\nPen2 = 7\r\n"};
    const std::string project = Project(versions[0]);
    const std::string command = std::string(PLOTCONVERT_COMMAND) + " '" + kData + "/sample.plt' '" + folder / "job.tr" +
                                "' '" + project + "' '" + log + "' 2>&1";
    ASSERT_EQ(RunCommand(command).status, 0);
    const std::string reference = ReadText(folder / "job.tr");
    ASSERT_NE(reference, ReadText(kData + "/sample.tr")) << "the project's pens make no other job than the defaults";

    EditorSaves editor(project, versions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int runs = 0, wrong = 0;
    std::string firstWrong;
    for (; runs < 25 && std::chrono::steady_clock::now() < deadline; ++runs) {
        const auto begun = std::chrono::steady_clock::now();
        std::filesystem::remove(folder / "job.tr");
        const CommandOutput said = RunCommand(command);
        const bool right = said.status == 0 && ReadText(folder / "job.tr") == reference;
        if (!right && editor.LongestEmptyBetween(begun, std::chrono::steady_clock::now()) <
                          TextFileReading::kSettleTime - std::chrono::milliseconds(20) &&
            wrong++ == 0)
            firstWrong = said.text;
    }
    editor.Stop();
    EXPECT_FALSE(editor.Failed());
    EXPECT_EQ(wrong, 0) << "of " << runs << " runs against " << editor.Saves() << " saves; the first said:\n"
                        << firstWrong;
}

// The job host hands the project's bytes as it read them: the job is made with those, whatever the file holds by
// then, and bytes that are no project text are refused as such a file is.
TEST_F(PlotConverterTest, TheProjectBytesTheHostHandsAreTheProjectTheJobIsMadeWith)
{
    const std::string handed = "[HPGL]\r\nPen1 = 9\r\nPen2 = 7\r\n";
    const std::string output = folder / "job.tr";
    ASSERT_EQ(Convert(kData + "/sample.plt", output, Project(handed)), 0);
    const std::string reference = ReadText(output);
    const std::string project = Project("[HPGL]\r\nPen1 = 3\r\n");
    char lost[64];
    EXPECT_EQ(ConvertHPGLOnProject((kData + "/sample.plt").c_str(), output.c_str(), project.c_str(), handed.data(),
                                   static_cast<long>(handed.size()), 0.0, lost, sizeof lost),
              0);
    EXPECT_EQ(ReadText(output), reference);

    const std::string utf16("\xFF\xFE[\0H\0", 6);
    EXPECT_EQ(ConvertHPGLOnProject((kData + "/sample.plt").c_str(), output.c_str(), project.c_str(), utf16.data(),
                                   static_cast<long>(utf16.size()), 0.0, lost, sizeof lost),
              6);
    EXPECT_NE(ReadText(log).find("Could not read the project file " + project + ": UTF-16 text"), std::string::npos)
        << ReadText(log);
}

TEST_F(PlotConverterTest, AnEmptyProjectIsToldOnceInTheLog)
{
    WriteText(folder / "empty.qva", "");
    const std::string output = folder / "job.tr";
    EXPECT_EQ(Convert(kData + "/sample.plt", output, folder / "empty.qva"), 0);
    EXPECT_EQ(LogMessages(log),
              std::vector<std::string>{"The project file " + (folder / "empty.qva") + " is empty: every setting has its default."});
}

// A project file that is named but cannot be read is refused with its name, before any job is written.
TEST_F(PlotConverterTest, CommandRefusesANamedProjectFileItCannotRead)
{
    std::filesystem::create_directory(folder / "folder.qva");
    const struct {
        std::string project;
        const char* reason;
    } cases[] = {
        {folder / "missing.qva", "No such file or directory"},
        {folder / "folder.qva", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        const CommandOutput said = RunCommand(std::string(PLOTCONVERT_COMMAND) + " '" + kData + "/sample.plt' '" +
                                              folder / "job.tr" + "' '" + c.project + "' '" + log + "' 2>&1");
        EXPECT_EQ(said.text.substr(0, 2), "6\n") << said.text;
        EXPECT_NE(said.text.find("Could not read the project file " + c.project + ": " + c.reason + "."),
                  std::string::npos)
            << said.text;
        EXPECT_FALSE(std::filesystem::exists(folder / "job.tr"));
    }
}

// A file-size limit fails the job's write with a result and a reason; the program is not ended by the signal
// that such a limit sends by default, and leaves no part of a job behind.
TEST_F(PlotConverterTest, CommandUnderAFileSizeLimitReportsTheFailedWrite)
{
    std::string plot = "IN;SP1;PU0,0;";
    for (int i = 1; i <= 400; ++i)
        plot += "PD" + std::to_string(i * 10) + "," + std::to_string((i % 2) * 1000) + ";";
    WriteText(folder / "long.plt", plot + "PU;");
    // As a program started from a shell finds it: the signal at its default, not ignored as in this process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_DFL);
    const CommandOutput said = RunCommand("ulimit -f 2; " + std::string(PLOTCONVERT_COMMAND) + " '" + folder /
                                          "long.plt" + "' '" + folder / "job.tr" + "' '" + Project("") + "' 2>&1");
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(WIFEXITED(said.status)) << said.text;
    EXPECT_EQ(WEXITSTATUS(said.status), 1) << "128 + " << SIGXFSZ << " when the signal ended it\n" << said.text;
    EXPECT_EQ(said.text.substr(0, 2), "3\n") << said.text;
    EXPECT_FALSE(std::filesystem::exists(folder / "job.tr"));
}

TEST_F(PlotConverterTest, NullArgumentGivesSixAndLogsNothing)
{
    std::string input = kData + "/sample.plt";
    std::string output = folder / "job.tr";
    std::string project = Project("");
    EXPECT_EQ(ConvertHPGL(nullptr, output.c_str(), project.c_str()), 6);
    EXPECT_EQ(ConvertHPGL(input.c_str(), nullptr, project.c_str()), 6);
    EXPECT_EQ(ConvertHPGL(input.c_str(), output.c_str(), nullptr), 6);
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(PlotConverterTest, UnreadableInputGivesTwoWithTheThreeEntriesAndNoOutput)
{
    WriteText(folder / "empty.plt", "");
    std::filesystem::create_directory(folder / "folder.plt");
    std::string project = Project("");
    for (const std::string& input : {folder / "missing.plt", folder / "empty.plt", folder / "folder.plt"}) {
        std::filesystem::remove(log);
        std::string output = folder / "job.tr";
        EXPECT_EQ(Convert(input, output, project), 2) << input;
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_EQ(LogMessages(log),
                  (std::vector<std::string>{"Failed to initialize the PlotConverter.", "Failed to translate HPGL file.",
                                            "Input file:" + input, "Output file:" + output,
                                            "Project file:" + project}));
    }
}

// A plot of more than one read block, its strokes' numbers made of one digit: two versions differ in every
// stroke and not in length, as a plot re-posted after an edit.
std::string PlotVersion(char digit)
{
    std::string plot = "IN;SP1;\n";
    while (plot.size() < StillFileReading::kBlock * 2 + 500)
        plot += fmt::format("PU{0}00,{0}00;PD{0}00,{0}{0}00;\n", digit);
    return plot;
}

// The plot is written over while the converter reads it, after the first block of the reader's first reading, as
// a program that re-posts it in place does; the job is the job of the plot as it then stands, whole: the
// bytes of two versions, or the part of one, are no job of any plot.
TEST_F(PlotConverterTest, APlotWrittenOverWhileItIsReadGivesTheJobOfTheWholeNewPlot)
{
    const std::string second = PlotVersion('2');
    const struct {
        const char* what;
        std::string nowHolds;
    } cases[] = {
        {"written over", second},
        {"cut short at a statement", second.substr(0, second.find('\n', second.size() / 3) + 1)},
    };
    const std::string project = Project("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = folder / "plot.plt";
        const std::string alone = folder / "alone.plt";
        WriteText(input, PlotVersion('1'));
        WriteText(alone, c.nowHolds);
        const std::string wanted = folder / "wanted.tr";
        ASSERT_EQ(Convert(alone, wanted, project), 0) << ReadText(log);
        StillFileReading::SetBlockHook([&, done = false](int, std::size_t) mutable {
            if (!std::exchange(done, true))
                WriteText(input, c.nowHolds);
        });
        CErrorLog errorLog;
        errorLog.SetPath(log);
        const std::string output = folder / "job.tr";
        const int result = CPlotConversion(errorLog).Convert(input.c_str(), output.c_str(), project.c_str());
        StillFileReading::SetBlockHook(nullptr);
        EXPECT_EQ(result, 0) << ReadText(log);
        EXPECT_TRUE(ReadText(output) == ReadText(wanted)) << "the job is not the job of the plot as it stands";
    }
}

TEST_F(PlotConverterTest, APlotWrittenOverAtEveryReadingGivesTwoAndNamesTheChange)
{
    const std::string input = folder / "plot.plt";
    const std::string versions[] = {PlotVersion('1'), PlotVersion('2')};
    WriteText(input, versions[0]);
    int written = 0;
    StillFileReading::SetBlockHook([&, last = -1](int reading, std::size_t) mutable {
        if (std::exchange(last, reading) != reading)
            WriteText(input, versions[++written % 2]);
    });
    CErrorLog errorLog;
    errorLog.SetPath(log);
    const std::string output = folder / "job.tr";
    const std::string project = Project("");
    const int result = CPlotConversion(errorLog).Convert(input.c_str(), output.c_str(), project.c_str());
    StillFileReading::SetBlockHook(nullptr);
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(std::filesystem::exists(output));
    std::vector<std::string> messages = LogMessages(log);
    ASSERT_FALSE(messages.empty());
    messages.erase(messages.begin(), messages.end() - 6);  // the empty project is told first
    EXPECT_EQ(messages, (std::vector<std::string>{StillFileReading::ChangingText(input),
                                                   "Failed to initialize the PlotConverter.",
                                                   "Failed to translate HPGL file.", "Input file:" + input,
                                                   "Output file:" + output, "Project file:" + project}));
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == "VmRSS:" && status >> value)
            break;
    }
    return value;
}

// What a conversion adds to a process at its peak, in KiB: it runs in a child of its own, which reports its peak
// less the memory it started with. -1 when the conversion failed.
long ConversionGrowthKiB(const std::string& input, const std::string& output, const std::string& project)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const long start = ResidentKiB();
        const int code = ConvertHPGL(input.c_str(), output.c_str(), project.c_str());
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const long growth = code == 0 && start >= 0 ? usage.ru_maxrss - start : -1;
        const bool written = ::write(channel[1], &growth, sizeof growth) == sizeof growth;
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    long growth = -1;
    if (child < 0 || ::read(channel[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    ::close(channel[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return growth;
}

// A plot's conversion holds its contours, not many times its text: at its peak it adds less than four times the
// file's size, with its Y inverted (the least a job host converts) and linked, nested and chained. A node, a
// vector of tools and three coordinates a point for each stroke took it to 4.7 and 6.9 times. A plot of
// one-line strokes (a CAD program's hatching) that needs no linking, nesting or ordering is written as it is
// read: holding its 400 000 contours took it to more than seven times.
TEST_F(PlotConverterTest, APlotConvertsInLessThanFourTimesItsSize)
{
    if (platform::kAddressSanitized)
        GTEST_SKIP() << "AddressSanitizer keeps freed memory aside and adds its own to each allocation";
    const std::string strokes = folder / "random.plt";
    random_plot::Write(strokes, 1000000);
    const std::string hatching = folder / "hatching.plt";
    random_plot::Write(hatching, 400000, 1);
    const struct {
        std::string input;
        std::string setting;
    } cases[] = {
        {strokes, "InvertY=1\n"},
        {strokes, "LinkContours=1\nEmbeddContours=1\n"},
        {hatching, "InvertY=1\n"},
        {hatching, "InvertY=0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input + " " + c.setting);
        const double fileKiB = static_cast<double>(std::filesystem::file_size(c.input)) / 1024.0;
        const std::string project = Project("[CADImporter]\n" + c.setting + "[Machine_Settings]\nYHigh=10000\n");
        const long growth = ConversionGrowthKiB(c.input, folder / "job.tr", project);
        ASSERT_GE(growth, 0);
        EXPECT_LT(static_cast<double>(growth), 4 * fileKiB)
            << "the conversion added " << growth << " KiB for a file of " << fileKiB << " KiB";
    }
}

// A job written as its plot is read is kept only once all of it is: a coordinate out of range after lines were
// written, a plot with nothing to draw or a failure after the reading leaves the job that was there before as it
// was, and no temporary file beside it.
TEST_F(PlotConverterTest, AJobGivenUpLeavesTheOldJobAndNoTemporaryFile)
{
    const std::string inRange = "IN;SP1;PU0,0;PD4000,0,4000,4000;PU;";
    const struct {
        const char* name;
        std::string plot;
        std::string project;
        bool failAfterReading;
        int result;
        const char* message;
    } cases[] = {
        {"out of range", inRange + "PU0,0;PD2000000000,0;PU;", "", false, 2, "A coordinate lies beyond"},
        {"out of range once mirrored", inRange + "PU0,0;PD0,-2000000;PU;",
         "[CADImporter]\nInvertY=1\n[Machine_Settings]\nYHigh=999000\n", false, 2, "A coordinate lies beyond"},
        {"nothing to draw", "IN;SP1;PU0,0;PU100,100;", "", false, 2, "The file holds nothing to draw."},
        {"failure after the reading", inRange, "", true, 5, "Unknown exception occured."},
    };
    const std::string output = folder / "job.tr";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(log);
        WriteText(folder / "plot.plt", c.plot);
        WriteText(output, "old job\r\n");
        const std::string project = Project(c.project);
        CErrorLog errorLog;
        errorLog.SetPath(log);
        CPlotConversion conversion(errorLog);
        conversion.SetStepProbe([&](CPlotConversion::Step step) {
            if (c.failAfterReading && step == CPlotConversion::Step::Converting)
                throw std::bad_alloc();
        });
        const std::string input = folder / "plot.plt";
        EXPECT_EQ(conversion.Convert(input.c_str(), output.c_str(), project.c_str()), c.result);
        EXPECT_NE(ReadText(log).find(c.message), std::string::npos) << ReadText(log);
        EXPECT_EQ(ReadText(output), "old job\r\n");
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            EXPECT_EQ(entry.path().filename().string().find("saving"), std::string::npos) << "left behind";
    }
}

TEST_F(PlotConverterTest, InputTooLargeForMemoryGivesFive)
{
    // A sparse file far larger than any memory: the reader cannot allocate its buffer.
    if (platform::kAddressSanitized)
        GTEST_SKIP() << "AddressSanitizer ends the process on an allocation it cannot make instead of throwing";
    std::string input = folder / "huge.plt";
    {
        std::ofstream create(input);
    }
    std::error_code error;
    std::filesystem::resize_file(input, std::uintmax_t{1} << 43, error);
    if (error)
        GTEST_SKIP() << "no sparse file: " << error.message();
    std::string output = folder / "job.tr";
    std::string project = Project("");
    EXPECT_EQ(Convert(input, output, project), 5);
    EXPECT_EQ(LogMessages(log),
              (std::vector<std::string>{"Failed to initialize the PlotConverter.", "Failed to translate HPGL file.",
                                        "Input file:" + input, "Output file:" + output, "Project file:" + project}));
}

TEST_F(PlotConverterTest, AnomaliesGiveEightWithACompleteJob)
{
    WriteText(folder / "odd.plt", "IN;SP1;PU0,0;PD100,0,100,100;XX;PU;QQ1;");
    std::string output = folder / "job.tr";
    EXPECT_EQ(Convert(folder / "odd.plt", output, Project("")), 8);
    EXPECT_EQ(ReadText(output), ReadText(kData + "/sample.tr"));
    EXPECT_EQ(LogMessages(log),
              (std::vector<std::string>{"The following anomalies detected in the file " + folder / "odd.plt",
                                        "An invalid command found at LineNumber:1: XX",
                                        "An invalid command found at LineNumber:1: QQ1",
                                        "Total number of anomalies detected : 2",
                                        "Anomalies by command: QQ 1, XX 1",
                                        "Anomalies detected while parsing the file:" + folder / "odd.plt"}));
}

// The job host hands the machine's table height over with the job: it mirrors Y in place of the project's YHigh
// (which may be a height the host could not write into the file), and the host is told what the job lacks.
TEST_F(PlotConverterTest, TheHostsTableHeightMirrorsTheJobAndTheHostHearsWhatWasLost)
{
    const std::string project = Project("[CADImporter]\nInvertY=1\n[Machine_Settings]\nYHigh=10\n");
    const std::string output = folder / "job.tr";
    char lost[256] = "stale";
    // A height of 0 is no height: the project's own.
    EXPECT_EQ(ConvertHPGLOnTable((kData + "/shapes.plt").c_str(), output.c_str(), project.c_str(), 0.0, lost,
                                 sizeof lost), 0);
    EXPECT_EQ(ReadText(output), ReadText(kData + "/shapes-inverted.tr"));
    EXPECT_STREQ(lost, "");
    // Every point of the job mirrored about 800 lies where the one mirrored about 10 lies, moved by 790.
    EXPECT_EQ(ConvertHPGLOnTable((kData + "/shapes.plt").c_str(), output.c_str(), project.c_str(), 800.0, lost,
                                 sizeof lost), 0);
    int points = 0;
    // A point ("x y AC") and an arc ("cx cy r start sweep R") move by their first Y; the rest stays.
    for (const auto& [at10, at800] : WordsSideBySide(ReadText(kData + "/shapes-inverted.tr"), ReadText(output))) {
        ASSERT_EQ(at10.size(), at800.size());
        if (at10.size() < 3 || (at10.back() != "AC" && at10.back() != "R")) {
            EXPECT_EQ(at10, at800);
            continue;
        }
        EXPECT_NEAR(Number(at800[0]), Number(at10[0]), 1e-5);
        EXPECT_NEAR(Number(at800[1]), Number(at10[1]) + 790.0, 1e-4) << at10[1] << " | " << at800[1];
        for (std::size_t i = 2; i < at10.size(); ++i)
            EXPECT_EQ(at800[i], at10[i]);
        ++points;
    }
    EXPECT_GT(points, 5);

    WriteText(folder / "odd.plt", "IN;SP1;PU0,0;PD100,0,100,100;XX;PU;QQ1;");
    EXPECT_EQ(ConvertHPGLOnTable((folder / "odd.plt").c_str(), output.c_str(), Project("").c_str(), 0.0, lost,
                                 sizeof lost), 8);
    EXPECT_STREQ(lost, "An invalid command found at LineNumber:1: XX\nAnomalies by command: QQ 1, XX 1");
    // Cut to the room given, and never past it.
    char small[12];
    std::memset(small, 'z', sizeof small);
    EXPECT_EQ(ConvertHPGLOnTable((folder / "odd.plt").c_str(), output.c_str(), Project("").c_str(), 0.0, small, 9), 8);
    EXPECT_STREQ(small, "An inval");
    EXPECT_EQ(small[9], 'z');
}

TEST_F(PlotConverterTest, ManyAnomaliesListElevenAndCountAll)
{
    std::string plot = "IN;\n";
    for (int i = 0; i < 20; ++i)
        plot += i % 4 == 3 ? "EA10,10;\n" : "XX;\n";
    WriteText(folder / "bad.plt", plot + "SP1;PD10,10;PU;\n");
    EXPECT_EQ(Convert(folder / "bad.plt", folder / "job.tr", Project("")), 8);
    std::vector<std::string> expected{"The following anomalies detected in the file " + folder / "bad.plt"};
    for (int line = 2; line <= 12; ++line) {
        expected.push_back(line % 4 == 1 ? "EA: the edge of a rectangle or wedge is not cut at LineNumber:" +
                                               std::to_string(line) + ": EA10,10"
                                         : "An invalid command found at LineNumber:" + std::to_string(line) + ": XX");
    }
    expected.push_back("Too many anomalies. Anomaly reporting disabled.");
    expected.push_back("Total number of anomalies detected : 20");
    // Counted by command, also past the lines reported one by one.
    expected.push_back("Anomalies by command: EA 5, XX 15");
    expected.push_back("Anomalies detected while parsing the file:" + folder / "bad.plt");
    EXPECT_EQ(LogMessages(log), expected);
}

// A plot in which nothing is drawn, whether it held anomalies only, pen-up moves only or random bytes, is no job.
TEST_F(PlotConverterTest, APlotWithNothingToDrawGivesTwoAndNoJob)
{
    std::string noise;
    std::uint32_t state = 56;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1664525u + 1013904223u;
        noise.push_back(static_cast<char>(state >> 24));
    }
    const std::pair<const char*, std::string> plots[] = {
        {"anomalies only", "XX;QQ1;ZZ9;"}, {"pen-up moves only", "IN;SP1;PU0,0;PU100,100;"}, {"random bytes", noise}};
    for (const auto& [name, text] : plots) {
        SCOPED_TRACE(name);
        WriteText(folder / "empty.plt", text);
        const std::string output = folder / "job.tr";
        EXPECT_EQ(Convert(folder / "empty.plt", output, Project("")), 2);
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_NE(ReadText(log).find("The file holds nothing to draw."), std::string::npos);
    }
}

TEST_F(PlotConverterTest, SkippedAndIgnoredCommandsGiveZero)
{
    // SC alone switches scaling off: nothing to say. Scaling itself is an anomaly (the plot reader's tests).
    WriteText(folder / "quiet.plt", "IN;IP0,0,4000,4000;SC;DF;PW0.35;LT;WU0;SP1;VS10;SF;"
                                    "TC;OH;OA;OI;OE;ZO;ZW;\n"
                                    "PU0,0;PD100,0,100,100;PU;");
    EXPECT_EQ(Convert(folder / "quiet.plt", folder / "job.tr", Project("")), 0) << ReadText(log);
    EXPECT_EQ(ReadText(folder / "job.tr"), ReadText(kData + "/sample.tr"));
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(PlotConverterTest, TheIgnoreListComesFromTheProject)
{
    WriteText(folder / "lt.plt", "IN;SP1;LT;PU0,0;PD100,0,100,100;PU;");
    EXPECT_EQ(Convert(folder / "lt.plt", folder / "job.tr", Project("[CADImporter]\nIgnoreCommands=PW\n")), 8);
    EXPECT_EQ(Convert(folder / "lt.plt", folder / "job.tr", Project("[CADImporter]\nIgnoreCommands=XX LT\n")), 0);
}

TEST_F(PlotConverterTest, OutputUnderARegularFileGivesThree)
{
    WriteText(folder / "plain", "x");
    std::string output = folder / "plain/job.tr";
    std::string project = Project("");
    EXPECT_EQ(Convert(kData + "/sample.plt", output, project), 3);
    EXPECT_EQ(LogMessages(log),
              (std::vector<std::string>{"Failed to open the output file for writing: Not a directory.",
                                        "Input file:" + kData + "/sample.plt", "Output file:" + output,
                                        "Project file:" + project}));
}

// A job file the user may not write is refused with the system's reason, and stays as it was.
TEST_F(PlotConverterTest, ReadOnlyOutputGivesThreeWithTheReason)
{
    std::string output = folder / "job.tr";
    WriteText(output, "old job\r\n");
    std::string project = Project("");
    std::filesystem::permissions(output, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    // Root writes any file: the conversion runs as another account, which may use the folder but not the file.
    // The plot is copied beside the job: that account may not reach the checkout (a clone in a private folder).
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
    std::filesystem::copy_file(kData + "/sample.plt", folder / "sample.plt");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(Convert(folder / "sample.plt", output, project));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadText(output), "old job\r\n");
    ASSERT_FALSE(LogMessages(log).empty());
    EXPECT_EQ(LogMessages(log)[0], "Failed to open the output file for writing: Permission denied.");
}

TEST_F(PlotConverterTest, FullDiskGivesThreeAndKeepsTheOldJob)
{
    // The job is larger than the file size limit; the limit stands in for a full disk.
    std::string plot = "IN;SP1;PU0,0;PD";
    for (int i = 1; i <= 400; ++i)
        plot += std::to_string(i * 10) + "," + std::to_string(i % 2 ? 0 : 100) + (i < 400 ? "," : ";PU;");
    WriteText(folder / "long.plt", plot);
    std::string output = folder / "job.tr";
    WriteText(output, "old job\r\n");
    std::string project = Project("");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(Convert(folder / "long.plt", output, project));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadText(output), "old job\r\n");
    ASSERT_FALSE(LogMessages(log).empty());
    EXPECT_EQ(LogMessages(log)[0], "Failed to write the output file: File too large.");
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_NE(entry.path().filename().string().rfind("job.tr.", 0), 0u) << "temporary file left behind";
}

// Failures that no input file causes are injected into the pipeline.
struct InjectedCase {
    const char* name;
    CPlotConversion::Step step;
    std::vector<std::string> entries;
};

class InjectedFailureTest : public PlotConverterTest, public ::testing::WithParamInterface<InjectedCase> {};

TEST_P(InjectedFailureTest, FailureGivesFiveWithItsEntries)
{
    const InjectedCase& c = GetParam();
    CErrorLog errorLog;
    errorLog.SetPath(log);
    CPlotConversion conversion(errorLog);
    conversion.SetStepProbe([&](CPlotConversion::Step step) {
        if (step != c.step)
            return;
        throw std::bad_alloc();
    });
    std::string input = kData + "/sample.plt";
    std::string output = folder / "job.tr";
    std::string project = Project("");
    EXPECT_EQ(conversion.Convert(input.c_str(), output.c_str(), project.c_str()), 5);
    std::vector<std::string> expected = c.entries;
    if (c.step == CPlotConversion::Step::Reading) {
        for (const std::string& line : {std::string("Failed to translate HPGL file."), "Input file:" + input,
                                        "Output file:" + output, "Project file:" + project})
            expected.push_back(line);
    }
    EXPECT_EQ(LogMessages(log), expected);
    EXPECT_FALSE(std::filesystem::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InjectedFailureTest,
    ::testing::Values(
        InjectedCase{"WhileReading", CPlotConversion::Step::Reading,
                     {"TranslateHPGL Line:151", "ErrorCode: 5", "Unknown exception occured."}},
        InjectedCase{"AfterReading", CPlotConversion::Step::Converting,
                     {"TranslateHPGL Line:279", "ErrorCode: 5", "Unknown exception occured."}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
