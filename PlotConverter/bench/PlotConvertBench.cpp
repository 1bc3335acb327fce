// Timing of whole conversions (band ordering, linking and nesting on) at 10k, 100k and 1M pen-down vectors,
// each in a child process so that its peak memory is its own; then the growth of the nearest-next chaining,
// which is quadratic in the number of contours. Not run by the tests.

#include "CContourList.h"
#include "CLineSegment.h"
#include "CSlewOptimizer.h"
#include "PlotConverter.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Each cell of the plot: a closed square of four vectors, and inside it two open strokes of two vectors each
// whose ends meet, so that linking joins them and nesting puts them into the square.
constexpr int kVectorsPerCell = 8;
constexpr int kCellPitch = 2042;  // plotter units: 2 output units

std::string MakePlot(long vectors)
{
    long cells = vectors / kVectorsPerCell;
    long side = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(cells))));
    std::string plot = "IN;SP1;";
    plot.reserve(static_cast<std::size_t>(vectors) * 16);
    for (long i = 0; i < cells; ++i) {
        long x = (i % side) * kCellPitch;
        long y = (i / side) * kCellPitch;
        plot += fmt::format("PU{},{};PD{},{},{},{},{},{},{},{};", x, y, x + 1800, y, x + 1800, y + 1800, x, y + 1800,
                            x, y);
        plot += fmt::format("PU{},{};PD{},{},{},{};", x + 300, y + 300, x + 900, y + 300, x + 900, y + 900);
        plot += fmt::format("PU{},{};PD{},{},{},{};PU;\n", x + 300, y + 1500, x + 300, y + 900, x + 900, y + 900);
    }
    return plot;
}

void TimeConversion(const std::string& folder, long vectors)
{
    std::string input = folder + "/bench.plt";
    std::string output = folder + "/bench.tr";
    std::string project = folder + "/bench.qva";
    std::ofstream(input, std::ios::binary) << MakePlot(vectors);
    std::ofstream(project) << "[CADImporter]\nLinkContours=1\nEmbeddContours=1\nOptimizeSlew=8\nSlewScanWidth=5\n";

    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return;
    pid_t child = ::fork();
    if (child == 0) {
        auto start = Clock::now();
        int result = ConvertHPGL(input.c_str(), output.c_str(), project.c_str());
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        double report[2] = {seconds, static_cast<double>(result)};
        ssize_t ignored = ::write(pipeFds[1], report, sizeof report);
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    double report[2] = {0, -1};
    ssize_t got = ::read(pipeFds[0], report, sizeof report);
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (got != sizeof report) {
        std::printf("%9ld vectors: the conversion did not finish\n", vectors);
        return;
    }
    std::printf("%9ld vectors: result %d, %8.3f s, %10.0f vectors/s, peak memory %7.1f MB, job %7.1f MB\n", vectors,
                static_cast<int>(report[1]), report[0], vectors / report[0], usage.ru_maxrss / 1024.0,
                std::filesystem::file_size(output) / 1048576.0);
}

void TimeChaining(long contours)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
    CContourList list;
    for (long i = 0; i < contours; ++i) {
        CPoint3D start{coordinate(random), coordinate(random)};
        auto contour = std::make_unique<CContour>();
        contour->Absorb(std::make_unique<CLineSegment>(start, CPoint3D{start.x + 1, start.y + 1}));
        list.Add(std::move(contour));
    }
    CPoint3D origin{0, 0};
    auto start = Clock::now();
    CSlewOptimizer().OrderByChaining(list, &origin, true);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    double n = static_cast<double>(contours);
    std::printf("%9ld contours: %8.3f s, %6.2f ns per contour pair (n²)\n", contours, seconds, seconds * 1e9 / (n * n));
}

}  // namespace

int main()
{
    std::string folder = (std::filesystem::temp_directory_path() / "plotbench-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        return 1;
    std::printf("Conversions (band order 8, linking and nesting on):\n");
    for (long vectors : {10000L, 100000L, 1000000L})
        TimeConversion(folder, vectors);
    std::printf("Nearest-next chaining:\n");
    for (long contours : {1000L, 10000L, 100000L})
        TimeChaining(contours);
    std::filesystem::remove_all(folder);
    return 0;
}
