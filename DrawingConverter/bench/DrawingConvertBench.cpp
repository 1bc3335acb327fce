// Timing and peak memory of whole drawing conversions at 10k, 100k and 1M LINE entities, of one LWPOLYLINE
// with as many vertices and of a mixed drawing (200k LINE, 20k ARC, 5k LWPOLYLINE with a bulge at every
// vertex), beside the plot converter on the same strokes and arcs, each conversion in a child process so that
// its CPU time and peak memory are its own. The mixed drawing's CPU time per segment against the plot's is
// printed beside its aim. Not run by the tests.
//
//   DrawingConverterBench [--mix-only]

#include "DrawingConverter.h"
#include "MachineLoad.h"
#include "PlotConverter.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using platform::LoadAverage;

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

// The mixed drawing: lines as Stroke gives them, quarter arcs of radius 1 and open polylines whose every
// piece is an arc of the same bulge, each kind on a grid of its own.
constexpr long kMixLines = 200000;
constexpr long kMixArcs = 20000;
constexpr long kMixPolylines = 5000;
constexpr long kMixVertices = 8;
constexpr double kMixBulge = 0.4;
constexpr long kMixSegments = kMixLines + kMixArcs + kMixPolylines * (kMixVertices - 1);
constexpr long kArcRowsFrom = kMixLines / kRowLength * 3 + 10;

void MixArc(long i, long& cx, long& cy)
{
    cx = (i % kRowLength) * 3;
    cy = kArcRowsFrom + (i / kRowLength) * 3;
}

void MixVertex(long polyline, long k, long& x, long& y)
{
    x = (polyline % 100) * 3 * kMixVertices + 3 * k;
    y = kArcRowsFrom + (kMixArcs / kRowLength) * 3 + 10 + (polyline / 100) * 3;
}

std::string MixDxf()
{
    std::string dxf = "  0\nSECTION\n  2\nENTITIES\n";
    for (long i = 0; i < kMixLines; ++i) {
        long x1, y1, x2, y2;
        Stroke(i, x1, y1, x2, y2);
        dxf += fmt::format("  0\nLINE\n  8\n0\n 10\n{}\n 20\n{}\n 11\n{}\n 21\n{}\n", x1, y1, x2, y2);
    }
    for (long i = 0; i < kMixArcs; ++i) {
        long cx, cy;
        MixArc(i, cx, cy);
        dxf += fmt::format("  0\nARC\n  8\n0\n 10\n{}\n 20\n{}\n 40\n1\n 50\n0\n 51\n90\n", cx, cy);
    }
    for (long p = 0; p < kMixPolylines; ++p) {
        dxf += fmt::format("  0\nLWPOLYLINE\n  8\n0\n 90\n{}\n 70\n0\n", kMixVertices);
        for (long k = 0; k < kMixVertices; ++k) {
            long x, y;
            MixVertex(p, k, x, y);
            dxf += fmt::format(" 10\n{}\n 20\n{}\n 42\n{}\n", x, y, kMixBulge);
        }
    }
    return dxf + "  0\nENDSEC\n  0\nEOF\n";
}

