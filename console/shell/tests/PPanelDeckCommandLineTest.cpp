// The console's command line: switches only as whole switch words, paths (absolute ones too) as
// parameters, and when the controllers are connected.

#include "PPanelDeckCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZEL {
namespace {

using Args = std::vector<std::string>;

// Parses args into a fresh command line and returns it by value.
PPanelDeckCommandLine Parsed(const Args& args)
{
    PPanelDeckCommandLine commandLine;
    commandLine.Parse(args);
    return commandLine;
}

// One row: the arguments, plus the command, file name, silent flag and connect decision expected
// from them.
struct Case {
    Args args;
    PPanelDeckCommandLine::ShellCommand command;
    std::string fileName;
    bool silent;
    bool connects;
};

TEST(PPanelDeckCommandLineTest, SwitchesAndPaths)
{
    // Switches start with - or / and match in any letter case, but only as whole words:
    // "/silent.plt" and "--silent" are read as file names, as are absolute paths. Silent, print
    // and unregister runs do not connect the controllers, while a bare run and -Embedding do.
    const Case cases[] = {
        {{}, PPanelDeckCommandLine::FileNew, "", false, true},
        {{"-silent"}, PPanelDeckCommandLine::FileNew, "", true, false},
        {{"/SiLeNt"}, PPanelDeckCommandLine::FileNew, "", true, false},
        {{"/home/op/job.plt"}, PPanelDeckCommandLine::FileOpen, "/home/op/job.plt", false, true},
        {{"/silent.plt"}, PPanelDeckCommandLine::FileOpen, "/silent.plt", false, true},
        {{"--silent"}, PPanelDeckCommandLine::FileOpen, "--silent", false, true},
        {{"/tmp/a b/job 1.gm", "-silent"}, PPanelDeckCommandLine::FileOpen, "/tmp/a b/job 1.gm", true, false},
        {{"-p", "job.plt"}, PPanelDeckCommandLine::FilePrint, "job.plt", false, false},
        {{"/pt", "job.plt", "printer", "driver", "port"}, PPanelDeckCommandLine::FilePrintTo, "job.plt", false, false},
        {{"-Unregister"}, PPanelDeckCommandLine::AppUnregister, "", false, false},
        {{"-Embedding"}, PPanelDeckCommandLine::FileNothing, "", false, true},
    };
    for (const Case& c : cases) {
        const PPanelDeckCommandLine commandLine = Parsed(c.args);
        // The first argument names the failing row, and an empty row shows as (none).
        const std::string label = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(commandLine.GetShellCommand(), c.command) << label;
        EXPECT_EQ(commandLine.GetFileName(), c.fileName) << label;
        EXPECT_EQ(commandLine.IsSilent(), c.silent) << label;
        EXPECT_EQ(commandLine.ShouldConnect(), c.connects) << label;
    }
}

TEST(PPanelDeckCommandLineTest, PrintToTakesPrinterDriverAndPort)
{
    // The three arguments after the file go to printer, driver and port, in that order.
    const PPanelDeckCommandLine commandLine = Parsed({"-pt", "job.plt", "Plotter", "winspool", "LPT1:"});
    EXPECT_EQ(commandLine.GetPrinterName(), "Plotter");
    EXPECT_EQ(commandLine.GetDriverName(), "winspool");
    EXPECT_EQ(commandLine.GetPortName(), "LPT1:");
}

TEST(PPanelDeckCommandLineTest, FlagsPassedAsFlagsAreRecognisedInAnyCase)
{
    PPanelDeckCommandLine commandLine;
    // Called directly with its second argument true, a word without - or / is taken as a switch;
    // with it false, the word becomes the file to open.
    commandLine.ParseParam("SILENT", true, false);
    commandLine.ParseParam("job.plt", false, true);
    EXPECT_TRUE(commandLine.IsSilent());
    EXPECT_EQ(commandLine.GetShellCommand(), PPanelDeckCommandLine::FileOpen);
}

}  // namespace
}  // namespace ZEL
