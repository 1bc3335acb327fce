// Windows-form paths on this system: backslashes to '/', a drive letter through the drive map, nothing for a
// drive the map does not hold; UTF-8 text passes unchanged.

#include "WindowsPath.h"

#include "DriveMap.h"
#include "TempRegistryHome.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsPathTest, StoredPathsBecomeLocalPaths)
{
    TempRegistryHome home;
    platform::DriveMap drives;
    ASSERT_TRUE(drives.SetFolder('c', "/srv/windows-c/"));
    ASSERT_TRUE(drives.SetFolder('D', "/"));
    struct Case {
        std::string_view stored;
        std::optional<std::string> local;
    };
    const Case cases[] = {
        {"C:\\DNC\\", "/srv/windows-c/DNC/"},
        {"c:/Jobs\\Caf\xC3\xA9.trj", "/srv/windows-c/Jobs/Caf\xC3\xA9.trj"},
        {"C:\\", "/srv/windows-c"},
        {"D:\\dnc", "/dnc"},
        {"E:\\DNC", std::nullopt},
        {"jobs\\part.trj", "jobs/part.trj"},
        {"/home/me/dnc", "/home/me/dnc"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WindowsPath::ToLocal(c.stored, drives), c.local) << c.stored;
    EXPECT_EQ(platform::WindowsPath::ToLocal("C:\\DNC"), "/srv/windows-c/DNC") << "the user's map";
}

}  // namespace
