// The panel file dialog's filter and names: the list's closing bars go, extensions match in any letter case,
// a saved name gets the default extension, and the folder a remembering dialog keeps.

#include "PanelFileFilter.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

TEST(PanelFileFilterTest, FilterForTheDialog)
{
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"Control Panels (*.pdk)|*.pdk||", "Control Panels (*.pdk)|*.[pP][dD][kK]"},
        {"Control Panels (*.pdk)|*.pdk|All Files (*.*)|*.*||",
         "Control Panels (*.pdk)|*.[pP][dD][kK]|All Files (*.*)|*.*"},
        {"Pictures (*.bmp;*.dib)|*.bmp;*.dib", "Pictures (*.bmp;*.dib)|*.[bB][mM][pP];*.[dD][iI][bB]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanelFileFilter::ForDialog(c.given), c.shown) << c.given;
}

TEST(PanelFileFilterTest, DefaultExtensionAndFolder)
{
    const struct {
        const char* chosen;
        const char* saved;
        const char* folder;
    } cases[] = {
        {"/home/op/Main", "/home/op/Main.pdk", "/home/op"},
        {"/home/op/Main.PDK", "/home/op/Main.PDK", "/home/op"},
        {"/home/op.d/Main", "/home/op.d/Main.pdk", "/home/op.d"},
        {"/Main", "/Main.pdk", "/"},
        {"Main", "Main.pdk", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelFileFilter::WithDefaultExtension(c.chosen, "pdk"), c.saved) << c.chosen;
        EXPECT_EQ(PanelFileFilter::FolderOf(c.chosen), c.folder) << c.chosen;
    }
}

}  // namespace
}  // namespace ZEL
