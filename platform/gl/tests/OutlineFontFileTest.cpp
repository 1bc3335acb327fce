#include "OutlineFontLists.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::gl::OutlineFontLists;

TEST(OutlineFontFile, ArialIsMatchedToAnInstalledMetricCompatibleFace)
{
    auto path = OutlineFontLists::FindFontFile("Arial");
    ASSERT_TRUE(path);
    EXPECT_TRUE(std::filesystem::is_regular_file(*path)) << *path;
    // fonts-liberation2 gives Arial's metrics: the preview's label and text sizes depend on them.
    EXPECT_NE(path->find("LiberationSans"), std::string::npos) << *path;
}
