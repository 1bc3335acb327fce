// A Morphel pass over a generated job next to the bare translation of the same file through Translate's preview
// device: lines per second and peak memory. The jobs: moves, a 90° arc every 50 lines, a rapid move every 20, as
// G&M code and as Tarvo. Both read the file in 15000-byte blocks, as the preview does; records are discarded.
//
//   MorphelBench [lines]   (default 1000000; also runs a quarter of it to show that memory stays flat)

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

std::string WriteJob(long lines, bool tarvo)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / fmt::format("morphel-bench-{}-{}.{}", lines, getpid(),
                                                               tarvo ? "tr" : "nc"))
            .string();
    std::ofstream out(path, std::ios::binary);
    out << (tarvo ? "start_plot CYCLE_START\r\n1 lang\r\n1 PD\r\n" : "M90\r\nG90\r\n");
    double x = 0.0, y = 0.0;
    for (long i = 0; i < lines; ++i) {
        if (i % 50 == 49) {
            // A quarter circle of radius 1 about the point one unit up.
            const double cx = x, cy = y + 1.0;
            if (tarvo)
                out << fmt::format("{:.3f} {:.3f} 1.000 -90.000 0.000 R\r\n", cx, cy);
            else
                out << fmt::format("G03 X{:.3f} Y{:.3f} I0 J1\r\n", cx + 1.0, cy);
            x = cx + 1.0;
            y = cy;
        } else if (i % 20 == 19) {
            x = static_cast<double>(i % 1000) * 0.01;
            y = static_cast<double>(i % 777) * 0.01;
            out << (tarvo ? fmt::format("slew_mode\r\n{:.3f} {:.3f} AC\r\nmachine_mode\r\n", x, y)
                          : fmt::format("G00 X{:.3f} Y{:.3f}\r\n", x, y));
        } else {
            x += 0.01;
            out << (tarvo ? fmt::format("{:.3f} {:.3f} AC\r\n", x, y) : fmt::format("G01 X{:.3f} Y{:.3f}\r\n", x, y));
        }
    }
    out << (tarvo ? "end_plot\r\n" : "M02\r\n");
    return path;
}

long PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Reads the file in 15000-byte blocks; `step` consumes a prefix and answers its length.
double ReadInBlocks(const std::string& path, const std::function<long(const char*, long)>& step)
{
    const auto start = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    std::string block(15002, '\0');
    std::string carry;
    for (;;) {
        in.read(block.data(), 15000);
        const long read = static_cast<long>(in.gcount());
        if (read < 1)
            break;
        std::string text = carry + block.substr(0, static_cast<std::size_t>(read));
        if (read < 15000)
            text += '\r';
        const long consumed = step(text.data(), static_cast<long>(text.size()));
        carry = text.substr(static_cast<std::size_t>(std::max(consumed, 0L)));
        if (read < 15000)
            break;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long Discard(void*, const MorphelNotify& notify)
{
    if (notify.block != nullptr)
        notify.block->count = 0;
    return 0;
}

double MorphelPass(const std::string& path, int fileType)
{
    const int handle = MorphelStart(2, &Discard, nullptr, nullptr, fileType, 0, 0x0F);
    const double seconds = ReadInBlocks(path, [&](const char* text, long length) {
        int count = static_cast<int>(length);
        MorphelStep(handle, text, &count);
        return static_cast<long>(count);
    });
    MorphelEnd(handle);
    return seconds;
}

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
