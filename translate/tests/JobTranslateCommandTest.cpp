// The jobtranslate command: controller texts one a line, or the preview records, of a plot or a G&M program.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string RunCommand(const std::string& arguments, int& status)
{
    std::string output;
    FILE* pipe = ::popen((std::string(JOBTRANSLATE_COMMAND) + " " + arguments + " 2>&1").c_str(), "r");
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

}  // namespace
