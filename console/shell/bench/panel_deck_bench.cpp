// The console on the simulated machine with a large panel: the time a panel of many static texts takes to open,
// to be refreshed as at a controller's connect and to close, how soon a second start's hand-over at a connect and
// a stop signal are answered with it open, and the user-interface thread's share of a core at idle with the
// sample panels open, each beside its aim, with the machine's load.
// Run by hand under an X server, best with a window manager as on an operator's desktop:
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c 'openbox & build/console/shell/panel_deck_bench [items] [idle s]'

#include "CMainFrame.h"
#include "ConsoleInstance.h"
#include "CPanelDeckApp.h"
#include "DriveMap.h"
#include "KelvaneMessageSimulator.h"
#include "MachineLoad.h"
#include "NControllerDirectory.h"
#include "NPanelDoc.h"
#include "NPanelDocTemplate.h"
#include "NPanelFrame.h"
#include "NPanelManager.h"
#include "NRealKelvane.h"
#include "PortMap.h"
#include "StaticTextPanelFile.h"
#include "ThreadCpuTime.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>

using namespace ZEL;

namespace {

using platform::LoadAverage;
using platform::ThreadCpuSeconds;

constexpr double kOpenAimSeconds = 2.0;
constexpr double kRefreshAimSeconds = 0.5;
constexpr double kIdleCoreShareAim = 0.05;
// File > Exit (which closes the panels first), a stop signal and a hand-over are to be answered within a second.
constexpr double kAnswerAimSeconds = 1.0;
const char* const kSamples[] = {"MachineOperator.pdk", "Operator.pdk", "Jobs.pdk"};


double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the application's own kind of event loop (blocking while nothing happens, as the console does) until
// the condition holds, looking at it every few milliseconds, or the limit passes.
bool RunUntil(wxEventLoopBase& loop, const std::function<bool()>& condition, double limitSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    bool held = condition();
    if (held)
        return true;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        held = condition();
        if (held || SecondsSince(start) > limitSeconds)
            loop.Exit();
    });
    poll.Start(5);
    loop.Run();
    return held;
}

// The loop runs untouched for the span: nothing of the bench wakes it.
void RunIdle(wxEventLoopBase& loop, double seconds)
{
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    end.StartOnce(static_cast<int>(seconds * 1000));
    loop.Run();
}

const char* Verdict(bool met)
{
    return met ? "meets its aim" : "MISSES its aim";
}

// Prints how long something took since the start, in time and in the thread's own time, beside its aim; true
// when it met the aim.
bool ReportTime(const char* what, std::chrono::steady_clock::time_point start, double cpuStart, double aim)
{
    const double seconds = SecondsSince(start);
    std::printf("%s: %.3f s, %.3f s of the thread's CPU (aim under %.1f s): %s\n", what, seconds,
                ThreadCpuSeconds() - cpuStart, aim, Verdict(seconds < aim));
    return seconds < aim;
}

}  // namespace

