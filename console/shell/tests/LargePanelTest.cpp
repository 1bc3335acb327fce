// Panels of many items in the running console on the simulated machine: refreshing them, as a controller's
// connect does, repaints each view once whatever its items, and with a panel of ten thousand static texts open
// under a window manager the console answers File > Exit, a second start's hand-over and a stop signal within
// a second, at a connect and after; a panel larger than its frame opens there without a GTK warning.

#include "CMainFrame.h"
#include "ConsoleInstance.h"
#include "GtkWarningCounter.h"
#include "MachineLoad.h"
#include "NControllerDirectory.h"
#include "NPanelDoc.h"
#include "NPanelFrame.h"
#include "NPanelManager.h"
#include "ScriptedPrompt.h"
#include "ShellCommandIds.h"
#include "ShellTestFixture.h"
#include "StandardErrorCapture.h"
#include "StaticTextPanelFile.h"
#include "TestWindowManager.h"
#include "ThreadCpuTime.h"

#include <gtk/gtk.h>
#include <wx/wx.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// A panel of static texts in rows of 100, in the test's home.
std::string WriteStaticTextPanel(int items)
{
    const std::string path = std::string(std::getenv("CNCSUITE_HOME")) + "/texts" + std::to_string(items) + ".pdk";
    test::WriteStaticTextPanelFile(path, items);
    return path;
}

using Seconds = std::chrono::duration<double>;

// The time the calling thread has run on a core: what the console spent itself, whatever else the machine does.
Seconds ThreadCpuTime()
{
    return Seconds(platform::ThreadCpuSeconds());
}

// What answering something cost the console: the time until the answer, and the user-interface thread's own
// share of it.
struct AnswerTime {
    Seconds wall{};
    Seconds cpu{};
};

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

    // Runs the action on the console's loop, then pumps it until the answer holds: the time that took.
    AnswerTime TimeAnswer(const std::function<void()>& action, const std::function<bool()>& answered)
    {
        const auto start = std::chrono::steady_clock::now();
        const Seconds cpu = ThreadCpuTime();
        action();
        EXPECT_TRUE(PumpUntil(answered, 60s)) << "never answered";
        return {std::chrono::steady_clock::now() - start, ThreadCpuTime() - cpu};
    }

    // A second start hands its (empty) command line over from its own process; here from another thread, while
    // this one runs the console's loop. Taken or not, the answer has come when the future is ready.
    static std::future<bool> StartHandOver()
    {
        return std::async(std::launch::async, [] {
            const auto console = ConsoleInstance::FindRunningInstance(platform::LoadScaled(10s));
            return console && ConsoleInstance::SendCommandLine(*console, {}, 1, platform::LoadScaled(10s));
        });
    }

    // What a controller's connect does on the console's loop: its configuration asked for, every panel refreshed.
    void PostConnect()
    {
        NController* controller = App().GetDirectory().Find("");
        ASSERT_NE(controller, nullptr);
        App().CallAfter([this, id = controller->GetId()] {
            App().GetDirectory().OnConnectionMessage(NControllerDirectory::kConnected, id);
        });
    }

    static void ExpectWithinASecond(const AnswerTime& time, const std::string& what)
    {
        // The thread's own time holds on a busy machine (a build that checks every memory access runs slower); the
        // wall time is stretched by the machine's load.
        EXPECT_LT(time.cpu, Seconds(platform::kBuildSlowdown)) << what << ": " << time.cpu.count() << " s of the console's time";
        EXPECT_LT(time.wall, platform::LoadScaled(1s)) << what << ": " << time.wall.count() << " s";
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
// and File > Exit then closes the console within a second. Before, the refresh alone held the console for
// minutes, and the close of ten thousand windows took seconds.
TEST_F(LargePanelTest, TenThousandItemsLeaveTheConsoleAnswering)
{
    platform::TestWindowManager windowManager;
    ASSERT_TRUE(windowManager.Ready()) << "openbox did not come up";
    ASSERT_TRUE(StartConnected());
    ASSERT_NE(Open(WriteStaticTextPanel(10000)), nullptr) << "the panel did not open";

    const auto start = std::chrono::steady_clock::now();
    Manager().RefreshAllPanels();
    PumpFor(10ms);
    const auto refresh = std::chrono::steady_clock::now() - start;
    EXPECT_LT(refresh, platform::LoadScaled(3s))
        << std::chrono::duration_cast<std::chrono::milliseconds>(refresh).count() << " ms";

    ExpectWithinASecond(TimeAnswer(
                            [this] {
                                wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
                                Main().GetEventHandler()->ProcessEvent(exit);
                            },
                            [this] { return App().GetMainFrame() == nullptr; }),
                        "File > Exit");
}

// Under a window manager wx shows a frame late, once it knows the size of the manager's frame, and GTK lays the
// frame out meanwhile at a stand-in size of a few pixels: the view's scroll bars of a panel larger than its
// frame did not fit in that, a Gtk-CRITICAL at some of the panel's first shows. Each opening is a first show.
TEST_F(LargePanelTest, UnderAWindowManagerALargePanelOpensWithoutGtkWarnings)
{
    platform::TestWindowManager windowManager;
    ASSERT_TRUE(windowManager.Ready()) << "openbox did not come up";
    ASSERT_TRUE(StartConnected());
    const std::string path = WriteStaticTextPanel(2000);
    // GTK's layout checks write to the standard error past GLib's log handlers.
    platform::GtkWarningCounter warnings;
    platform::StandardErrorCapture standardError(std::string(std::getenv("CNCSUITE_HOME")) + "/stderr.txt");
    for (int opening = 0; opening < 8; ++opening) {
        NPanelDoc* document = Manager().GetTemplate().OpenPanel(&path, false, nullptr, true);
        ASSERT_NE(document, nullptr) << "opening " << opening;
        NPanelFrame* frame = Manager().GetTemplate().FrameOf(*document);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(frame->GetHandle()) != FALSE; }, 60s))
            << "opening " << opening;
        PumpFor(50ms);   // the window manager's first configure and the layout after
        frame->Destroy();
        ASSERT_TRUE(PumpUntil([&] { return Manager().GetTemplate().FrameOf(*document) == nullptr; }, 10s));
    }
    const std::string written = standardError.Restore();

    EXPECT_TRUE(warnings.messages.empty()) << warnings.messages.size() << " warnings, the first: "
                                           << warnings.messages.front();
    EXPECT_EQ(written.find("CRITICAL"), std::string::npos) << written;
    EXPECT_EQ(written.find("WARNING"), std::string::npos) << written;
}

