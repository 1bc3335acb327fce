// Picture paths from panel files on this system: Windows-1252 to UTF-8, backslashes to '/', a drive letter
// through the drive map, and no file at all for a drive the map does not hold.

#include "NDib.h"
#include "PanelPath.h"

#include "BmpBuilder.h"
#include "DriveMap.h"
#include "TempFolder.h"
#include "TempRegistryHome.h"

#include <gtest/gtest.h>

namespace ZEL::test {
namespace {

TEST(PanelPathTest, StoredPathsBecomeLocalPaths)
{
    ::TempRegistryHome home;
    // Drive folders set here are kept under the temporary home made above, so the user's own
    // settings stay untouched.
    platform::DriveMap drives;
    // The drive letter is matched regardless of case: 'c' here serves both "C:" and "c:" below.
    ASSERT_TRUE(drives.SetFolder('c', "/srv/windows-c/"));
    ASSERT_TRUE(drives.SetFolder('D', "/"));
    struct Case {
        std::string_view stored;
        std::optional<std::string> local;
    };
    // The trailing separator of a folder is dropped, so "C:\" gives the folder itself and D mapped
    // to "/" gives "/x.bmp". "C:lamp.bmp" resolves from the drive's folder. Paths without a drive
    // only change their separators, and an unmapped drive gives no path. The byte 0xE9 becomes two
    // UTF-8 bytes.
    const Case cases[] = {
        {"C:\\Panels\\lamp.bmp", "/srv/windows-c/Panels/lamp.bmp"},
        {"c:/Panels\\Caf\xE9.bmp", "/srv/windows-c/Panels/Caf\xC3\xA9.bmp"},
        {"C:lamp.bmp", "/srv/windows-c/lamp.bmp"},
        {"C:\\", "/srv/windows-c"},
        {"D:\\x.bmp", "/x.bmp"},
        {"E:\\Panels\\lamp.bmp", std::nullopt},
        {"pictures\\lamp.bmp", "pictures/lamp.bmp"},
        {"/home/me/lamp.bmp", "/home/me/lamp.bmp"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelPath::ToLocal(c.stored, drives), c.local) << c.stored;
    // An empty folder removes the drive; the one-argument ToLocal reads the stored map, which the
    // change has already reached.
    ASSERT_TRUE(drives.SetFolder('C', ""));
    EXPECT_EQ(PanelPath::ToLocal("C:\\Panels\\lamp.bmp"), std::nullopt) << "removed again";
}

TEST(PanelPathTest, APictureOnADriveLoadsThroughTheDriveMap)
{
    ::TempRegistryHome home;
    TempFolder folder;
    std::filesystem::create_directory(folder / "Panels");
    WriteBytes(folder / "Panels/lamp.bmp", BuildBmp({.data = std::vector<std::uint8_t>(16, 0x80)}));
    NDib dib;
    // While the drive is unmapped there is no path, so the placeholder shows instead of the
    // picture.
    EXPECT_FALSE(PanelPath::ToLocal("C:\\Panels\\lamp.bmp").has_value()) << "no entry: the placeholder shows";
    ASSERT_TRUE(platform::DriveMap().SetFolder('C', folder.Path()));
    const auto path = PanelPath::ToLocal("C:\\Panels\\lamp.bmp");
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(dib.Load(*path));
    EXPECT_EQ(dib.GetWidth(), 2);
}

}  // namespace
}  // namespace ZEL::test
