// The export called where it cannot run: without a wx application, without a path, from another thread.
// Each returns at once and touches nothing.

#include "SetupDesk.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SetupDeskExport, ReturnsAtOnceWithoutAnApplicationOrAPath)
{
    TempFolder folder;
    const std::string path = folder / "project.qva";
    testing::internal::CaptureStderr();
    EditProjectFile(nullptr);
    EditProjectFile("");
    EditProjectFile(path.c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(said.find("EditProjectFile: no project file given"), std::string::npos) << said;
    EXPECT_NE(said.find("EditProjectFile: no wx application runs in this program"), std::string::npos) << said;
}

}  // namespace