// Before, each of ten thousand captions was a window of the desktop's own: the panel took seconds to open and
// as long to close, and nothing else was answered meanwhile.
TEST_F(LargePanelTest, TenThousandItemsOpenTheConsoleAnswersAHandOverAndAStopSignalWithinASecond)
{
    platform::TestWindowManager windowManager;
    ASSERT_TRUE(windowManager.Ready()) << "openbox did not come up";
    ASSERT_TRUE(StartConnected());
    const std::string path = WriteStaticTextPanel(10000);
    const auto start = std::chrono::steady_clock::now();
    const Seconds cpu = ThreadCpuTime();
    ASSERT_NE(Open(path), nullptr) << "the panel did not open";
    const Seconds open = ThreadCpuTime() - cpu;
    const Seconds openWall = std::chrono::steady_clock::now() - start;
    EXPECT_LT(open, 2s) << open.count() << " s of the console's time to open";
    EXPECT_LT(openWall, platform::LoadScaled(2s)) << openWall.count() << " s to open";
    PumpFor(100ms);

    std::future<bool> handOver;
    const auto handedOver = [&] { return handOver.wait_for(0s) == std::future_status::ready; };
    ExpectWithinASecond(TimeAnswer([&] { handOver = StartHandOver(); }, handedOver), "hand-over");
    EXPECT_TRUE(handOver.get()) << "the hand-over was refused";

    ExpectWithinASecond(TimeAnswer(
                            [&] {
                                PostConnect();
                                handOver = StartHandOver();
                            },
                            handedOver),
                        "hand-over at a connect");
    EXPECT_TRUE(handOver.get()) << "the hand-over at a connect was refused";

    ExpectWithinASecond(TimeAnswer(
                            [&] {
                                PostConnect();
                                std::raise(SIGTERM);
                            },
                            [this] { return App().GetMainFrame() == nullptr; }),
                        "stop signal at a connect");
}

}  // namespace
}  // namespace ZEL
