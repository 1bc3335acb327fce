// Bounded fuzz run of the HPGL and G&M code translators: seed plots and programs and mutations of them (--seed and
// --count repeat a run) through both devices, with a receiver that takes random parts of texts or refuses
// them; G&M programs with tool compensation on and off. Under ASan and UBSan; fails on a crash, on undefined
// behaviour, or on output out of proportion to the input.

#include "FuzzArguments.h"
#include "CCNCTranslator.h"
#include "CPlotConverter.h"
#include "IClock.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Passed to the motion device. Now never advances and SleepFor returns at once, so any waiting
// through this clock costs no time.
class NoWaitClock final : public platform::IClock {
public:
    TimePoint Now() const override { return {}; }
    void SleepFor(Duration) override {}
};

// Counts every record it receives, geometry included, for the bound check. It answers text records
// at random to drive every branch of the translator's text hand-off.
class RandomSink final : public ITranslatorSink {
public:
    explicit RandomSink(std::mt19937& random) : m_random(random) {}
    long Notify(TranslatorNotify& record) override
    {
        ++records;
        if (record.event != TranslatorEvent::kText)
            return 0;
        // Out of eight cases: one refuses, one takes nothing so the rest is offered again, one
        // takes a random part, one answers more than was offered, and four take everything.
        switch (m_random() % 8) {
        case 0: return -1;
        case 1: return 0;
        // The +1 keeps the divisor non-zero when value is 0, so the answer lies in 0..value.
        case 2: return static_cast<long>(m_random() % static_cast<unsigned>(record.value + 1));
        case 3: return record.value + 5;
        default: return record.value;
        }
    }
    std::size_t records = 0;

private:
    std::mt19937& m_random;
};

// HPGL pieces that mutation inserts: commands, separators, line ends, and very long or very large
// numbers.
const char* const kFragments[] = {
    "IN;", "PA", "PR", "PD", "PU", "SP", "CI", "AA", "AR", "ZZ1;", "ZZ0;", "ZO", "ZS", "ZA", "ZR", "ZD", "ZW", "TC",
    "SF", "VS", "OT;", ";", ",", "-", ".", "0", "1021", "-99999", "360", "0.001", "1e9", "\r\n", "\n", "//", "/",
    "1008,45;", "1000,", "SP0;", "CI100,0;", "AA0,0,1e18,0;", "9999999999999999999", "99999999999999999999"};

// The same kind of pieces for G&M code: G and M words with and without their parameters, axis
// letters, numbers and line ends.
const char* const kCncFragments[] = {
    "M90\n", "M02\n", "G00 ", "G01 ", "G02 ", "G03 ", "G04 F", "G17\n", "G18\n", "G19\n", "G25\n", "G26 R",
    "G27 ", "G37\n", "G40\n", "G41\n", "G42 I", "G43\n", "G62\n", "G72 ", "G73 ", "G74\n", "G75\n", "G83 R1 Z",
    "G90\n", "G91\n", "G92 ", "G97 S", "G98 P", "M08\n", "M12\n", "M22\n", "X", "Y", "Z", "I", "J", "K", "F", "T",
    "C", "A", "B", "D", "N10 ", "-", ".", "0", "1", "10", "-99999", "360", "0.00001", "\n", "\r\n", "//", "/",
    " ", "G1 ", "99999999999999999999999999", "999999999999999999999999999999", "X1 Y1\n", "G27 X1 Y2\n"};

// Applies 1 to 16 random edits to a copy of the seed. An edit inserts a fragment, erases 1 to 8
// characters, overwrites a byte with any value 0..255, or inserts a character 0..127.
template <std::size_t N>
std::string Mutate(const std::string& seed, std::mt19937& random, const char* const (&fragments)[N])
{
    std::string text = seed;
    int edits = 1 + static_cast<int>(random() % 16);
    for (int i = 0; i < edits; ++i) {
        // Position ranges over 0..size inclusive, so inserts can append. Erase and overwrite skip
        // the end position.
        std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 4) {
        case 0:
            text.insert(at, fragments[random() % N]);
            break;
        case 1:
            if (at < text.size())
                text.erase(at, 1 + random() % 8);
            break;
        case 2:
            if (at < text.size())
                text[at] = static_cast<char>(random() % 256);
            break;
        default:
            text.insert(at, 1, static_cast<char>(random() % 128));
            break;
        }
    }
    return text;
}

// A circle of the finest step is 36,000 segments; nothing in a job may give more per character.
bool WithinBounds(std::size_t records, std::size_t characters)
{
    // The +1 lets an empty input still send its start and end records. For example, 10 characters
    // allow 440,000 records.
    const std::size_t limit = 40000 * (characters + 1);
    if (records <= limit)
        return true;
    std::fprintf(stderr, "%zu records for %zu characters\n", records, characters);
    return false;
}

