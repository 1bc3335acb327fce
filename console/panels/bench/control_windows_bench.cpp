// 100 needle meters and 100 numbers on one panel view, each notified at 20 Hz through the poster from another
// thread as the status cache does, for a few seconds of the real event loop. Prints the updates painted per
// second against the updates offered (a painted update is a new value on the screen; notices that arrive
// between two paints of a window count once) and the user-interface thread's share of a core.
// Run by hand under an X server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/console/panels/console_panels_windows_bench [seconds]

#include "NAnalogMeter.h"
#include "NDigitalMeter.h"
#include "NFont.h"
#include "PStatusCache.h"

#include "WindowTestPanel.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <thread>
#include <vector>

using namespace ZEL;
using namespace ZEL::test;

namespace {

constexpr int kMeters = 100;
constexpr int kNumbers = 100;
constexpr int kRateHz = 20;
// How long the loop runs on after the measured span, for the last offers to be delivered and painted.
constexpr int kDrainMs = 300;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Each notice gives the control a new value, as a changing axis would.
void CountingValues(RecordingControl& control, std::atomic<long>& delivered)
{
    control.liveValue = control.primaryUpdates;
    control.liveText = std::to_string(control.primaryUpdates);
    ++delivered;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    {
        std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
        wxEventLoopActivator activator(loop.get());
        WindowTestPanel panel;
        panel.frame->SetSize(1280, 1000);
        FontSettings font;
        NFont::InitSettings(font);

        std::map<wxWindow*, double> lastPainted;
        long painted = 0;
        std::atomic<long> delivered{0};
        std::vector<RecordingControl*> controls;
        for (int i = 0; i < kMeters + kNumbers; ++i) {
            const bool meter = i < kMeters;
            const int column = i % 20, row = i / 20;
            const NRect rect{column * 62, row * 95, column * 62 + 60, row * 95 + (meter ? 90 : 30)};
            RecordingControl& control = panel.Place(meter ? WindowKind::kNeedleMeter : WindowKind::kNumber, rect);
            if (meter)
                control.meter->SetRange(0, 1e9);
            controls.push_back(&control);
        }
        // The value each window shows when it has painted: a new one is a painted update.
        panel.host.SetDesignMarksPainter([&](wxWindow& item, wxDC&) {
            double shown = 0;
            if (auto* meter = dynamic_cast<NAnalogMeter*>(&item))
                shown = meter->GetModel().GetValue();
            else if (auto* number = dynamic_cast<NDigitalMeter*>(&item))
                shown = std::atof(number->GetText().c_str());
            auto [it, fresh] = lastPainted.emplace(&item, shown);
            if (!fresh && it->second == shown)
                return;
            it->second = shown;
            ++painted;
        });
        std::vector<platform::PostTargetId> targets;
        for (RecordingControl* control : controls)
            targets.push_back(control->GetWindow()->GetPostTarget());
        loop->Dispatch();
        while (loop->Pending())
            loop->Dispatch();

        for (RecordingControl* control : controls)
            control->onPrimary = [control, &delivered] { CountingValues(*control, delivered); };

        std::atomic<bool> stop{false};
        long offered = 0;
        std::thread sender([&] {
            auto next = std::chrono::steady_clock::now();
            while (!stop) {
                for (platform::PostTargetId target : targets)
                    if (panel.poster.Post(target, WM_STATUS_CHANGED, 1, 0))
                        ++offered;
                next += std::chrono::milliseconds(1000 / kRateHz);
                std::this_thread::sleep_until(next);
            }
        });

        painted = 0;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        double wall = 0, cpu = 0;
        // The measured span ends with the last offer; the loop then runs a little longer, so that what was
        // offered before the end can still be delivered and painted (offers made after the loop had stopped
        // counted as unpainted before).
        wxTimer drain;
        drain.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop->Exit(); });
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            stop = true;
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            cpu = ThreadCpuSeconds() - cpuStart;
            sender.join();
            drain.StartOnce(kDrainMs);
        });
        timer.StartOnce(static_cast<int>(seconds * 1000));
        loop->Run();

        const double ratio = offered ? static_cast<double>(painted) / offered : 0.0;
        std::printf("windows: %d meters + %d numbers, %d Hz each, %.1f s\n", kMeters, kNumbers, kRateHz, wall);
        std::printf("updates offered: %ld (%.0f/s), delivered: %ld, painted: %ld (%.0f/s), ratio %.3f\n", offered,
                    offered / wall, delivered.load(), painted, painted / wall, ratio);
        std::printf("user-interface thread: %.1f%% of a core\n", 100.0 * cpu / wall);
        std::printf("aim: ratio at least 0.99, under 25%% of a core\n");
    }
    wxEntryCleanup();
    return 0;
}
