#include "ProjectEditSession.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

const std::string kCommonData = COMMON_TEST_DATA;
const std::string kStrayLine = "PARSE ERROR: Key value found outside of section";

class ProjectEditSessionTest : public ::testing::Test {
protected:
    CIniFile::Reporter Reporter()
    {
        return [this](const std::string& message) { reports.push_back(message); };
    }

    // Section headers of the file in their order.
    static std::vector<std::string> Sections(const std::string& path)
    {
        std::vector<std::string> names;
        std::istringstream lines(ReadBytes(path));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
                names.push_back(line.substr(1, line.size() - 2));
        }
        return names;
    }

    TempFolder folder;
    std::vector<std::string> reports;
};

TEST_F(ProjectEditSessionTest, AMissingFileOpensWithDefaultsAndIsCreatedByTheCommit)
{
    ProjectEditSession session(folder / "new.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    EXPECT_EQ(session.Params().pens[7], 8);
    EXPECT_EQ(session.Params().atcDelay, 17000);
    EXPECT_FALSE(fs::exists(folder / "new.qva")) << "nothing is written before OK";
    ProjectFileParams edited = session.Params();
    edited.pens[0] = 3;
    ASSERT_TRUE(session.Commit(edited));
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "new.qva"));
    EXPECT_EQ(written.GetInt("HPGL", "Pen1", 0), 3);
    EXPECT_FALSE(written.SectionExists("DXF"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ProjectEditSessionTest, AFileThatExistsButCannotBeReadIsReportedAndNeverWritten)
{
    fs::create_directory(folder / "folder.qva");
    ProjectEditSession session(folder / "folder.qva");
    EXPECT_FALSE(session.Open(Reporter()));
    EXPECT_EQ(session.ErrorText(), "Error on file " + (folder / "folder.qva") + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(folder / "folder.qva"));
}

TEST_F(ProjectEditSessionTest, StrayKeyLinesAreToldOnceAndDroppedByTheCommit)
{
    WriteBytes(folder / "p.qva", "a = 1\r\nb = 2\r\nc = 3\r\n[HPGL]\r\nPen1 = 4\r\n");
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    EXPECT_EQ(reports, std::vector<std::string>{kStrayLine});
    ASSERT_TRUE(session.Commit(session.Params()));
    EXPECT_EQ(reports, std::vector<std::string>{kStrayLine}) << "the commit's reload tells nothing more";
    EXPECT_EQ(ReadBytes(folder / "p.qva").find("a = 1"), std::string::npos);
}

TEST_F(ProjectEditSessionTest, AFileSavedAsUtf8WithBomKeepsItsFirstSectionAndItsMark)
{
    const std::string ucPath = "C:\\Auftr\xC3\xA4ge\\D\xC3\xBCse\\";
    WriteBytes(folder / "p.qva", "\xEF\xBB\xBF[Paths]\r\nUCPath = " + ucPath + "\r\n[HPGL]\r\nPen1 = 7\r\n");
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(session.Params().ucPath, ucPath);
    EXPECT_EQ(session.Params().pens[0], 7);
    ASSERT_TRUE(session.Commit(session.Params()));
    const std::string written = ReadBytes(folder / "p.qva");
    EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF")) << written;
    EXPECT_NE(written.find("UCPath = " + ucPath + "\r\n"), std::string::npos) << written;
    EXPECT_TRUE(reports.empty());
}

TEST_F(ProjectEditSessionTest, NumbersThatDoNotParseReadAsTheCLibraryReadsThem)
{
    WriteBytes(folder / "p.qva", "[HPGL]\nPen1 = x\nPen2 = 7abc\nXYResolution = nan\nZResolution = inf\n"
                                 "[JobEstimating]\nAccel = junk\n[Machine_Settings]\nOrigin = 9\nRasterOrientation = 5\n");
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    const ProjectFileParams& p = session.Params();
    EXPECT_EQ(p.pens[0], 0);
    EXPECT_EQ(p.pens[1], 7);
    EXPECT_TRUE(std::isnan(p.xyResolution));
    EXPECT_TRUE(std::isinf(p.zResolution));
    EXPECT_EQ(p.accel, 0.0);
    ASSERT_TRUE(session.Commit(p));
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "p.qva"));
    EXPECT_EQ(written.GetInt("Machine_Settings", "Origin", 0), 9) << "an origin out of range stays as stored";
    EXPECT_EQ(written.GetInt("Machine_Settings", "RasterOrientation", 0), 5);
}

