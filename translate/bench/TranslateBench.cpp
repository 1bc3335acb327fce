// A plot of a million pen-down vectors and arcs through the controller-text device into a receiver that takes
// everything: texts and bytes per second, and how many 115200-baud lines (11,520 bytes/s) that would feed.
// A G&M program of a million lines (moves and arcs) through the preview device, tool compensation off and on, as
// one path or as paths each entered by a plunge: lines per second (the same for a quarter million: linear) and the
// process's peak memory.

#include "CCNCTranslator.h"
#include "CPlotConverter.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fmt/format.h>

#include <string>

namespace {

constexpr double kLineBytesPerSecond = 11520.0;

class CountingSink final : public ITranslatorSink {
public:
    long Notify(TranslatorNotify& record) override
    {
        if (record.event == TranslatorEvent::kText) {
            ++texts;
            bytes += static_cast<std::size_t>(record.value);
            return record.value;
        }
        return 0;
    }
    std::size_t texts = 0;
    std::size_t bytes = 0;
};

std::string MillionVectorPlot()
{
    std::string plot = "IN;SP1;PU0,0;PD";
    plot.reserve(16 * 1000000);
    for (int i = 0; i < 1000000; ++i) {
        if (i % 10 == 9) {
            plot += ";AR100,0,45;PD";
        } else {
            plot += std::to_string(i % 20000) + "," + std::to_string((i * 7) % 15000);
            plot += i % 10 == 8 ? "" : ",";
        }
    }
    plot += ";PU;SP0;";
    return plot;
}

void BM_MotionTranslation(benchmark::State& state)
{
    const std::string plot = MillionVectorPlot();
    std::size_t texts = 0, bytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        {
            CPlotConverter translator(nullptr);
            translator.DoMotion(nullptr, &sink);
            translator.LoadBuffer(plot.data(), static_cast<int>(plot.size()), 0, static_cast<int>(plot.size()));
            long position = -1;
            translator.StepTo(position, false, true);
        }
        texts += sink.texts;
        bytes += sink.bytes;
    }
    state.counters["texts_per_second"] = benchmark::Counter(static_cast<double>(texts), benchmark::Counter::kIsRate);
    state.counters["bytes_per_second"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsRate);
    state.counters["lines_at_115200_baud"] =
        benchmark::Counter(static_cast<double>(bytes) / kLineBytesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MotionTranslation)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cuts along a zigzag to the right, every fifth line a half circle over the next two units.
std::string ProgramOfLines(int lines)
{
    std::string program = "M90\nG00 X0 Y0\nM12\nG41\n";
    program.reserve(32 * static_cast<std::size_t>(lines));
    double x = 0.0, y = 0.0;
    for (int i = 0; i < lines; ++i) {
        if (i % 5 == 4) {
            program += fmt::format("G03 X{:.3f} Y{:.3f} I1.0 J0.0\n", x + 2.0, y);
            x += 2.0;
        } else {
            x += 1.0;
            y = i % 2 == 0 ? 1.0 : 0.0;
            program += fmt::format("G01 X{:.3f} Y{:.3f} F600\n", x, y);
        }
    }
    program += "G40\nM22\nM02\n";
    return program;
}

// The same zigzag cut as posts write it: paths of 200 lines, each entered by G41, a plunge that moves only Z (the
// lead-in looks at the whole path ahead for a start clear of it), and left by G40 and a retract.
std::string ProgramOfPaths(int lines)
{
    std::string program = "M90\nG00 X0 Y0\nM12\n";
    program.reserve(32 * static_cast<std::size_t>(lines));
    double x = 0.0, y = 0.0;
    for (int i = 0; i < lines; ++i) {
        if (i % 200 == 0)
            program += fmt::format("G00 Z2\nG00 X{:.3f} Y-1.0\nG41\nG01 Z-1 F100\nG01 X{:.3f} Y0.0\n", x, x);
        if (i % 5 == 4) {
            program += fmt::format("G03 X{:.3f} Y{:.3f} I1.0 J0.0\n", x + 2.0, y);
            x += 2.0;
        } else {
            x += 1.0;
            y = i % 2 == 0 ? 1.0 : 0.0;
            program += fmt::format("G01 X{:.3f} Y{:.3f} F600\n", x, y);
        }
        if (i % 200 == 199) {
            program += fmt::format("G01 X{:.3f} Y{:.3f}\nG40\n", x, y + 3.0);
            y += 3.0;
        }
    }
    program += "G40\nM22\nM02\n";
    return program;
}

class SegmentCounter final : public ITranslatorSink {
public:
    long Notify(TranslatorNotify& record) override
    {
        segments += record.event == TranslatorEvent::kSegment ? 1 : 0;
        return 0;
    }
    std::size_t segments = 0;
};

double PeakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_CncPreview(benchmark::State& state)
{
    const bool compensate = state.range(0) != 0;
    const int programLines = static_cast<int>(state.range(1));
    const bool paths = state.range(2) != 0;
    std::string program = paths ? ProgramOfPaths(programLines) : ProgramOfLines(programLines);
    for (std::size_t at = program.find("G41"); !compensate && at != std::string::npos; at = program.find("G41", at))
        program.replace(at, 3, "G40");
    std::size_t lines = 0, segments = 0;
    for (auto _ : state) {
        SegmentCounter geometry, owner;
        {
            CCNCTranslator translator(nullptr, 0);
            translator.AddToolComp(1, 0.2);
            translator.DoVideo(&geometry, &owner);
            translator.LoadBuffer(program.data(), static_cast<int>(program.size()), 0,
                                  static_cast<int>(program.size()));
            long position = -1;
            translator.StepTo(position, false, true);
        }
        lines += static_cast<std::size_t>(programLines);
        segments += geometry.segments;
    }
    state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    state.counters["segments_per_line"] = static_cast<double>(segments) / static_cast<double>(lines);
    state.counters["peak_memory_mb"] = PeakMegabytes();
}
// A quarter and a whole million lines: the time per line stays the same; one path, or paths entered by plunges.
BENCHMARK(BM_CncPreview)
    ->ArgNames({"compensation", "lines", "paths"})
    ->ArgsProduct({{0, 1}, {250000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
