// Bounded fuzz run of the drawing reader: truncated and mutated drawings, ASCII and binary, must neither crash
// nor hang nor ask for memory sized by a count in the file. Each drawing that reads is also converted by the
// drawing reader, ellipses included; random ellipses go through the approximation on their own.
// Usage: DrawingConverterReaderFuzz [--seed=N] [--count=N] [SEED.dxf...]

#include "FuzzArguments.h"
#include "CAutoCADFile.h"
#include "CCadLiteLibrary.h"
#include "CContour.h"
#include "CContourList.h"
#include "CErrorLog.h"
#include "CToolList.h"
#include "DxfDrawing.h"
#include "DxfGroupReader.h"
#include "EllipseApproximation.h"
#include "PlotTestSupport.h"
#include "TextMutation.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A single drawing taking this long counts as a hang: the alarm ends the run with a failure.
constexpr unsigned kHangSeconds = 10;

const std::vector<std::string> kTokens{
    "  0\nLINE\n", "  0\nLWPOLYLINE\n", " 90\n2147483647\n", " 42\n1e308\n", " 10\nnan\n", " 40\n-1\n",
    "  0\nPOLYLINE\n 70\n1\n", "  0\nVERTEX\n", "  0\nSEQEND\n", "  0\nELLIPSE\n 11\n1e9\n 40\n0.5\n",
    " 41\n-1e300\n", "  0\nEOF\n", "  0\nENDSEC\n", "  0\nSECTION\n  2\nENTITIES\n", "230\n-1\n", " 67\n1\n",
    "  8\n\xC3\xA4\\U+20AC\n", "\n", "\r\n", std::string(1, '\0'), "\xff", "999999\n"};

std::string Mutate(const std::string& text, std::mt19937& random)
{
    return MutateText(text, random, kTokens, TextMutationLimits{32, 256});
}

void ReadOne(const std::string& bytes, const std::string& path, CErrorLog& log)
{
    try {
        cadlite::ReadDxfDrawing(bytes);
    } catch (const cadlite::DxfError&) {
        return;  // refused, as a malformed drawing must be
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    CToolList tools;
    CContourList list;
    CAutoCADFile reader(&log, CCadLiteLibrary::Instance());
    if (reader.Init(path.c_str(), nullptr, &list, &tools) == 0)
        reader.Translate();
}

double RandomValue(std::mt19937& random)
{
    static const double kEdges[] = {0, -0.0, 1e-5, 1e-4, 0.5, 1, 2, 6.283185307179586, -3.14, 1e6, 1e12, 1e300,
                                    -1e300, std::numeric_limits<double>::infinity()};
    if (random() % 3 == 0)
        return kEdges[random() % std::size(kEdges)];
    return std::uniform_real_distribution<double>(-50, 50)(random);
}

void EllipseOne(std::mt19937& random)
{
    EllipseInput ellipse{RandomValue(random), RandomValue(random), RandomValue(random), RandomValue(random),
                         std::uniform_real_distribution<double>(0, 1.2)(random), RandomValue(random),
                         RandomValue(random)};
    ApproximateEllipse(ellipse);
}

}  // namespace

// No count in a drawing may make the reader ask for a block larger than this: the sanitizer stops the run.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=1024";
}

#ifdef CNCSUITE_LIBFUZZER

// One drawing as libFuzzer gives it, through the DXF reader and the converter's reading of it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CErrorLog log;
    static const std::string path = [] {
        log.SetPath(platform::FuzzScratchFolder() + "/fuzz.log");
        return platform::FuzzScratchFolder() + "/fuzz.dxf";
    }();
    ReadOne(std::string(reinterpret_cast<const char*>(data), size), path, log);
    log.Clear();
    return 0;
}

#else

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {20261214, 3000, {}});
    if (!arguments)
        return 2;
    std::vector<std::string> seeds;
    for (const std::string& file : arguments->files)
        seeds.push_back(ReadText(file.c_str()));
    if (seeds.empty())
        seeds.push_back("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n  0\nENDSEC\n  0\nEOF\n");

    std::string folder = (std::filesystem::temp_directory_path() / "dxffuzz-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        return 2;
    std::string path = folder + "/fuzz.dxf";
    CErrorLog log;
    log.SetPath(folder + "/fuzz.log");

    std::mt19937 random(arguments->seed);
    long runs = 0;
    while (static_cast<unsigned long>(runs) < arguments->count) {
        ::alarm(kHangSeconds);
        ReadOne(Mutate(seeds[random() % seeds.size()], random), path, log);
        EllipseOne(random);
        ++runs;
        if (runs % 64 == 0)
            log.Clear();
    }
    ::alarm(0);
    std::filesystem::remove_all(folder);
    std::printf("%ld drawings read\n", runs);
    return 0;
}

#endif