// Exercises a G&M program end to end: compensation on or off, preview or motion device, the
// program loaded in two pieces, and Step and PreStep called in mid-job.
bool TranslateProgram(const std::string& program, bool preview, bool compensate, const char* project,
                      std::mt19937& random)
{
    NoWaitClock clock;
    RandomSink sink(random);
    {
        CCNCTranslator translator(project, compensate ? 3 : 0);
        // Mode 3 with a three-entry table plus one random entry: tool 0..4 with an offset from
        // -5.0 to 14.9 in steps of 0.1.
        if (compensate) {
            translator.SetupToolCompTable("#1,2\n#2,-0.5\n#3,1e9\n");
            translator.AddToolComp(static_cast<int>(random() % 5), static_cast<double>(random() % 200) / 10.0 - 5.0);
        }
        if (preview)
            translator.DoVideo(&sink, &sink);
        else
            translator.DoMotion(nullptr, &sink, &clock);
        // In two pieces cut at a line end, as a client feeds a long job.
        const char* cut = translator.LastCmdEnd(program.data(), program.data() + program.size() / 2);
        // first is the index just past the last line end in the first half. With no line end
        // there, the whole program goes in one piece.
        const std::size_t first = cut ? static_cast<std::size_t>(cut - program.data()) + 1 : program.size();
        const int total = static_cast<int>(program.size());
        translator.LoadBuffer(program.data(), static_cast<int>(first), 0, total);
        long position = -1;
        // Runs to the end of what is loaded so far. The second piece is then loaded at offset
        // `first` within the same total.
        translator.StepTo(position, true, true);
        if (first < program.size()) {
            translator.LoadBuffer(program.data() + first, static_cast<int>(program.size() - first),
                                  static_cast<int>(first), total);
            // A random step target within the second piece (0..its size), followed by a PreStep
            // and a run to the end.
            position = static_cast<long>(random() % (program.size() - first + 1));
            translator.Step(position, false, true);
            long start = 0, end = 0;
            translator.PreStep(start, end);
            position = -1;
            translator.StepTo(position, true, true);
        }
    }
    // Checked after the translator's scope ends, so records sent while it is torn down are counted
    // too.
    return WithinBounds(sink.records, program.size());
}

bool Translate(const std::string& plot, bool preview, std::mt19937& random)
{
    NoWaitClock clock;
    RandomSink sink(random);
    {
        CPlotConverter translator(nullptr);
        if (preview)
            translator.DoVideo(&sink, &sink);
        else
            translator.DoMotion(nullptr, &sink, &clock);
        translator.LoadBuffer(plot.data(), static_cast<int>(plot.size()), 0, static_cast<int>(plot.size()));
        long position = -1;
        translator.StepTo(position, true, true);
        position = static_cast<long>(random() % (plot.size() + 1));
        translator.Step(position, false, true);
    }
    return WithinBounds(sink.records, plot.size());
}

std::string ReadFile(const char* path)
{
    // A file that cannot be opened yields an empty text, which is then mutated like any other
    // seed.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    // Case-sensitive suffix test; a text shorter than the suffix never matches.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Arguments: seed files, plots (*.plt) and G&M programs (*.nc), and a project file (*.qva) for the programs.
#ifdef CNCSUITE_LIBFUZZER

// One input as libFuzzer gives it, translated as a G&M code program and as a plot, previewed or sent.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::mt19937 random = platform::FuzzRandomFor(data, size);
    // A single draw picks preview or motion for both translators; a second picks compensation for
    // the program. Aborting turns a bound failure into a crash that libFuzzer reports.
    const bool preview = random() % 2 == 0;
    if (!TranslateProgram(text, preview, random() % 2 == 0, nullptr, random) || !Translate(text, preview, random))
        std::abort();
    return 0;
}

#else

int main(int argc, char** argv)
{
    std::vector<std::string> seeds{"IN;SP1;PA0,0;PD1021,0,1021,1021;PU;CI500;AA0,0,90;AR10,10,-45,5;SP0;",
                                   "IN;ZZ1;PA1,2,3;ZA5;ZR-1;ZD2;ZW0.5;TC hello;ZO1008,30;ZO1011,100;PR5,5;SF3;VS;"};
    std::vector<std::string> programs{
        "M90\nG00 X0 Y0 T1\nM12\nG41 I0.5\nG01 X10 F100\nY10\nG02 X0 Y10 I-5\nG03 X0 Y0 I0 J-5\nG01 X0 Y0\nG40\nM22\n"
        "G26 A1 B1 R1\nG27 X1 Y2\nX3 Y1\nG25 A0 B1\nM02\n",
        "M90\nG91\nG43\nG42\nG01 Z-1\nG01 X5\nG01 X-5\nG01 Y5\nG00 X1 F20\nG40\nG90\nG75\nG18\n"
        "G03 X1 Z2 I0 K1\nG72 X1 Y1 Z1 I0 J0 K0\nG92 X1\nG83 R1 Z2 D3\nG98 P1 D2\nG04 F0.1\nM02\n",
        "M90\nG26 R3\nG27 X99999999999999999999999999 Y1\nG27 X1 Y-9999999\nG27 X-1 Y5\nG25\nM02\n"};
    const char* project = nullptr;
    // The braces give the defaults for seed, count and files. An empty result means unusable
    // arguments and exits with 2.
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {20261214, 20000, {}});
    if (!arguments)
        return 2;
    for (const std::string& path : arguments->files) {
        // The last .qva given wins. Its c_str stays valid because `arguments` lives until main
        // returns.
        if (EndsWith(path, ".qva"))
            project = path.c_str();
        else if (EndsWith(path, ".nc"))
            programs.push_back(ReadFile(path.c_str()));
        else
            seeds.push_back(ReadFile(path.c_str()));
    }
    std::mt19937 random(arguments->seed);
    const int rounds = static_cast<int>(arguments->count);
    // Seeds and programs are cycled by round. Even rounds preview and odd rounds send;
    // compensation is on when round % 4 < 2, so rounds 0..3 cover preview and motion, each with
    // compensation on and off.
    for (int round = 0; round < rounds; ++round) {
        std::string plot = Mutate(seeds[static_cast<std::size_t>(round) % seeds.size()], random, kFragments);
        if (!Translate(plot, round % 2 == 0, random))
            return 1;
        std::string program =
            Mutate(programs[static_cast<std::size_t>(round) % programs.size()], random, kCncFragments);
        if (!TranslateProgram(program, round % 2 == 0, round % 4 < 2, project, random))
            return 1;
    }
    std::printf("%d mutated plots and %d mutated programs translated\n", rounds, rounds);
    return 0;
}

#endif
