#include "CPreviewLauncher.h"

#include "TempFolder.h"
#include "MachineLoad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::string WaitForText(const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find('\n') != std::string::npos) return text.str();
        std::this_thread::sleep_for(5ms);
    }
    return {};
}

TEST(PreviewLauncher, StartsPathScopeBesideWorkHostWithTheJobAsOneArgument)
{
    TempFolder folder;
    const std::string program = folder / "PathScope";
    std::ofstream(program) << "#!/bin/sh\nprintf '[%s]' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                              "echo >> \"$(dirname \"$0\")/args.tmp\"\nmv \"$(dirname \"$0\")/args.tmp\" "
                              "\"$(dirname \"$0\")/args.txt\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::vector<std::string> errors;
    CPreviewLauncher launcher(folder.Path(), [&](const std::string& entry) { errors.push_back(entry); });

    EXPECT_TRUE(launcher.LaunchPreview("/home/op/DNC/my part; rm -rf ~.trj"));
    EXPECT_EQ(WaitForText(folder / "args.txt"), "[/E][/home/op/DNC/my part; rm -rf ~.trj]\n");
    EXPECT_TRUE(errors.empty());
}

TEST(PreviewLauncher, AFailedStartIsLogged)
{
    TempFolder folder;
    std::vector<std::string> errors;
    CPreviewLauncher launcher(folder.Path(), [&](const std::string& entry) { errors.push_back(entry); });
    EXPECT_FALSE(launcher.LaunchPreview("part.trj"));
    EXPECT_EQ(errors, (std::vector<std::string>{"ERROR: Failed to launch PathScope"}));
}

}  // namespace
