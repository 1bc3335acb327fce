// Bounded fuzz run of the project file path: damaged project files through CIniFile::Load,
// ProjectFileParams::Read, the editor's write and Serialize must not crash, and for CIniFile alone loading
// what it serialized gives the same bytes again after one round.
// Usage: ProjectFileFuzz [--seed=N] [--count=N] SEED.qva...

#include "FuzzArguments.h"
#include "CIniFile.h"
#include "ProjectFileParams.h"
#include "TextMutation.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// An alarm armed before each run ends the process by its default action if one input hangs.
constexpr unsigned kHangSeconds = 10;

// Pieces to splice: comment markers, each line-end form, control and NUL bytes, section names in
// two letter cases, empty and blank headers, table counts and rows, and out-of-range numbers.
const std::vector<std::string> kTokens{
    "[", "]", "=", "#", ";", "\r\n", "\n", "\r", "\x1A", std::string(1, '\0'), " ", "\t", "[CNC]", "[Cnc]",
    "[FIXTURES]", "[DXF]", "[Machine_Settings]", "MCodeCount = ", "FixtureCount=", "ToolCompValCount = 99999",
    "MCode00 = ", "Fixture00 = 1,2,3", "ToolCompVal00 = 03-0.25", "Origin = 9", "-2147483649", "1e400", "nan",
    "Pen1 = ", "XYResolution = ", "[]", "[ ]", "=="};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void RunOne(const std::string& text, const std::string& path)
{
    WriteFile(path, text);
    // The reporter swallows every message, so damaged input prints nothing.
    CIniFile ini([](const std::string&) {});
    ini.Load(path);
    const std::string once = ini.Serialize();

    // The text serialized once is loaded again and must serialize to the same bytes. The first
    // pass may differ from the input, because damaged text is allowed one round to settle.
    WriteFile(path, once);
    CIniFile again([](const std::string&) {});
    again.Load(path);
    if (again.Serialize() != once) {
        std::fprintf(stderr, "load-serialize is no fixed point for:\n%s\n", text.c_str());
        std::abort();
    }

    // The parameters are read from, and the editor's sections written into, the first load, not
    // the reloaded one. The last Serialize only has to finish without crashing.
    ProjectFileParams params;
    params.Read(ini);
    params.WriteEditorSections(ini);
    (void)ini.Serialize();
}

}  // namespace

#ifdef CNCSUITE_LIBFUZZER

// One project file as libFuzzer gives it, read, written and read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // libFuzzer calls this once per input and supplies the mutation itself. The scratch path is
    // built on the first call and reused for every later input.
    static const std::string path = platform::FuzzScratchFolder() + "/p.qva";
    RunOne(std::string(reinterpret_cast<const char*>(data), size), path);
    return 0;
}

#else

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
    if (seeds.empty() || seeds.front().empty()) {
        std::fprintf(stderr, "usage: ProjectFileFuzz [--seed=N] [--count=N] SEED.qva...\n");
        return 2;
    }
    // mkdtemp fills in the XXXXXX in place, so the name is a writable array.
    char folder[] = "/tmp/cncsuite-projectfuzz-XXXXXX";
    if (!::mkdtemp(folder))
        return 2;
    const std::string path = std::string(folder) + "/p.qva";

    // A single seeded generator chooses seeds and mutations, so a run can be repeated exactly.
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
    std::printf("%lu damaged project files read and written\n", runs);
    return 0;
}

#endif
