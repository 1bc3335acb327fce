// Bounded fuzz run of the picture reader under ASan and UBSan: damaged ".bmp" files of every accepted form
// (header fields, offsets, colour counts, sizes and RLE streams changed, files cut and grown). The same
// --seed and --count repeat a run. A picture that loads must hold exactly its width × height pixels.

#include "FuzzArguments.h"
#include "NDib.h"

#include "BmpBuilder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace ZEL::test;

std::vector<std::string> Seeds()
{
    const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    std::vector<std::uint32_t> full(256, 0);
    std::copy(palette.begin(), palette.end(), full.begin());
    return {
        BuildBmp({.data = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0}}),
        BuildBmp({.headerSize = 12, .bits = 8, .palette = full, .data = {2, 3, 0, 0, 0, 1, 0, 0}}),
        BuildBmp({.bits = 1, .palette = {0, 0xFFFFFF}, .data = {0x40, 0, 0, 0, 0x80, 0, 0, 0}}),
        BuildBmp({.bits = 4, .usedColours = 4, .palette = palette, .data = {0x23, 0, 0, 0, 0x01, 0, 0, 0}}),
        BuildBmp({.headerSize = 124, .bits = 16, .compression = 3,
                  .masks = std::array<std::uint32_t, 3>{0xF800, 0x07E0, 0x001F},
                  .data = {0x1F, 0, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07}}),
        BuildBmp({.bits = 32, .compression = 3, .masks = std::array<std::uint32_t, 3>{0xFF00, 0xFF0000, 0xFF000000},
                  .data = {0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0}}),
        BuildBmp({.width = 4, .bits = 8, .compression = 1, .usedColours = 4, .palette = palette,
                  .data = {1, 2, 0, 3, 3, 0, 1, 0, 0, 0, 0, 2, 2, 0, 2, 1, 0, 1}}),
        BuildBmp({.width = 4, .height = 1, .bits = 4, .compression = 2, .usedColours = 4, .palette = palette,
                  .data = {3, 0x12, 0, 6, 0x12, 0x30, 0x21, 0, 0, 1}}),
    };
}

// Values that break readers that trust them: zero, one, the sign bit, all ones, the side limits.
const std::vector<std::uint32_t> kNumbers = {0, 1, 2, 3, 12, 40, 124, 255, 256, 16384, 16385, 0x7FFFFFFF,
                                             0x80000000u, 0xFFFFFFFFu, 0xFFFF};

std::string Mutate(std::string bytes, std::mt19937& random)
{
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int s = 0; s < steps; ++s) {
        const std::size_t at = bytes.empty() ? 0 : random() % bytes.size();
        switch (random() % 5) {
        case 0:  // plant a number over a header field (the first 64 bytes hold them)
            if (bytes.size() >= 4) {
                const std::size_t field = std::min<std::size_t>(random() % 64, bytes.size() - 4);
                const std::uint32_t value = kNumbers[random() % kNumbers.size()];
                for (int i = 0; i < 4; ++i)
                    bytes[field + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
            }
            break;
        case 1:  // cut the file
            bytes.resize(at);
            break;
        case 2:  // flip a byte
            if (!bytes.empty())
                bytes[at] = static_cast<char>(random() % 256);
            break;
        case 3:  // grow it with a stretch of itself
            bytes.insert(at, bytes.substr(at, random() % 32));
            break;
        default:  // drop a stretch
            bytes.erase(at, random() % 16);
            break;
        }
    }
    return bytes;
}

// Reads one picture; one that loads must hold a pixel for every point of its size.
bool LoadOne(const std::string& bytes)
{
    ZEL::NDib dib;
    if (!dib.LoadBytes(bytes))
        return false;
    if (dib.GetPixels().size() != static_cast<std::size_t>(dib.GetWidth()) * static_cast<std::size_t>(dib.GetHeight())) {
        std::fprintf(stderr, "a %d x %d picture holds %zu pixels\n", dib.GetWidth(), dib.GetHeight(),
                     dib.GetPixels().size());
        std::abort();
    }
    return true;
}

}  // namespace

#ifdef CNCSUITE_LIBFUZZER

// One picture file as libFuzzer gives it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LoadOne(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

#else

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {20261215, 200000, {}});
    if (!arguments)
        return 2;
    std::mt19937 random(arguments->seed);
    const auto seeds = Seeds();
    unsigned long runs = 0;
    unsigned long loaded = 0;
    for (; runs < arguments->count; ++runs)
        loaded += LoadOne(Mutate(seeds[runs % seeds.size()], random)) ? 1 : 0;
    std::printf("%lu damaged pictures read, %lu of them loaded\n", runs, loaded);
    return 0;
}

#endif
