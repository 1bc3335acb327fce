// Bounded fuzz run of Morphel's reading: damaged jobs of the three languages fed through MorphelStep in random
// blocks (re-fed as the preview does), with random modes, breaks, output masks and receivers that stop the step.
// Nothing may crash or hang, and a step never consumes more than it was given.
//
// Usage: MorphelFuzz [--seed=N] [--count=N] [JOB...]   (the jobs join the seeds built in)

#include "FuzzArguments.h"
#include "Morphel.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One job per language: a CNC job using most commands, CNC port lines before two M90 sheets, HPGL
// with ports and a second IN, and Tarvo with splines, ports and slews.
const std::vector<std::string> kSeeds = {
    "M90\r\nG90\r\nG75\r\nG0 X1 Y1 T2\r\nG01 X2 Y1 F10\r\nG02 X3 Y1 I2.5 J1\r\n' comment\r\nG17\r\n"
    "G03 X3 Y1 Z-1 I3.5 J1\r\nG72 X1 Y0 Z1 I2 J0 K0\r\nG26 R1 A0 B1\r\nG27 X4 Y4\r\nG27 X5 Y3\r\nG25 A1 B0\r\n"
    "G83 R0.1 Z-0.5 D0.1\r\nG04 F0.5\r\nG92 X0 Y0\r\nG98 P3000 D500\r\nG41 I0.1\r\nG01 X6 Y6\r\nG40\r\nM02\r\n",
    "G98 P3000 D1000\r\nG98 P3008 D45000\r\nM90\r\nG00 X1\r\nM02\r\nM90\r\nG01 X2\r\nM02\r\n",
    "IN;SP1;PU0,0;PD1021,0,1021,1021;AA0,0,90,2;CI500;AR10,10,-45;ZZ1;PA1,2,3;ZO1008,30000;ZO1009,5;"
    "ZO3000,2000;SF10;VS5,6;ZD100;ZW0.5;TCtext;PR100,100;SP2;PD;SP0;\r\nIN;PU;SP;",
    "start_plot CYCLE_START\r\n1 lang\r\n2 tool_change\r\n1 1 AC\r\n2 PD\r\n3 1 AC\r\n0 0 1 0 90 R\r\n"
    "1 2 3 1 0 360 10 20 arc3\r\n0 0 0 1 0 720 2 -1 ahelic\r\n3 1 1 0 0 start_spline\r\n0 0 SP\r\n1 1 SP\r\n"
    "end_spline\r\n500 delay\r\n10 F\r\n1 FMZ\r\nTC hello\r\n1 2 cnc_set_port\r\n1000 3001 set_port\r\n"
    "0.1 -0.5 0.1 0 cnc_peck_drill\r\nslew_mode\r\n4 4 AC\r\nmachine_mode\r\n5 4 -1 U\r\nend_plot\r\n",
};

// The last literal builds an empty string, since construction from a char pointer stops at the
// NUL; Mutate turns that empty token into one NUL byte.
const std::vector<std::string> kTokens = {
    "\r\n", "\n", "\r", ";", " ", "-", ".", "0", "9", "G1", "G0", "M90", "M02", "IN;", "SP0;", "start_plot",
    "end_plot", " AC", " R", " U", " ahelic", " arc3", " SP", " start_spline", " end_spline", " set_port",
    "1e308", "-1e308", "nan", "inf", "99999999999", "G98 P3008 D", "ZO3008,", "G83 R", " cnc_peck_drill",
    "G26 R", "G27 X", "G25", "CI", "AA", "'", "//", "N10 ", "\0",
};

std::string Mutate(std::string text, std::mt19937& random)
{
    // One to eight edits per round.
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < edits; ++i) {
        // `at` may equal the size, so inserts can also append.
        const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 5) {
        case 0:
            // Overwrites one existing byte with a random value.
            if (!text.empty() && at < text.size())
                text[at] = static_cast<char>(random());
            break;
        case 1: {
            const std::string& token = kTokens[random() % kTokens.size()];
            text.insert(at, token.empty() ? std::string(1, '\0') : token);
            break;
        }
        case 2:
            // Erases up to 19 bytes; erase stops at the end of the text.
            if (at < text.size())
                text.erase(at, random() % 20);
            break;
        case 3:
            if (at < text.size()) {
                // Copies up to 199 bytes from `at` to another random place; substr stops at the
                // end of the text.
                const std::string piece = text.substr(at, random() % 200);
                text.insert(random() % (text.size() + 1), piece);
            }
            break;
        // One to three copies of a character taken from a 23-character set of number and
        // letter-word characters.
        default: text.insert(at, std::string(1 + random() % 3, "0123456789.-, XYZIJKFRT"[random() % 23]));
        }
    }
    return text;
}

struct Receiver {
    std::mt19937* random = nullptr;
    unsigned long records = 0;
};

