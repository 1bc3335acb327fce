// The About box's model: the versions of the suite's libraries that are loaded here, nothing for the others,
// and the AboutInfo texts of the profile.

#include "CAboutModel.h"

#include "Rastrel.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutModel, LoadedLibrariesShowTheirVersionsAndOthersNothing)
{
    TempFolder home{true};
    CAppProfile profile{"Quorvanta", "WorkHost"};
    profile.WriteProfileString("AboutInfo", "Line1", "Line one");
    profile.WriteProfileString("AboutInfo", "URL", "https://example.org");
    InitRasterConverter();  // keeps Rastrel loaded here

    const CAboutModel model = CAboutModel::Build(profile, nullptr);
    EXPECT_EQ(model.line1, "Line one");
    EXPECT_EQ(model.line2, "");
    EXPECT_EQ(model.url, "https://example.org");
    ASSERT_EQ(model.modules.size(), 9u);
    EXPECT_EQ(model.modules[0].label, "ComtrellCtrl Version:");
    EXPECT_EQ(model.modules[2].label, "Rastrel Version:");
    EXPECT_EQ(model.modules[2].version, "1.0.0.1");
    EXPECT_EQ(model.modules[1].version, "") << "Morphel is not loaded";
    EXPECT_EQ(model.modules[8].version, "") << "SetupDesk is not loaded";
}

}  // namespace