TEST_F(ProjectEditSessionTest, AWindowsProjectSavedUnchangedTakesTheEditorsLayout)
{
    WriteBytes(folder / "p.qva", ReadBytes(kCommonData + "/windows_project.qva"));
    auto saveUnchanged = [&] {
        ProjectEditSession session(folder / "p.qva");
        ASSERT_TRUE(session.Open(Reporter()));
        ASSERT_TRUE(session.Commit(session.Params()));
    };
    saveUnchanged();
    EXPECT_EQ(ReadBytes(folder / "p.qva"), ReadBytes(kCommonData + "/windows_project_editor.qva"));

    // The sections the first save created stand after those it replaced; the second save moves the replaced
    // ones to the end again.
    saveUnchanged();
    const std::vector<std::string> second = {"DXF", "Machine_Settings", "CADImporter", "Custom Section",
                                             "JobEstimating", "FIXTURES", "Paths", "Files", "CNC", "HPGL"};
    EXPECT_EQ(Sections(folder / "p.qva"), second);
    const std::string afterSecond = ReadBytes(folder / "p.qva");
    saveUnchanged();
    EXPECT_EQ(ReadBytes(folder / "p.qva"), afterSecond);
}

TEST_F(ProjectEditSessionTest, SectionsAnotherProgramSavedWhileTheSheetWasOpenSurvive)
{
    WriteBytes(folder / "p.qva", "[HPGL]\r\nPen1 = 1\r\n");
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));

    CIniFile other;
    ASSERT_TRUE(other.Load(folder / "p.qva"));
    other.SetInt("CADImporter", "InvertY", 1);
    other.SetString("DXF", "Layers1", "Theirs");
    other.SetInt("HPGL", "Pen1", 6);
    ASSERT_TRUE(other.Save(""));

    ProjectFileParams edited = session.Params();
    edited.pens[1] = 9;
    ASSERT_TRUE(session.Commit(edited));
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "p.qva"));
    EXPECT_EQ(written.GetInt("CADImporter", "InvertY", 0), 1);
    EXPECT_EQ(written.GetString("DXF", "Layers1", ""), "Theirs") << "the sheet showed no DXF page";
    EXPECT_EQ(written.GetInt("HPGL", "Pen1", 0), 1) << "the editor's own keys are the user's";
    EXPECT_EQ(written.GetInt("HPGL", "Pen2", 0), 9);
}

TEST_F(ProjectEditSessionTest, AFailedSaveKeepsTheOldFileAndTheEditsForAnotherTry)
{
    const std::string old = ReadBytes(kCommonData + "/windows_project.qva");
    WriteBytes(folder / "p.qva", old);
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    ProjectFileParams edited = session.Params();
    edited.ucPath = "/srv/jobs/";

    // Tests run as root, where file modes stop no write: a file-size limit makes the write fail instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    limit.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool committed = session.Commit(edited);
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(committed);
    EXPECT_EQ(session.ErrorText(), "Error on file " + (folder / "p.qva") + ": File too large");
    EXPECT_EQ(ReadBytes(folder / "p.qva"), old);
    EXPECT_EQ(edited.ucPath, "/srv/jobs/");

    ASSERT_TRUE(session.Commit(edited));
    EXPECT_TRUE(session.ErrorText().empty());
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "p.qva"));
    EXPECT_EQ(written.GetString("Paths", "UCPath", ""), "/srv/jobs/");
}

}  // namespace
