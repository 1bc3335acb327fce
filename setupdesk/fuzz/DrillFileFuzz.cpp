// Bounded fuzz run of the drill preview's input: damaged drill definition files through DrillDefinitionFile
// and DrillScene must not crash, must give finite extents and a drawing of bounded size.
// Usage: DrillFileFuzz [--seed=N] [--count=N] SEED.dat...

#include "FuzzArguments.h"
#include "DrillDefinitionFile.h"
#include "DrillScene.h"
#include "TextMutation.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Each run arms an alarm for this many seconds. The default SIGALRM action ends the process, so a
// file that hangs the reader stops the fuzz run instead of stalling it.
constexpr unsigned kHangSeconds = 10;

// Pieces the mutator may splice into a seed: brackets, line ends, control and NUL bytes, section
// names, drill keys with huge or overflowing indices, and numbers that overflow, are not finite or
// are extreme.
const std::vector<std::string> kTokens{
    "[", "]", "=", "\r\n", "\n", "\x1A", std::string(1, '\0'), " ", "[DRILLS]", "[INFORMATION]", "Num_Drills = ",
    "2000000000", "-1", "Drill1_X = ", "Drill7_Y = ", "Drill2147483647_Diameter = ", "Drill99999999999_X=",
    "1e999", "-1e999", "nan", "1e300", "-1e308", "3.5", "0", "Description = ", "drill3_diameter="};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s for:\n%s\n", what, text.c_str());
    std::abort();
}

void RunOne(const std::string& text, const std::string& path)
{
    // The loader reads from a path, so each mutated text is first written over the one scratch
    // file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    DrillDefinitionFile file;
    file.Load(path);
    // Each drill needs a key line of its own, so the file's size bounds their number.
    if (file.Drills().size() > text.size())
        Fail("more drills than the file can hold", text);
    DrillScene scene(file.Drills());
    const auto& e = scene.GetExtents();
    // The extents and the scales derived from them must stay finite even when drills hold nan or
    // 1e999.
    for (double v : {e.xLow, e.xHigh, e.yLow, e.yHigh, scene.ShaftRadius(), scene.Margin(), scene.DescriptionScale()})
        if (!std::isfinite(v))
            Fail("a size that is not finite", text);
    // The scene may never draw more drill figures than the file gave drills.
    if (scene.Ticks().size() > 2 * 2000 || scene.Drills().size() > file.Drills().size())
        Fail("an unbounded drawing", text);
    // Every circle must have 722 or 723 points, the same count the scene tests expect for any
    // drill.
    for (const auto& figure : scene.Drills())
        if (figure.circle.size() < 722 || figure.circle.size() > 723)
            Fail("a circle of the wrong size", text);
}

}  // namespace

int main(int argc, char** argv)
{
    // Defaults apply when --seed or --count is absent. An empty result means the arguments could
    // not be read.
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {20261215, 3000, {}});
    if (!arguments)
        return 2;
    std::vector<std::string> seeds;
    for (const std::string& file : arguments->files)
        seeds.push_back(ReadFile(file.c_str()));
    // At least one seed is needed, and the first must not be empty. A missing file reads as empty.
    if (seeds.empty() || seeds.front().empty()) {
        std::fprintf(stderr, "usage: DrillFileFuzz [--seed=N] [--count=N] SEED.dat...\n");
        return 2;
    }
    // mkdtemp replaces the XXXXXX in place, so the name must be a writable array, not a literal.
    char folder[] = "/tmp/cncsuite-drillfuzz-XXXXXX";
    if (!::mkdtemp(folder))
        return 2;
    const std::string path = std::string(folder) + "/d.dat";

    // One generator picks the seeds and drives the mutation, so the same --seed and seed files
    // repeat the same run.
    std::mt19937 random(arguments->seed);
    unsigned long runs = 0;
    for (; runs < arguments->count; ++runs) {
        ::alarm(kHangSeconds);
        const std::string& seed = seeds[random() % seeds.size()];
        RunOne(MutateText(seed, random, kTokens, TextMutationLimits{32, 128}), path);
    }
    ::alarm(0);
    std::remove(path.c_str());
    ::rmdir(folder);
    std::printf("%lu damaged drill files read and drawn\n", runs);
    return 0;
}
