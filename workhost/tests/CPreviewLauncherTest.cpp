/*
 * Tests the preview launcher by pointing it at a temporary folder. In one test the folder holds a
 * shell script named PathScope that records its arguments, and the test checks that the job path
 * arrives as one argument after /E and that nothing is logged. In the other the folder is empty,
 * and the launch must fail with one logged error line. WaitForText polls for the script's output
 * until it holds a newline, so a half-written file is never compared.
 */
#include "CPreviewLauncher.h"

#include "TempFolder.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// Rereads the whole file every 5 ms, for up to 20 s passed through platform::LoadScaled. It
// returns the text once it contains a newline; on timeout it returns an empty string, so the
// failure shows as a mismatch in the EXPECT that follows.
std::string WaitForText(const std::string& path)
{
    std::string text;
    const bool lineWritten = platform::PollUntil(
        [&] {
            // Before the script has run the file is absent, so the read yields empty text and
            // polling goes on.
            std::ifstream in(path);
            std::stringstream read;
            read << in.rdbuf();
            text = read.str();
            return text.find('\n') != std::string::npos;
        },
        platform::LoadScaled(20s), 5ms);
    return lineWritten ? text : std::string();
}

TEST(PreviewLauncher, StartsPathScopeBesideWorkHostWithTheJobAsOneArgument)
{
    TempFolder folder;
    const std::string program = folder / "PathScope";
    // The script writes the bracketed arguments to args.tmp and renames it to args.txt last, so
    // args.txt only ever appears complete; the echo adds the newline that WaitForText waits for.
    std::ofstream(program) << "#!/bin/sh\nprintf '[%s]' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                              "echo >> \"$(dirname \"$0\")/args.tmp\"\nmv \"$(dirname \"$0\")/args.tmp\" "
                              "\"$(dirname \"$0\")/args.txt\"\n";
    // owner_all includes the execute bit the script needs in order to be run.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::vector<std::string> errors;
    CPreviewLauncher launcher(folder.Path(), [&](const std::string& entry) { errors.push_back(entry); });

    // The path holds a space, a semicolon and a tilde; the expected output shows it reaches the
    // script unsplit and unexpanded.
    EXPECT_TRUE(launcher.LaunchPreview("/home/op/DNC/my part; rm -rf ~.trj"));
    EXPECT_EQ(WaitForText(folder / "args.txt"), "[/E][/home/op/DNC/my part; rm -rf ~.trj]\n");
    EXPECT_TRUE(errors.empty());
}

TEST(PreviewLauncher, AFailedStartIsLogged)
{
    TempFolder folder;
    std::vector<std::string> errors;
    CPreviewLauncher launcher(folder.Path(), [&](const std::string& entry) { errors.push_back(entry); });
    // With no PathScope in the folder the start fails, and the error callback gets exactly one
    // entry.
    EXPECT_FALSE(launcher.LaunchPreview("part.trj"));
    EXPECT_EQ(errors, (std::vector<std::string>{"ERROR: Failed to launch PathScope"}));
}

}  // namespace
