// Bounded fuzz run of the plot reader: truncated and mutated plot files must neither crash nor hang. Each
// file read is also linked, nested, ordered and written, so that odd geometry reaches the rest of the pipeline.
// Usage: PlotConverterReaderFuzz [--seed=N] [--count=N] [SEED.plt...]

#include "FuzzArguments.h"
#include "CContourList.h"
#include "CErrorLog.h"
#include "CContourLinker.h"
#include "CContourNester.h"
#include "CHpglReader.h"
#include "CSlewOptimizer.h"
#include "CToolList.h"
#include "JobFileWriter.h"
#include "PlotTestSupport.h"
#include "TextMutation.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A single file taking this long counts as a hang: the alarm ends the run with a failure.
constexpr unsigned kHangSeconds = 10;

const std::vector<std::string> kTokens{
    "PD", "PU", "PA", "PR", "AA", "AR", "CI", "SP", "ZZ1;", "ZZ0;", "ZS", "ZA", "ZR", "ZD", "ZU", "OT", "ZX",
    ";", ",", "-", ".", "+", " ", "//", "/", "\n", "\r", "!", "\x1b", "0", "360", "-720", "1021",
    "99999999999999999999999", "0.0000000000000001", "IN;", "SP0;", "SP9;", "PD1,2,3,4,5;", "AA0,0,1e9;"};

std::string Mutate(const std::string& text, std::mt19937& random)
{
    return MutateText(text, random, kTokens, TextMutationLimits{16, 64});
}

void RunOne(const std::string& text, const std::string& path, CErrorLog& log, std::mt19937& random)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    CToolList tools;
    CContourList list;
    {
        CHpglReader reader(&log);
        if (reader.Init(path.c_str(), nullptr, &list, &tools) != 0)
            return;
        reader.Translate();
    }
    if (random() % 2)
        CContourLinker((random() % 1000) * 0.0001).Link(list);
    if (random() % 2)
        CContourNester().Nest(list);
    CSlewOptimizer optimizer;
    if (random() % 2) {
        CPoint3D start = list.Bounds().Min();
        optimizer.OrderByChaining(list, &start, true);
    } else {
        optimizer.OrderByBands(list, static_cast<int>(random() % 16), (random() % 100) * 0.01);
    }
    std::FILE* sink = std::fopen("/dev/null", "wb");
    WriteOutputFile(sink, &list, random() % 2 ? kGCodeMode : kNativeMode, false, kPlotLanguages);
    std::fclose(sink);
}

}  // namespace

#ifdef CNCSUITE_LIBFUZZER

// One plot file as libFuzzer gives it, read, linked, ordered and written as the converter does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CErrorLog log;
    static const std::string path = [] {
        log.SetPath(platform::FuzzScratchFolder() + "/fuzz.log");
        return platform::FuzzScratchFolder() + "/fuzz.plt";
    }();
    std::mt19937 random = platform::FuzzRandomFor(data, size);
    RunOne(std::string(reinterpret_cast<const char*>(data), size), path, log, random);
    log.Clear();
    return 0;
}

#else

int main(int argc, char** argv)
{
    std::vector<std::string> seeds{"IN;SP1;PU0,0;PD100,0,100,100;PU;", "ZZ1;SP2;PD1,2,3;AA0,0,90;CI5;PU;"};
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {20261214, 3000, {}});
    if (!arguments)
        return 2;
    for (const std::string& file : arguments->files)
        seeds.push_back(ReadText(file.c_str()));

    std::string folder = (std::filesystem::temp_directory_path() / "plotfuzz-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        return 2;
    std::string path = folder + "/fuzz.plt";
    CErrorLog log;
    log.SetPath(folder + "/fuzz.log");

    std::mt19937 random(arguments->seed);
    long runs = 0;
    while (static_cast<unsigned long>(runs) < arguments->count) {
        ::alarm(kHangSeconds);
        const std::string& seed = seeds[random() % seeds.size()];
        RunOne(Mutate(seed, random), path, log, random);
        ++runs;
        if (runs % 64 == 0)
            log.Clear();
    }
    ::alarm(0);
    std::filesystem::remove_all(folder);
    std::printf("%ld plot files read\n", runs);
    return 0;
}

#endif
