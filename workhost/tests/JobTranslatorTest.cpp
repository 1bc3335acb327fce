// The job translator WorkHost gives its control: G&M code and HPGL become the controller's texts with the
// project's keys, and a job with a refused command, or with nothing the machine could run, is refused whole
// with the lines named.

#include "JobTranslator.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

short RefusalCode(const std::function<void()>& translate, std::string& description)
{
    try {
        translate();
    } catch (const ComtrellError& failure) {
        description = failure.Description();
        return failure.code;
    }
    return 0;
}

TEST(JobTranslatorTest, ProgramsAndPlotsBecomeTheControllersTexts)
{
    TempFolder home;
    const std::string project = home.Path() + "/machine.qva";
    WriteBytes(project, "[HPGL]\r\nXYResolution=40.0\r\n");
    const struct {
        const char* name;
        JobFileType type;
        std::string job;
        std::string texts;
    } cases[] = {
        {"G&M code", JobFileCnc, "%\nM90\nG90\nG00 X10.0 Y5.0\nG01 X20.0 F300\nM02\n",
         "start_plot CYCLE_START\rslew_mode\r10.000 5.000 AC\rmachine_mode\r300.000 FM\r20.000 5.000 AC\rend_plot\r"},
        {"HPGL in the project's units", JobFileHpgl, "IN;SP1;PU0,0;PD1000,0,1000,1000;PU;SP0;\r\n",
         "start_plot CYCLE_START\rtarvo_2d\r1 tool_change\r1 PU\r0.000 0.000 AC\r1 PD\r25.000 0.000 AC\r"
         "25.000 25.000 AC\r1 PU\rend_plot\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JobTranslator::Result result = JobTranslator::Translate(c.job, c.type, project);
        EXPECT_TRUE(result.failures.empty());
        EXPECT_EQ(result.text, c.texts);
        EXPECT_EQ(JobTranslator::TranslateOrThrow(c.job, c.type, project), c.texts);
    }
}

TEST(JobTranslatorTest, AJobWithARefusedCommandOrNothingToRunIsRefusedWhole)
{
    std::string seven = "M90\n";
    for (int i = 0; i < 7; ++i)
        seven += "G1 X" + std::to_string(i) + "\n";
    const struct {
        const char* name;
        JobFileType type;
        std::string job;
        std::string description;
    } cases[] = {
        {"a refused line", JobFileCnc, "M90\nG00 X1 Y1\nG1 X5\nG00 X2 Y2\nM02\n",
         "The translator refused 1 command(s) of the G&M code program; nothing was sent:\n"
         "line 3: G1: G and M codes have two digits (G01, M02)"},
        {"more refusals than are named", JobFileCnc, seven,
         "The translator refused 7 command(s) of the G&M code program; nothing was sent:\n"
         "line 2: G1: G and M codes have two digits (G01, M02)\nline 3: G1: G and M codes have two digits (G01, M02)\n"
         "line 4: G1: G and M codes have two digits (G01, M02)\nline 5: G1: G and M codes have two digits (G01, M02)\n"
         "line 6: G1: G and M codes have two digits (G01, M02)\n... and 2 more"},
        {"a program without M90", JobFileCnc, "G00 X1 Y1\n",
         "The G&M code program holds nothing the machine could run (no M90 opens it); nothing was sent"},
        {"an empty program", JobFileCnc, "",
         "The G&M code program holds nothing the machine could run (no M90 opens it); nothing was sent"},
        {"a plot without IN", JobFileHpgl, "SP1;PD10,10;\n",
         "The HPGL plot holds nothing the machine could run (no IN opens it); nothing was sent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string description;
        EXPECT_EQ(RefusalCode([&] { JobTranslator::TranslateOrThrow(c.job, c.type, ""); }, description),
                  comtrell::kErrTranslate);
        EXPECT_EQ(description, c.description);
    }
}

// A plot as CAD programs write it: line type, character set and size, direction, a label with its own terminator
// holding ";". WorkHost's own conversion passes over what is not a plot command of its table, and so does the
// translator path: the plot is translated, its geometry whole, and the commands passed over are named.
TEST(JobTranslatorTest, APlotWithCadTextCommandsIsTranslatedAndWhatIsPassedOverIsNamed)
{
    TempFolder home;
    const std::string project = home.Path() + "/machine.qva";
    WriteBytes(project, "[Machine_Settings]\r\nYHigh=600.0\r\n");   // the converters' own ignore list: LT among it
    const std::string plot = "IN;SP1;LT;CS0;DT*;SI0.2,0.3;DI1,0;\r\nPU0,0;LBPART;7*PD1000,0,1000,1000;PU;SP0;\r\n";
    const JobTranslator::Result result = JobTranslator::Translate(plot, JobFileHpgl, project);
    EXPECT_TRUE(result.failures.empty()) << result.failures.front().reason;
    EXPECT_NE(result.text.find("1 PD\r"), std::string::npos) << result.text;
    std::vector<std::string> passedOver;
    for (const JobTranslator::Failure& item : result.passedOver)
        passedOver.push_back(std::to_string(item.line) + " " + item.reason);
    EXPECT_EQ(passedOver, (std::vector<std::string>{"1 CS", "1 DT", "1 SI", "1 DI", "2 LB"}));

    // The plot's geometry is that of the same plot without them.
    EXPECT_EQ(result.text,
              JobTranslator::Translate("IN;SP1;PU0,0;PD1000,0,1000,1000;PU;SP0;\r\n", JobFileHpgl, project).text);

    std::vector<std::string> notes;
    EXPECT_EQ(JobTranslator::TranslateOrThrow(plot, JobFileHpgl, project,
                                              [&](const std::string& text) { notes.push_back(text); }),
              result.text);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "The HPGL plot held 5 command(s) outside the HPGL table; they were passed over:\n"
                        "line 1: CS\nline 1: DT\nline 1: SI\nline 1: DI\nline 2: LB");
}

}  // namespace
