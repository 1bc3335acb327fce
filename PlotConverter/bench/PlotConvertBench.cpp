// Timing of whole conversions of a plot of random pen-down vectors (strokes of eight vectors, anywhere on the
// sheet, in no order), each run by the plotconvert program in a process of its own so that its CPU time and
// peak memory are its own: the plain conversion, the one with nearest-next chaining (linking and nesting on,
// no band order) at two sizes for its growth, and hp2xx reading the same file (-m hpgl), for comparison. Beside
// them a plot of as many short strokes (one vector each, 1.19 million by default, as CAD hatching and text
// come), converted with Y inverted and linked, nested and chained: its peak memory against the file's size.
// The machine may be shared, so the runs take turns a few rounds over and each figure takes the fastest run of
// each (the one least disturbed), with the spread of the others beside it. Each figure is printed beside its
// aim. Not run by the tests.
//
//   PlotConverterBench [VECTORS [SHORT_STROKES]]   (defaults 1000000 and 1190000)

#include "MachineLoad.h"
#include "RandomPlot.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::LoadAverage;

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

struct Run {
    bool ok = false;
    double wall = 0, cpu = 0;  // seconds
    double peakMiB = 0;
    double slowestCpu = 0;  // of the runs taken together
};

// The fastest of the runs by CPU time, with the slowest one's CPU time; failed when any failed.
Run Fastest(const std::vector<Run>& runs)
{
    Run best;
    for (const Run& run : runs) {
        if (!run.ok)
            return Run{};
        if (!best.ok || run.cpu < best.cpu)
            best = run;
    }
    for (const Run& run : runs)
        best.slowestCpu = std::max(best.slowestCpu, run.cpu);
    return best;
}

// Runs the program with its arguments, its output thrown away.
Run Measure(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    auto start = Clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Run run;
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
              usage.ru_stime.tv_usec / 1e6;
    run.peakMiB = usage.ru_maxrss / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

Run Convert(const std::string& folder, const std::string& plot, bool chaining)
{
    std::string project = folder + (chaining ? "/chained.qva" : "/plain.qva");
    std::ofstream(project) << (chaining ? "[CADImporter]\nLinkContours=1\nEmbeddContours=1\nOptimizeSlew=0\n"
                                        : "[CADImporter]\nLinkContours=0\nEmbeddContours=0\nOptimizeSlew=0\n");
    return Measure({PLOTCONVERT_COMMAND, plot, folder + "/bench.tr", project});
}

Run ConvertInvertedY(const std::string& folder, const std::string& plot)
{
    std::string project = folder + "/inverted.qva";
    std::ofstream(project) << "[Machine_Settings]\nYHigh=600\n[CADImporter]\nInvertY=1\n";
    return Measure({PLOTCONVERT_COMMAND, plot, folder + "/bench.tr", project});
}

void Print(const char* what, long vectors, const Run& run)
{
    if (!run.ok) {
        std::printf("  %-34s %9ld vectors: FAILED\n", what, vectors);
        return;
    }
    std::printf("  %-34s %9ld vectors: %7.2f s CPU (slowest %5.2f), %7.2f s wall, peak %7.1f MiB\n", what, vectors,
                run.cpu, run.slowestCpu, run.wall, run.peakMiB);
}

void Figure(const char* what, double value, const char* unit, const char* aim, bool met)
{
    std::printf("  %-44s %9.2f %-4s aim %-14s %s\n", what, value, unit, aim, met ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv)
{
    const long vectors = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long shortStrokes = argc > 2 ? std::atol(argv[2]) : 1190000;
    const long smaller = vectors / 10;
    std::string folder = (std::filesystem::temp_directory_path() / "plotbench-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        return 1;
    const std::string plot = folder + "/bench.plt";
    const std::string smallPlot = folder + "/small.plt";
    random_plot::Write(plot, vectors);
    random_plot::Write(smallPlot, smaller);
    const std::string shortPlot = folder + "/short.plt";
    random_plot::Write(shortPlot, shortStrokes, 1);
    const double shortMiB = static_cast<double>(std::filesystem::file_size(shortPlot)) / 1048576.0;

    std::printf("Load average at the start: %.1f on %ld cores\n", LoadAverage(), ::sysconf(_SC_NPROCESSORS_ONLN));
    std::vector<Run> plainRuns, chainedSmallRuns, chainedRuns, outsideRuns, shortInvertedRuns, shortChainedRuns;
    for (int round = 0; round < kRounds; ++round) {
        shortInvertedRuns.push_back(ConvertInvertedY(folder, shortPlot));
        shortChainedRuns.push_back(Convert(folder, shortPlot, true));
        plainRuns.push_back(Convert(folder, plot, false));
        chainedSmallRuns.push_back(Convert(folder, smallPlot, true));
        chainedRuns.push_back(Convert(folder, plot, true));
        outsideRuns.push_back(Measure({"hp2xx", "-q", "-m", "hpgl", "-f", folder + "/hp2xx.hpgl", plot}));
    }
    std::printf("Runs (strokes of %ld random vectors, in no order), fastest of %d:\n", random_plot::kVectorsPerStroke,
                kRounds);
    Run plain = Fastest(plainRuns);
    Print("plain (no linking, nesting, order)", vectors, plain);
    Run chainedSmall = Fastest(chainedSmallRuns);
    Print("linked, nested, chained", smaller, chainedSmall);
    Run chained = Fastest(chainedRuns);
    Print("linked, nested, chained", vectors, chained);
    Run outside = Fastest(outsideRuns);
    Print("hp2xx -m hpgl", vectors, outside);
    Run shortInverted = Fastest(shortInvertedRuns);
    Print("short strokes, Y inverted", shortStrokes, shortInverted);
    Run shortChained = Fastest(shortChainedRuns);
    Print("short strokes, chained", shortStrokes, shortChained);

    std::printf("Figures (load average now %.1f):\n", LoadAverage());
    if (plain.ok && chained.ok)
        Figure("chained / plain conversion, CPU", chained.cpu / plain.cpu, "x", "<= 2", chained.cpu <= 2 * plain.cpu);
    if (chained.ok && chainedSmall.ok && chainedSmall.cpu > 0) {
        // n log n grows by 10 × log(10 n) / log(n) over ten times the vectors: about 1.1 as an exponent.
        double growth = std::log10(chained.cpu / chainedSmall.cpu);
        Figure("chained growth exponent (x10 vectors)", growth, "", "n log n (~1.1)", growth < 1.25);
    }
    if (plain.ok && outside.ok)
        Figure("plain conversion / hp2xx, CPU", plain.cpu / outside.cpu, "x", "<= 1.2", plain.cpu <= 1.2 * outside.cpu);
    if (plain.ok) {
        double bytes = plain.peakMiB * 1048576.0 / static_cast<double>(vectors);
        Figure("plain conversion peak memory per vector", bytes, "B", "< 80", bytes < 80);
    }
    if (chained.ok) {
        double bytes = chained.peakMiB * 1048576.0 / static_cast<double>(vectors);
        Figure("chained conversion peak memory per vector", bytes, "B", "< 80", bytes < 80);
    }
    for (const auto& [what, run] : {std::pair{"short strokes, Y inverted: peak / file", shortInverted},
                                    std::pair{"short strokes, chained: peak / file", shortChained}}) {
        if (run.ok)
            Figure(what, run.peakMiB / shortMiB, "x", "< 4", run.peakMiB < 4 * shortMiB);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
