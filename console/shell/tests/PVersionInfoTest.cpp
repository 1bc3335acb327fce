// Version information: the program file's time in asctime form (UTC), the joined query text, and a
// file whose status cannot be read.

#include "PVersionInfo.h"

#include <gtest/gtest.h>

#include <clocale>

namespace ZEL {
namespace {

TEST(PVersionInfoTest, FileTimeIsAsctimeInUtcWithoutLineEnd)
{
    // 2026-12-14 17:47:13 UTC
    EXPECT_EQ(PVersionInfo::FormatFileTime(1797270433), "Mon Dec 14 17:47:13 2026");
}

TEST(PVersionInfoTest, FileTimeIgnoresTheUserLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale";
    EXPECT_EQ(PVersionInfo::FormatFileTime(0), "Thu Jan  1 00:00:00 1970");
    std::setlocale(LC_ALL, "C");
}

TEST(PVersionInfoTest, RunningProgramGivesItsPathAndTheFixedVersion)
{
    PVersionInfo info;
    ASSERT_TRUE(PVersionInfo::Read("PanelDeck", PVersionInfo::ProgramPath(), info));
    EXPECT_EQ(info.version, "0.0002");
    EXPECT_EQ(info.path, PVersionInfo::ProgramPath());
    EXPECT_EQ(info.Joined(), "PanelDeck\n0.0002\n" + info.fileTime + "\n" + info.path);
    EXPECT_EQ(info.AboutText(), "PanelDeck Version 0.0002\n" + info.fileTime);
}

TEST(PVersionInfoTest, MissingProgramFileFails)
{
    PVersionInfo info;
    EXPECT_FALSE(PVersionInfo::Read("PanelDeck", "/nonexistent/PanelDeck", info));
}

}  // namespace
}  // namespace ZEL
