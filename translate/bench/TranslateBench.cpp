// A plot of a million pen-down vectors and arcs through the controller-text device into a receiver that takes
// everything: texts and bytes per second, and how many 115200-baud lines (11,520 bytes/s) that would feed.

#include "CPlotConverter.h"

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
