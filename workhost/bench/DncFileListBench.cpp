// The DNC file list on large folders: ShowFolder of 1k, 10k and 100k job files beside a plain sorted listing
// of the same folder (std::filesystem and a sort), and PageDown through the whole list on a 4 x 10 grid
// (time per page key; it should not grow with the list). Then the figures beside their aims: ShowFolder of
// 100k files against the plain listing of the same folder, and its growth from 10k to 100k files against the
// plain listing's. Run by hand:
//   build/workhost/workhost_dnc_bench
#include "CDncFileList.h"
#include "CJobFileTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <stdlib.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One folder per size, made once per run and removed at exit.
class Folders {
public:
    // Removes every folder Of made, with its files, as the static object is destroyed at exit.
    ~Folders()
    {
        for (const auto& [count, folder] : m_folders)
            fs::remove_all(folder);
    }

    // Makes the folder for a count only the first time it is asked for; later benchmarks of the
    // same size get the stored one.
    const std::string& Of(int count)
    {
        auto found = m_folders.find(count);
        if (found != m_folders.end())
            return found->second;
        // mkdtemp replaces the X's in place and creates the folder; on failure the process aborts.
        std::string pattern = (fs::temp_directory_path() / "cncsuite-dnc-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        // The numbers 0 to count - 1 are written in an order shuffled with a fixed seed, so
        // creation order differs from name order the same way on every run.
        std::vector<int> numbers(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            numbers[static_cast<std::size_t>(i)] = i;
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(27));
        for (int number : numbers) {
            char name[32];
            // Zeros in front make name order equal number order, e.g. 42 gives "/Job000042.nc";
            // the leading '/' joins it to the folder.
            std::snprintf(name, sizeof name, "/Job%06d.nc", number);
            std::FILE* file = std::fopen((pattern + name).c_str(), "wb");
            if (file)
                std::fclose(file);
        }
        // The reference points into a map node, which stays valid as later sizes are added.
        return m_folders.emplace(count, pattern).first->second;
    }

private:
    std::map<int, std::string> m_folders;
};

// At namespace scope, so the folders outlive all benchmarks and go only as the program ends.
Folders folders;

CDncFileList MakeList(const std::string& root)
{
    // Only the extension "nc" counts as a CNC job, which every made file has; the second callback
    // ignores its input.
    CDncFileList list([](const std::string& path) {
                          return CJobFileTypes::ExtensionOf(path) == "nc" ? JobFileCnc : JobFileUnknown;
                      },
                      [](const std::string&) {});
    list.SetRoot(root);
    list.SetGrid(4, 10);
    return list;
}

void BM_PlainSortedListing(benchmark::State& state)
{
    const std::string& folder = folders.Of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> names;
        // Names are gathered and sorted by plain byte order, the baseline ShowFolder is measured
        // against.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // Keeps the compiler from dropping the unused listing.
        benchmark::DoNotOptimize(names.data());
    }
    // Items are files, so the rate is files listed per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainSortedListing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ShowFolder(benchmark::State& state)
{
    const std::string& folder = folders.Of(static_cast<int>(state.range(0)));
    // The list is made once, outside the timed loop, so each iteration times ShowFolder alone.
    CDncFileList list = MakeList(folder);
    for (auto _ : state) {
        list.ShowFolder(folder, 10);
        benchmark::DoNotOptimize(list.Entries().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShowFolder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PageDown(benchmark::State& state)
{
    const std::string& folder = folders.Of(static_cast<int>(state.range(0)));
    CDncFileList list = MakeList(folder);
    list.ShowFolder(folder, 10);
    // Index of the last file: when the selection reaches it, the list is shown again with timing
    // paused, so every timed key moves through the list instead of resting at its end.
    const std::size_t lastFile = static_cast<std::size_t>(state.range(0)) - 1;
    for (auto _ : state) {
        list.PageDown();
        if (list.Selection() == lastFile) {
            state.PauseTiming();
            list.ShowFolder(folder, 10);
            state.ResumeTiming();
        }
    }
    // One item per key press.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageDown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Keeps the time of each run besides printing it.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    // Stores the mean real time per iteration under each run's name, e.g. 0.5 s over 10 iterations
    // gives 0.05, then prints as usual.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    double Seconds(const std::string& name) const
    {
        auto found = m_seconds.find(name);
        // A name with no run gives 0, which PrintFigures takes as absent.
        return found == m_seconds.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_seconds;
};

void PrintFigures(const FigureReporter& reporter)
{
    const double show100k = reporter.Seconds("BM_ShowFolder/100000");
    const double show10k = reporter.Seconds("BM_ShowFolder/10000");
    const double plain100k = reporter.Seconds("BM_PlainSortedListing/100000");
    const double plain10k = reporter.Seconds("BM_PlainSortedListing/10000");
    // If getloadavg fills nothing, -1.0 is printed.
    double load[1] = {-1};
    ::getloadavg(load, 1);
    std::printf("\nFigures (load average %.1f):\n", load[0]);
    // The ratio is printed only when both runs gave a time, so a filter that leaves one out prints
    // nothing.
    if (show100k > 0 && plain100k > 0) {
        const double ratio = show100k / plain100k;
        std::printf("  ShowFolder / plain sorted listing, 100k files   %6.2f x   aim <= 1.5   %s\n", ratio,
                    ratio <= 1.5 ? "met" : "NOT MET");
    }
    if (show100k > 0 && show10k > 0 && plain100k > 0 && plain10k > 0) {
        // ShowFolder's growth from 10k to 100k may be up to 1.5 times the plain listing's, e.g.
        // plain growth 12 x allows up to 18 x.
        const double growth = show100k / show10k;
        const double plainGrowth = plain100k / plain10k;
        std::printf("  ShowFolder 100k / 10k files                     %6.2f x   aim n log n (plain listing %.2f x)  %s\n",
                    growth, plainGrowth, growth <= 1.5 * plainGrowth ? "met" : "NOT MET");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Arguments the benchmark library does not know end the program with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FigureReporter reporter;
    // The reporter prints and remembers each time, which PrintFigures reads after all runs.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintFigures(reporter);
    benchmark::Shutdown();
    return 0;
}