// The same segments as plot statements: a quarter arc drawn from its start, each polyline piece an arc through
// the centre its bulge gives (to the left of the chord for a positive bulge) and a sweep of four times the
// bulge's arc tangent.
std::string MixPlot()
{
    std::string plot = "IN;SP1;";
    for (long i = 0; i < kMixLines; ++i) {
        long x1, y1, x2, y2;
        Stroke(i, x1, y1, x2, y2);
        plot += fmt::format("PU{},{};PD{},{};\n", x1 * kPlotUnits, y1 * kPlotUnits, x2 * kPlotUnits, y2 * kPlotUnits);
    }
    for (long i = 0; i < kMixArcs; ++i) {
        long cx, cy;
        MixArc(i, cx, cy);
        plot += fmt::format("PU{},{};PD;AA{},{},90;\n", (cx + 1) * kPlotUnits, cy * kPlotUnits, cx * kPlotUnits,
                            cy * kPlotUnits);
    }
    const double sweep = 4.0 * std::atan(kMixBulge);
    for (long p = 0; p < kMixPolylines; ++p) {
        long x, y;
        MixVertex(p, 0, x, y);
        plot += fmt::format("PU{},{};PD;", x * kPlotUnits, y * kPlotUnits);
        for (long k = 1; k < kMixVertices; ++k) {
            long px, py;
            MixVertex(p, k - 1, px, py);
            MixVertex(p, k, x, y);
            const double chord = std::hypot(double(x - px), double(y - py));
            const double apothem = chord / 2.0 / std::tan(sweep / 2.0);  // from the chord's middle to the centre
            const double cx = (px + x) / 2.0 - apothem * (y - py) / chord;
            const double cy = (py + y) / 2.0 + apothem * (x - px) / chord;
            plot += fmt::format("AA{:.3f},{:.3f},{:.6f};", cx * kPlotUnits, cy * kPlotUnits, sweep * 180.0 / std::numbers::pi);
        }
        plot += "\n";
    }
    return plot + "PU;";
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

struct Comparison {
    Measurement drawing, plot;
};

Comparison Compare(const std::string& folder, const char* what, long count, const std::string& dxf,
                   const std::string& plot)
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
    return {d, p};
}

// The mixed drawing, converted a few times: on a shared machine the fastest run of each converter is the one
// least disturbed, and the spread tells how much the others were.
void CompareMix(const std::string& folder)
{
    constexpr int kRuns = 5;
    const std::string dxf = MixDxf(), plot = MixPlot();
    std::vector<double> drawing, plotted;
    for (int run = 0; run < kRuns; ++run) {
        Comparison c = Compare(folder, "mixed", kMixSegments, dxf, plot);
        if (c.drawing.result != 0 || c.plot.result != 0) {
            std::printf("mixed drawing: a conversion FAILED\n");
            return;
        }
        drawing.push_back(c.drawing.seconds);
        plotted.push_back(c.plot.seconds);
    }
    std::sort(drawing.begin(), drawing.end());
    std::sort(plotted.begin(), plotted.end());
    const double n = static_cast<double>(kMixSegments);
    const double ratio = drawing.front() / plotted.front();
    std::printf("mixed drawing (%ld LINE, %ld ARC, %ld LWPOLYLINE of %ld bulged vertices; %ld segments), fastest of "
                "%d runs, load average now %.1f:\n",
                kMixLines, kMixArcs, kMixPolylines, kMixVertices, kMixSegments, kRuns, LoadAverage());
    std::printf("  drawing %6.0f ns a segment (runs %.3f-%.3f s), plot %6.0f ns a segment (runs %.3f-%.3f s)\n",
                drawing.front() * 1e9 / n, drawing.front(), drawing.back(), plotted.front() * 1e9 / n,
                plotted.front(), plotted.back());
    std::printf("  drawing / plot CPU a segment %9.2f x  aim <= 1.5  %s\n", ratio, ratio <= 1.5 ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = (std::filesystem::temp_directory_path() / "drawingbench-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        return 1;
    std::printf("Load average at the start: %.1f on %ld cores\n", LoadAverage(), ::sysconf(_SC_NPROCESSORS_ONLN));
    if (argc > 1 && std::string(argv[1]) == "--mix-only") {
        CompareMix(folder);
        std::filesystem::remove_all(folder);
        return 0;
    }
    for (long count : {10000L, 100000L, 1000000L})
        Compare(folder, "LINE", count, LinesDxf(count), LinesPlot(count));
    for (long count : {10000L, 100000L, 1000000L})
        Compare(folder, "LWPOLYLINE", count, PolylineDxf(count), PolylinePlot(count));
    CompareMix(folder);
    std::filesystem::remove_all(folder);
    return 0;
}
