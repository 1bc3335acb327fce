// 100 needle meters and 100 numbers on one panel view, each notified at 20 Hz through the poster from another
// thread as the status cache does, for a few seconds of the real event loop. Prints the updates painted per
// second against the updates offered (a painted update is a new value on the screen; notices that arrive
// between two paints of a window count once) and the user-interface thread's share of a core, each beside its
// aim, for each of a few runs on the same panel, with the machine's load.
// Run by hand under an X server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/console/panels/console_panels_windows_bench [seconds] [runs]

#include "MachineLoad.h"
#include "NAnalogMeter.h"
#include "NDigitalMeter.h"
#include "NFont.h"
#include "PStatusCache.h"
#include "ThreadCpuTime.h"

#include "WindowTestPanel.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <algorithm>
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

using platform::LoadAverage;
using platform::ThreadCpuSeconds;

constexpr int kMeters = 100;
constexpr int kNumbers = 100;
constexpr int kRateHz = 20;
// How long the loop runs on after the measured span, for the last offers to be delivered and painted.
constexpr int kDrainMs = 300;
constexpr double kRatioAim = 0.99;
constexpr double kCoreShareAim = 0.25;

struct Run {
    long offered = 0;
    long delivered = 0;
    long painted = 0;
    double wall = 0;
    double cpu = 0;
    double Ratio() const { return offered ? static_cast<double>(painted) / offered : 0.0; }
    double CoreShare() const { return wall > 0 ? cpu / wall : 0.0; }
    bool MeetsAims() const { return Ratio() >= kRatioAim && CoreShare() < kCoreShareAim; }
};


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
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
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
        std::atomic<long> delivered{0};  // notices that reached a control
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
        // Every window shows its first value before the runs begin: a first paint that came after the first
        // notice would show that notice's value as the window's first, which counts as no update.
        {
            wxTimer poll;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                if (lastPainted.size() == controls.size() || std::chrono::steady_clock::now() > deadline)
                    loop->Exit();
            });
            poll.Start(10);
            loop->Run();
        }
        if (lastPainted.size() != controls.size()) {
            std::fprintf(stderr, "only %zu of %zu windows painted\n", lastPainted.size(), controls.size());
            return 1;
        }

        for (RecordingControl* control : controls)
            control->onPrimary = [control, &delivered] { CountingValues(*control, delivered); };

        // One measured span: the sender offers every window a notice at the rate until the span ends.
        const auto measure = [&] {
            Run run;
            std::atomic<bool> stop{false};
            long offered = 0;
            std::thread sender([&] {
                const auto period = std::chrono::milliseconds(1000 / kRateHz);
                auto next = std::chrono::steady_clock::now();
                while (!stop) {
                    // A sender woken late keeps to its beat but does not make up for the delay with two offers
                    // in a row, which no screen could show apart (nor would a status item be read so soon
                    // again): offers stay half a period apart at the least.
                    next = std::max(next + period, std::chrono::steady_clock::now() + period / 2);
                    for (platform::PostTargetId target : targets)
                        if (panel.poster.Post(target, WM_STATUS_CHANGED, 1, 0))
                            ++offered;
                    std::this_thread::sleep_until(next);
                }
            });
            painted = 0;
            const long deliveredBefore = delivered;
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuSeconds();
            // The measured span ends with the last offer; the loop then runs a little longer, so that what was
            // offered before the end can still be delivered and painted.
            wxTimer drain;
            drain.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop->Exit(); });
            wxTimer timer;
            timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                stop = true;
                run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                run.cpu = ThreadCpuSeconds() - cpuStart;
                sender.join();
                drain.StartOnce(kDrainMs);
            });
            timer.StartOnce(static_cast<int>(seconds * 1000));
            loop->Run();
            run.offered = offered;
            run.delivered = delivered - deliveredBefore;
            run.painted = painted;
            return run;
        };

        std::printf("windows: %d meters + %d numbers, %d Hz each, %d runs of %.1f s\n", kMeters, kNumbers, kRateHz,
                    runs, seconds);
        std::printf("aims: painted ratio at least %.2f, user-interface thread under %.0f%% of a core\n", kRatioAim,
                    100 * kCoreShareAim);
        int met = 0;
        for (int i = 1; i <= runs; ++i) {
            const double load = LoadAverage();
            const Run run = measure();
            met += run.MeetsAims();
            std::printf("run %d: offered %ld (%.0f/s), delivered %ld, painted %ld, ratio %.4f (aim %.2f); user-interface thread "
                        "%.1f%% of a core (aim under %.0f%%); %s; load average %.2f\n",
                        i, run.offered, run.offered / run.wall, run.delivered, run.painted, run.Ratio(), kRatioAim,
                        100 * run.CoreShare(), 100 * kCoreShareAim, run.MeetsAims() ? "both met" : "NOT met", load);
        }
        std::printf("both aims met in %d of %d runs\n", met, runs);
    }
    wxEntryCleanup();
    return 0;
}
