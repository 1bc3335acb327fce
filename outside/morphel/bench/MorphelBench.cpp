// A Morphel pass over a generated job next to the bare translation of the same file through Translate's preview
// device: lines per second and peak memory. The jobs: moves, a 90° arc every 50 lines, a rapid move every 20, as
// G&M code and as Tarvo. Both read the file in 15000-byte blocks, as the preview does; records are discarded.
//
//   MorphelBench [lines]   (default 1000000; also runs a quarter of it to show that memory stays flat)

#include "BenchJobs.h"
#include "Morphel.h"
#include "Translate.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using morphel_bench::MorphelPass;
using morphel_bench::PeakKilobytes;
using morphel_bench::ReadInBlocks;
using morphel_bench::WriteJob;

class NullSink final : public ITranslatorSink {
public:
    long Notify(TranslatorNotify&) override { return 0; }
};

double BarePass(const std::string& path)
{
    NullSink sink;
    CCNCTranslator translator(nullptr, 0);
    translator.DoVideo(&sink, &sink);
    return ReadInBlocks(path, [&](const char* text, long length) {
        const char* cut = translator.LastCmdEnd(text, text + length);
        if (cut == nullptr)
            return 0L;
        const long piece = static_cast<long>(cut - text) + 1;
        translator.LoadBuffer(text, static_cast<int>(piece), 0, static_cast<int>(piece));
        long position = -1;
        translator.StepTo(position, false, true);
        return piece;
    });
}

void Report(const char* what, long lines, double seconds)
{
    std::printf("%-34s %9ld lines %8.3f s %10.0f lines/s  peak %ld kB\n", what, lines, seconds, lines / seconds,
                PeakKilobytes());
}

}  // namespace

int main(int argc, char** argv)
{
    const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    for (long count : {lines / 4, lines}) {
        const std::string cnc = WriteJob(count, false);
        const std::string tarvo = WriteJob(count, true);
        const double bare = BarePass(cnc);
        Report("Translate, preview device (CNC)", count, bare);
        const double morphel = MorphelPass(cnc, 1);
        Report("Morphel pass (CNC)", count, morphel);
        Report("Morphel pass (Tarvo)", count, MorphelPass(tarvo, 3));
        std::printf("Morphel / bare translation: %.2f\n\n", morphel / bare);
        std::filesystem::remove(cnc);
        std::filesystem::remove(tarvo);
    }
    return 0;
}