int main(int argc, char** argv)
{
    const int items = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const double idleSeconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 5.0;

    char pattern[] = "/tmp/paneldeck-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string home = pattern;
    setenv("CNCSUITE_HOME", home.c_str(), 1);
    const std::string runtime = home + "/runtime";
    ::mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 0);
    const std::string panelPath = home + "/large.pdk";
    test::WriteStaticTextPanelFile(panelPath, items);

    sim::KelvaneMessageSimulator simulator{{0}};
    if (!simulator.Start() || !platform::PortMap().SetDevicePath(1, simulator.DevicePath()) ||
        !platform::DriveMap().SetFolder('S', PANEL_SAMPLES_DIR)) {
        std::fprintf(stderr, "the simulated machine did not start\n");
        return 1;
    }

    wxApp::SetInstance(new CPanelDeckApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    int status = 0;
    {
        std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
        wxEventLoopActivator activator(loop.get());
        if (!wxTheApp->CallOnInit()) {
            std::fprintf(stderr, "the console did not start\n");
            return 1;
        }
        CPanelDeckApp& app = wxGetApp();
        NControllerDirectory& directory = app.GetDirectory();
        NRealKelvane* controller = directory.FindReal("");
        if (!controller || !RunUntil(*loop, [&] { return directory.IsConnected(*controller); }, 30)) {
            std::fprintf(stderr, "the controller did not connect\n");
            return 1;
        }
        auto& manager = dynamic_cast<NPanelManager&>(app.GetMainFrame()->GetPanelManager());
        NPanelDocTemplate& panels = manager.GetTemplate();
        std::printf("panel: %d static texts; load average %.2f\n", items, LoadAverage());

        // Open: from the request to the panel's frame on the screen with its view painted.
        auto start = std::chrono::steady_clock::now();
        double cpu = ThreadCpuSeconds();
        NPanelDoc* large = panels.OpenPanel(&panelPath, false, nullptr, true);
        NPanelFrame* frame = large ? panels.FrameOf(*large) : nullptr;
        if (!frame || !RunUntil(*loop, [&] { return frame->IsShown() && !loop->Pending(); }, 120)) {
            std::fprintf(stderr, "the panel did not open\n");
            return 1;
        }
        status |= ReportTime("open", start, cpu, kOpenAimSeconds) ? 0 : 2;

        // Connect refresh: what a controller's connect does to the open panels, until the loop is free again.
        start = std::chrono::steady_clock::now();
        cpu = ThreadCpuSeconds();
        manager.RefreshAllPanels();
        RunUntil(*loop, [&] { return !loop->Pending(); }, 120);
        status |= ReportTime("connect refresh", start, cpu, kRefreshAimSeconds) ? 0 : 4;

        // Hand-over at a connect: a second start's command line sent as the link connects again (the refresh
        // and the configuration query on the loop first), until the console has taken it.
        start = std::chrono::steady_clock::now();
        cpu = ThreadCpuSeconds();
        app.CallAfter([&app, id = controller->GetId()] {
            app.GetDirectory().OnConnectionMessage(NControllerDirectory::kConnected, id);
        });
        std::future<bool> handOver = std::async(std::launch::async, [] {
            const auto console = ConsoleInstance::FindRunningInstance();
            return console && ConsoleInstance::SendCommandLine(*console, {}, 1);
        });
        RunUntil(*loop, [&] { return handOver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 120);
        if (!handOver.get()) {
            std::fprintf(stderr, "the hand-over was not taken\n");
            return 1;
        }
        status |= ReportTime("hand-over at a connect", start, cpu, kAnswerAimSeconds) ? 0 : 32;

        // Close: the panel's frame closed as File > Exit closes it, until the frame is gone.
        start = std::chrono::steady_clock::now();
        cpu = ThreadCpuSeconds();
        frame->Close(true);
        RunUntil(*loop, [&] { return panels.GetDocuments().empty(); }, 120);
        status |= ReportTime("close", start, cpu, kAnswerAimSeconds) ? 0 : 16;

        // Idle: the samples open and showing the machine's values, nobody touching anything.
        for (const char* sample : kSamples) {
            const std::string path = std::string(PANEL_SAMPLES_DIR) + "/" + sample;
            if (!panels.OpenPanel(&path, false, nullptr, true)) {
                std::fprintf(stderr, "the sample %s did not open\n", sample);
                return 1;
            }
        }
        RunIdle(*loop, 2.0);
        const double load = LoadAverage();
        const double cpuStart = ThreadCpuSeconds();
        start = std::chrono::steady_clock::now();
        RunIdle(*loop, idleSeconds);
        const double share = (ThreadCpuSeconds() - cpuStart) / SecondsSince(start);
        std::printf("idle with %zu samples open: user-interface thread %.1f%% of a core over %.0f s (aim under "
                    "%.0f%%): %s; load average %.2f\n",
                    std::size(kSamples), 100 * share, idleSeconds, 100 * kIdleCoreShareAim,
                    Verdict(share < kIdleCoreShareAim), load);
        status |= share < kIdleCoreShareAim ? 0 : 8;

        // Stop signal: the large panel open again beside the samples, a kill as a session's end sends it, until
        // the console's main window is gone.
        large = panels.OpenPanel(&panelPath, false, nullptr, true);
        frame = large ? panels.FrameOf(*large) : nullptr;
        if (!frame || !RunUntil(*loop, [&] { return frame->IsShown() && !loop->Pending(); }, 120)) {
            std::fprintf(stderr, "the panel did not open again\n");
            return 1;
        }
        start = std::chrono::steady_clock::now();
        cpu = ThreadCpuSeconds();
        std::raise(SIGTERM);
        RunUntil(*loop, [&] { return app.GetMainFrame() == nullptr; }, 120);
        status |= ReportTime("stop signal", start, cpu, kAnswerAimSeconds) ? 0 : 64;
        if (CMainFrame* main = app.GetMainFrame())
            main->Close(true);
        RunUntil(*loop, [&] { return app.GetMainFrame() == nullptr; }, 10);
        app.OnExit();
    }
    wxEntryCleanup();
    simulator.Stop();
    std::filesystem::remove_all(home);
    return status;
}
