// Panels of many items in the running console on the simulated machine: refreshing them, as a controller's
// connect does, repaints each view once whatever its items, and a panel of ten thousand static texts under a
// window manager leaves the console free to answer File > Exit.

#include "CMainFrame.h"
#include "MachineLoad.h"
#include "NControllerDirectory.h"
#include "NPanelDoc.h"
#include "NPanelFrame.h"
#include "NPanelManager.h"
#include "ScriptedPrompt.h"
#include "ShellCommandIds.h"
#include "ShellTestFixture.h"
#include "TestWindowManager.h"

#include <wx/wx.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// A panel of static texts in rows of 100, as a designer lays out a large table of captions.
std::string WriteStaticTextPanel(int items)
{
    const std::string path = std::string(std::getenv("CNCSUITE_HOME")) + "/texts" + std::to_string(items) + ".pdk";
    std::ofstream out(path);
    out << "\n[Panel]\nType = User\n\n[Content]\nControls = " << items << "\n";
    for (int i = 0; i < items; ++i) {
        const int x = (i % 100) * 60, y = (i / 100) * 20;
        out << "\n[Control " << i + 1 << "]\nName = Arial\nFamily = 0\nCharSet = 0\nWeight = 400\nHeight = -12\n"
            << "Text = T" << i << "\nPosition = RECT(" << x << "," << y << "," << x + 56 << "," << y + 18
            << ")\nType = 102\n";
    }
    return path;
}

class LargePanelTest : public ShellTestFixture {
protected:
    // Started on the simulated machine; a link that a busy machine drops is said into a script, not a box
    // that would wait for a person. The script outlives the application, which the fixture ends first.
    bool StartConnected()
    {
        if (!StartAppConnected())
            return false;
        // The main window hands the directory its own prompt whenever it is shown, which under a window manager
        // may come late: the script is handed over again after each.
        Main().Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            event.Skip();
            App().CallAfter([this] {
                if (App().GetMainFrame())
                    App().GetDirectory().SetPrompt(&prompt);
            });
        });
        App().GetDirectory().SetPrompt(&prompt);
        return true;
    }

    CMainFrame& Main() { return *App().GetMainFrame(); }
    NPanelManager& Manager() { return dynamic_cast<NPanelManager&>(Main().GetPanelManager()); }

    // Opens the panel in run mode and waits until its frame shows; its view, or null.
    wxWindow* Open(const std::string& path)
    {
        NPanelDoc* document = Manager().GetTemplate().OpenPanel(&path, false, nullptr, true);
        NPanelFrame* frame = document ? Manager().GetTemplate().FrameOf(*document) : nullptr;
        if (!frame || !PumpUntil([&] { return frame->IsShownOnScreen(); }, 60s))
            return nullptr;
        return frame->GetViewWindow();
    }

    platform::ScriptedPrompt prompt;
};

// Each item placed anew used to repaint the whole view at once, so that the refresh cost a repaint per item.
TEST_F(LargePanelTest, RefreshRepaintsAViewOnceWhateverItsItems)
{
    ASSERT_TRUE(StartConnected());
    wxWindow* view = Open(WriteStaticTextPanel(300));
    ASSERT_NE(view, nullptr);
    int paints = 0;
    view->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    PumpFor(200ms);

    paints = 0;
    Manager().RefreshAllPanels();
    EXPECT_LE(paints, 1) << "the view repainted during the refresh";
    EXPECT_TRUE(PumpUntil([&] { return paints >= 1; })) << "the refreshed view was never repainted";
}

// Under a window manager, as an operator's desktop: the panel opens, the refresh a connect makes returns soon,
// and File > Exit then closes the console. Before, the refresh alone held the console for minutes.
TEST_F(LargePanelTest, TenThousandItemsLeaveTheConsoleAnswering)
{
    test::TestWindowManager windowManager;
    ASSERT_TRUE(windowManager.Ready()) << "openbox did not come up";
    ASSERT_TRUE(StartConnected());
    ASSERT_NE(Open(WriteStaticTextPanel(10000)), nullptr) << "the panel did not open";

    const auto start = std::chrono::steady_clock::now();
    Manager().RefreshAllPanels();
    PumpFor(10ms);
    const auto refresh = std::chrono::steady_clock::now() - start;
    EXPECT_LT(refresh, platform::LoadScaled(3s))
        << std::chrono::duration_cast<std::chrono::milliseconds>(refresh).count() << " ms";

    wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
    Main().GetEventHandler()->ProcessEvent(exit);
    EXPECT_TRUE(PumpUntil([this] { return App().GetMainFrame() == nullptr; }, 30s)) << "the console stayed open";
}

}  // namespace
}  // namespace ZEL
