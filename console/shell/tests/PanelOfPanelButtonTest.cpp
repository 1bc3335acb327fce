// Open Panel from a panel control: the local path of the panel a panel button names (through the drive map),
// and nothing from another control, from no control, from a button without a path or on an unmapped drive.

#include "PanelOfPanelButton.h"

#include "DriveMap.h"
#include "NControlNotify.h"
#include "NIniFile.h"
#include "NButtonControl.h"
#include "NPanelButtonControl.h"

#include "TempRegistryHome.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

NPanelButtonControl PanelButton(const std::string& storedPath)
{
    NIniFile store("", -1);  // in memory only
    store.SetSection("Control 1");
    store.PutString("Panel", storedPath);
    NPanelButtonControl button(18);
    button.Load(store);
    return button;
}

class PanelOfPanelButtonTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(drives.SetFolder('S', "/srv/panels")); }

    TempRegistryHome home;
    platform::DriveMap drives;
};

TEST_F(PanelOfPanelButtonTest, APanelButtonsPathIsMadeLocal)
{
    struct Case {
        std::string stored;
        std::optional<std::string> local;
    };
    const Case cases[] = {
        {R"(S:\Tools\Spindle.pdk)", "/srv/panels/Tools/Spindle.pdk"},
        {"/home/op/panels/Main.pdk", "/home/op/panels/Main.pdk"},
        {"Jog \xe9tape.pdk", "Jog \xc3\xa9tape.pdk"},  // Windows-1252 as stored, UTF-8 here
        {R"(Q:\Elsewhere\Lost.pdk)", std::nullopt},      // a drive the map does not hold
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const NPanelButtonControl button = PanelButton(c.stored);
        EXPECT_EQ(PanelOfPanelButton(NControlNotify(&button, 0), drives), c.local);
    }
}

TEST_F(PanelOfPanelButtonTest, OtherControlsAndNoControlOpenNothing)
{
    const NButtonControl other(16);
    EXPECT_EQ(PanelOfPanelButton(NControlNotify(&other, 0), drives), std::nullopt);
    EXPECT_EQ(PanelOfPanelButton(NControlNotify(nullptr, 0), drives), std::nullopt);
}

}  // namespace
}  // namespace ZEL
