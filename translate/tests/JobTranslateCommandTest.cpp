// The jobtranslate command: controller texts one a line, or the preview records, of a plot or a G&M program.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs jobtranslate with the arguments (and redirections) given, in `folder` when one is given; stderr joins
// stdout unless the arguments redirect it.
std::string RunCommand(const std::string& arguments, int& status, const std::string& folder = "")
{
    std::string output;
    const std::string command = (folder.empty() ? "" : "cd '" + folder + "' && ") +
                                std::string(JOBTRANSLATE_COMMAND) + " " + arguments +
                                (arguments.find("2>") == std::string::npos ? " 2>&1" : "");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    status = ::pclose(pipe);
    return output;
}

TEST(JobTranslateCommandTest, PrintsTextsOrPreviewRecords)
{
    ProjectFile project("[HPGL]\r\nXYResolution=10\r\n");
    const std::string plot = project.Folder() + "/job.plt";
    std::ofstream(plot, std::ios::binary) << "IN;PA10,0;PD;PA10,10;SP0;";
    int status = -1;
    EXPECT_EQ(RunCommand(plot + " " + project.Path(), status),
              "start_plot CYCLE_START\ntarvo_2d\n1.000 0.000 AC\n1 PD\n1.000 1.000 AC\nend_plot\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(RunCommand(plot + " " + project.Path() + " --preview", status),
              "begin\nsegment 0.000 0.000 0.000 1.000 0.000 0.000 C8C8C8\n"
              "segment 1.000 0.000 0.000 1.000 1.000 0.000 00FFFF\n"
              "extents 1.000 0.000 0.000 1.000 1.000 0.000\nend\n");
    EXPECT_EQ(status, 0);
    const std::string program = project.Folder() + "/job.nc";
    std::ofstream(program, std::ios::binary) << "%\r\nM90\r\nG01 X1 Y2\r\nM02\r\n";
    EXPECT_EQ(RunCommand(program, status), "start_plot CYCLE_START\nmachine_mode\n1.000 2.000 AC\nend_plot\n");
    EXPECT_EQ(status, 0);
    RunCommand("", status);
    EXPECT_NE(status, 0);
    RunCommand(project.Folder() + "/missing.plt", status);
    EXPECT_NE(status, 0);
}

// A person checking a program learns which lines the machine would not run, and why, and the exit code says so.
TEST(JobTranslateCommandTest, NamesEveryFailedLineAndExitsNonZero)
{
    ProjectFile project("");
    const std::string program = project.Folder() + "/job.nc";
    std::ofstream(program, std::ios::binary) << "M90\r\nG00 X10 Y0\r\nG02 X20 Y0 R5\r\nG01 X1\r\nG00 Z1 (UP)\r\nM02\r\n";
    int status = -1;
    const std::string output = RunCommand(program + " 2>/dev/null", status);
    EXPECT_EQ(output, "start_plot CYCLE_START\nslew_mode\n10.000 0.000 AC\nmachine_mode\n1.000 0.000 AC\nend_plot\n");
    EXPECT_NE(status, 0);
    const std::string errors = RunCommand(program + " 2>&1 >/dev/null", status);
    EXPECT_EQ(errors, program + ":3: G02 does not take the word R\n" + program +
                          ":5: \"(UP)\" is not part of the dialect (comments start with //)\n"
                          "jobtranslate: 2 commands of " + program + " failed and moved nothing\n");
    EXPECT_NE(status, 0);

    std::ofstream(program, std::ios::binary) << "G00 X10 Y0\nG01 X1\nM02\n";
    EXPECT_EQ(RunCommand(program, status), "jobtranslate: " + program +
                                               " is neither a G&M code program (no line starts with M90) nor an HPGL "
                                               "plot (no IN command): nothing to translate\n");
    EXPECT_NE(status, 0);
}

// A project named by a path relative to the current folder is that file; one that exists nowhere is an error,
// not a silent run with the defaults.
TEST(JobTranslateCommandTest, ProjectRelativeToTheCurrentFolder)
{
    ProjectFile folder("");
    std::ofstream(folder.Folder() + "/h.qva", std::ios::binary) << "[HPGL]\r\nXYResolution=10\r\n";
    std::ofstream(folder.Folder() + "/job.plt", std::ios::binary) << "IN;PA10,0;SP0;";
    int status = -1;
    EXPECT_EQ(RunCommand("job.plt h.qva 2>&1", status, folder.Folder()),
              "start_plot CYCLE_START\ntarvo_2d\n1.000 0.000 AC\nend_plot\n");
    EXPECT_EQ(status, 0);
    const std::string output = RunCommand("job.plt nothere.qva", status, folder.Folder());
    EXPECT_NE(output.find("project file nothere.qva not found"), std::string::npos) << output;
    EXPECT_NE(status, 0);
    // A symbolic link to a project that is gone is refused as the converters refuse it, not run with defaults.
    std::filesystem::create_symlink(folder.Folder() + "/gone.qva", folder.Folder() + "/link.qva");
    const std::string dangling = RunCommand("job.plt link.qva 2>&1", status, folder.Folder());
    EXPECT_NE(dangling.find(folder.Folder() + "/link.qva: No such file or directory"), std::string::npos) << dangling;
    EXPECT_EQ(dangling.find("start_plot"), std::string::npos) << dangling;
    EXPECT_NE(status, 0);
}

// An editor's "UTF-8 with BOM" project: its first section counts like any other.
TEST(JobTranslateCommandTest, ProjectSavedWithAUtf8BomIsReadWhole)
{
    ProjectFile folder("");
    std::ofstream(folder.Folder() + "/bom.qva", std::ios::binary) << "\xEF\xBB\xBF[Hpgl]\r\nPen1=7\r\n";
    std::ofstream(folder.Folder() + "/job.plt", std::ios::binary) << "IN;SP1;PD;SP0;";
    int status = -1;
    EXPECT_EQ(RunCommand("job.plt bom.qva 2>&1", status, folder.Folder()),
              "start_plot CYCLE_START\ntarvo_2d\n7 tool_change\n7 PD\nend_plot\n");
    EXPECT_EQ(status, 0);
}

}  // namespace
