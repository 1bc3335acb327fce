// The raster library of this build: conversions answer 5 with a log line in the session log, null
// arguments 6, and a rubber-stamp profile with a negative value is refused.

#include "Rastrel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, so the find
// checks below then fail.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(RastrelTest, ConversionsAnswerFiveAndLogWhyInTheGivenLog)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "rastrel-test";
    std::filesystem::create_directories(folder);
    const std::string log = (folder / "session.txt").string();
    // Removes any earlier log so that the find checks match only lines written by this run.
    std::filesystem::remove(log);
    // The log path is set before the conversions, so their failure lines go to this file.
    SetRastrelLog(log.c_str());
    InitRasterConverter();

    RasterParams params{};
    EXPECT_EQ(ConvertRaster("in.bmp", "out.trj", &params), 5);
    EXPECT_EQ(ConvertRasterJob("in.trj", "out.trj", &params), 5);
    // A null source or a null record is refused with 6 before any conversion is tried.
    EXPECT_EQ(ConvertRaster(nullptr, "out.trj", &params), 6);
    EXPECT_EQ(ConvertRasterJob("in.trj", "out.trj", nullptr), 6);

    const std::string text = ReadAll(log);
    EXPECT_NE(text.find("Rastrel.dll"), std::string::npos);
    EXPECT_NE(text.find("Raster conversion is not available in this build: in.bmp"), std::string::npos);
    EXPECT_NE(text.find("Raster conversion is not available in this build: in.trj"), std::string::npos);
    // A failed conversion must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.trj"));
    UnInitRasterConverter();
    std::filesystem::remove_all(folder);
}

TEST(RastrelTest, ARubberStampProfileWithANegativeValueIsRefused)
{
    // Zero is accepted on every field. Only a negative value is refused.
    EXPECT_EQ(SetRubberStampParams({0, 0, 0}), 0);
    EXPECT_EQ(SetRubberStampParams({12, 3, 40}), 0);
    EXPECT_NE(SetRubberStampParams({-1, 3, 40}), 0);
}

}  // namespace
