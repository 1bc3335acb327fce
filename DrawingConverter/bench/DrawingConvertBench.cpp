// Timing and peak memory of whole drawing conversions at 10k, 100k and 1M LINE entities and of one LWPOLYLINE
// with as many vertices, beside the plot converter on the same strokes, each conversion in a child process so
// that its peak memory is its own. Not run by the tests.

#include "DrawingConverter.h"
#include "PlotConverter.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Plotter units per drawing unit, as the plot converter's default resolution.
constexpr long kPlotUnits = 1021;
constexpr long kRowLength = 1000;

// Stroke i: a short line in a grid, two units long, apart from its neighbours.
void Stroke(long i, long& x1, long& y1, long& x2, long& y2)
{
    x1 = (i % kRowLength) * 3;
    y1 = (i / kRowLength) * 3;
    x2 = x1 + 2;
    y2 = y1 + 1;
}

// Vertex i of the zigzag polyline: no two neighbouring pieces are collinear.
void Zigzag(long i, long& x, long& y)
{
    x = i;
    y = (i % 2) * 2 + (i / kRowLength) * 3;
}

std::string LinesDxf(long count)
{
    std::string dxf = "  0\nSECTION\n  2\nENTITIES\n";
    for (long i = 0; i < count; ++i) {
        long x1, y1, x2, y2;
        Stroke(i, x1, y1, x2, y2);
        dxf += fmt::format("  0\nLINE\n  8\n0\n 10\n{}\n 20\n{}\n 11\n{}\n 21\n{}\n", x1, y1, x2, y2);
    }
    return dxf + "  0\nENDSEC\n  0\nEOF\n";
}

std::string LinesPlot(long count)
{
    std::string plot = "IN;SP1;";
    for (long i = 0; i < count; ++i) {
        long x1, y1, x2, y2;
        Stroke(i, x1, y1, x2, y2);
        plot += fmt::format("PU{},{};PD{},{};\n", x1 * kPlotUnits, y1 * kPlotUnits, x2 * kPlotUnits, y2 * kPlotUnits);
    }
    return plot + "PU;";
}

std::string PolylineDxf(long vertices)
{
    std::string dxf = "  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n  8\n0\n 70\n0\n";
    for (long i = 0; i < vertices; ++i) {
        long x, y;
        Zigzag(i, x, y);
        dxf += fmt::format(" 10\n{}\n 20\n{}\n", x, y);
    }
    return dxf + "  0\nENDSEC\n  0\nEOF\n";
}

std::string PolylinePlot(long vertices)
{
    std::string plot = "IN;SP1;PU0,0;PD";
    for (long i = 0; i < vertices; ++i) {
        long x, y;
        Zigzag(i, x, y);
        plot += fmt::format("{}{},{}", i == 0 ? "" : ",", x * kPlotUnits, y * kPlotUnits);
    }
    return plot + ";PU;";
}

struct Measurement {
    double seconds = -1;
    double megabytes = 0;
    int result = -1;
};

Measurement Measure(const std::function<int()>& convert)
{
    Measurement m;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return m;
    pid_t child = ::fork();
    if (child == 0) {
        auto start = Clock::now();
        int result = convert();
        double report[2] = {std::chrono::duration<double>(Clock::now() - start).count(), static_cast<double>(result)};
        ssize_t ignored = ::write(pipeFds[1], report, sizeof report);
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    double report[2] = {-1, -1};
    ssize_t got = ::read(pipeFds[0], report, sizeof report);
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (got == sizeof report) {
        // CPU time rather than wall time: the machine is shared, and the child does nothing but convert.
        m.seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                    usage.ru_stime.tv_usec / 1e6;
        m.result = static_cast<int>(report[1]);
        m.megabytes = usage.ru_maxrss / 1024.0;
    }
    return m;
}

void Compare(const std::string& folder, const char* what, long count, const std::string& dxf, const std::string& plot)
{
    std::string drawing = folder + "/bench.dxf", plotFile = folder + "/bench.plt", project = folder + "/bench.qva";
    std::ofstream(drawing, std::ios::binary) << dxf;
    std::ofstream(plotFile, std::ios::binary) << plot;
    std::ofstream(project) << "";
    std::string job = folder + "/bench.tr";
    Measurement d = Measure([&] { return ConvertDXF(drawing.c_str(), job.c_str(), project.c_str()); });
    Measurement p = Measure([&] { return ConvertHPGL(plotFile.c_str(), job.c_str(), project.c_str()); });
    double n = static_cast<double>(count);
    std::printf("%-12s %8ld: drawing %d %7.3f s CPU %7.1f MB (%6.0f ns, %5.0f B each) | plot %d %7.3f s %7.1f MB "
                "(%6.0f ns, %5.0f B each) | ratio CPU %.2f memory %.2f\n",
                what, count, d.result, d.seconds, d.megabytes, d.seconds * 1e9 / n, d.megabytes * 1048576 / n,
                p.result, p.seconds, p.megabytes, p.seconds * 1e9 / n, p.megabytes * 1048576 / n,
                d.seconds / p.seconds, d.megabytes / p.megabytes);
}

}  // namespace

int main()
{
    std::string folder = (std::filesystem::temp_directory_path() / "drawingbench-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        return 1;
    for (long count : {10000L, 100000L, 1000000L})
        Compare(folder, "LINE", count, LinesDxf(count), LinesPlot(count));
    for (long count : {10000L, 100000L, 1000000L})
        Compare(folder, "LWPOLYLINE", count, PolylineDxf(count), PolylinePlot(count));
    std::filesystem::remove_all(folder);
    return 0;
}