long Receive(void* context, const MorphelNotify& notify)
{
    // The context is the Receiver given to MorphelStart.
    auto& receiver = *static_cast<Receiver*>(context);
    if (notify.subcode == MorphelSubcode::kMotion && notify.block != nullptr) {
        for (unsigned i = 0; i < notify.block->count; ++i)
            receiver.records += static_cast<unsigned long>(notify.block->records[i].type);
        notify.block->count = 0;
    }
    // About one notification in 200 answers −1, which ends the running step with what was
    // finished.
    return (*receiver.random)() % 200 == 0 ? -1 : 0;
}

void Fail(const char* what)
{
    std::fprintf(stderr, "MorphelFuzz: %s\n", what);
    std::abort();
}

void Run(const std::string& job, std::mt19937& random)
{
    Receiver receiver{&random};
    // Detection sees at most the first 512 bytes.
    int fileType = MorphelGetFileType(job.data(), static_cast<int>(std::min<std::size_t>(job.size(), 512)));
    // An undetected job, and one job in four, gets a random type from 1 to 4, so text of one
    // language is also read as another, or as the second Tarvo type.
    if (fileType == 0 || random() % 4 == 0)
        fileType = 1 + static_cast<int>(random() % 4);
    const int handle = MorphelStart(1 + static_cast<int>(random() % 2), &Receive, &receiver, nullptr, fileType, 0,
                                    random() % 3 == 0 ? 0x100 : 0x0F);
    if (handle <= 0)
        Fail("no session");
    const int kinds[] = {0, 1, 2, 4, 0x40, 0x80, 0x87};
    std::size_t position = 0;
    std::size_t size = 0;
    int steps = 0;
    while (position < job.size()) {
        // A job that needs more than 100000 steps counts as a hang.
        if (++steps > 100000)
            Fail("no progress");
        if (random() % 8 == 0) {
            MorphelBreakSet(handle, kinds[random() % 7], random() % 2 ? 0x8F : 0x100);
            MorphelBreakSheet(handle, static_cast<int>(random() % 4));
            const double point[2] = {static_cast<double>(random() % 5), static_cast<double>(random() % 5)};
            MorphelBreakXYZ(handle, 3, point, 0.5);
            MorphelGetSetInfo(handle, 15, 1.0);
        }
        // `size` is reset only after progress, so a step that consumed nothing is retried on a
        // block 1 to 400 bytes longer from the same position, as the preview re-feeds its carry;
        // it is clamped to what is left.
        size = std::min(size + 1 + random() % 400, job.size() - position);
        std::string block = job.substr(position, size);
        const bool last = position + size == job.size();
        // The final block gets a CR so that its last line can end.
        if (last)
            block += '\r';
        int count = static_cast<int>(block.size());
        MorphelStep(handle, block.data(), &count);
        if (count < 0 || static_cast<std::size_t>(count) > block.size())
            Fail("consumed beyond the text");
        // When nothing is consumed from the final block, the run stops because there is no more
        // text to give.
        if (count == 0) {
            if (last)
                break;
            continue;
        }
        // The count can include the appended CR, one byte past `size`, so it is clamped.
        position += std::min<std::size_t>(static_cast<std::size_t>(count), size);
        size = 0;
    }
    // A set of info ids is queried with small arguments after the pass, before the session ends.
    for (int id : {24, 1, 2, 3, 0x24, 0x29, 0x34, 14})
        MorphelGetSetInfo(handle, id, static_cast<double>(random() % 3));
    MorphelEnd(handle);
}

}  // namespace

#ifdef CNCSUITE_LIBFUZZER

// One job text as libFuzzer gives it, stepped through Morphel as the preview does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The random generator is derived from the input, so one input always gives the same run.
    std::mt19937 random = platform::FuzzRandomFor(data, size);
    Run(std::string(reinterpret_cast<const char*>(data), size), random);
    return 0;
}

#else

int main(int argc, char** argv)
{
    // Defaults: that seed, 4000 jobs and no files.
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {20261215, 4000, {}});
    if (!arguments)
        return 2;
    std::vector<std::string> seeds = kSeeds;
    for (const std::string& file : arguments->files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Unreadable or empty files add no seed.
        if (!text.str().empty())
            seeds.push_back(text.str());
    }
    const auto iterations = static_cast<long>(arguments->count);
    std::mt19937 random(arguments->seed);
    for (long i = 0; i < iterations; ++i) {
        std::string job = seeds[random() % seeds.size()];
        // One to three rounds of mutation for each job.
        const int rounds = 1 + static_cast<int>(random() % 3);
        for (int r = 0; r < rounds; ++r)
            job = Mutate(std::move(job), random);
        Run(job, random);
    }
    std::printf("MorphelFuzz: %ld damaged jobs read\n", iterations);
    return 0;
}

#endif
