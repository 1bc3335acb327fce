// Bounded fuzz run of the HPGL translator: seed plots and mutations of them (fixed seed, so a failure repeats)
// through both devices, with a receiver that takes random parts of texts or refuses them. Under ASan and
// UBSan; fails on a crash, on undefined behaviour, or on output out of proportion to the input.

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

class NoWaitClock final : public platform::IClock {
public:
    TimePoint Now() const override { return {}; }
    void SleepFor(Duration) override {}
};

class RandomSink final : public ITranslatorSink {
public:
    explicit RandomSink(std::mt19937& random) : m_random(random) {}
    long Notify(TranslatorNotify& record) override
    {
        ++records;
        if (record.event != TranslatorEvent::kText)
            return 0;
        switch (m_random() % 8) {
        case 0: return -1;
        case 1: return 0;
        case 2: return static_cast<long>(m_random() % static_cast<unsigned>(record.value + 1));
        case 3: return record.value + 5;
        default: return record.value;
        }
    }
    std::size_t records = 0;

private:
    std::mt19937& m_random;
};

const char* const kFragments[] = {
    "IN;", "PA", "PR", "PD", "PU", "SP", "CI", "AA", "AR", "ZZ1;", "ZZ0;", "ZO", "ZS", "ZA", "ZR", "ZD", "ZW", "TC",
    "SF", "VS", "OT;", ";", ",", "-", ".", "0", "1021", "-99999", "360", "0.001", "1e9", "\r\n", "\n", "//", "/",
    "1008,45;", "1000,", "SP0;", "CI100,0;", "AA0,0,1e18,0;", "9999999999999999999", "99999999999999999999"};

std::string Mutate(const std::string& seed, std::mt19937& random)
{
    std::string text = seed;
    int edits = 1 + static_cast<int>(random() % 16);
    for (int i = 0; i < edits; ++i) {
        std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 4) {
        case 0:
            text.insert(at, kFragments[random() % (sizeof(kFragments) / sizeof(kFragments[0]))]);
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
    // A circle of the finest step is 36,000 segments; nothing in a plot may give more per character.
    const std::size_t limit = 40000 * (plot.size() + 1);
    if (sink.records > limit) {
        std::fprintf(stderr, "%zu records for %zu characters\n", sink.records, plot.size());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> seeds{"IN;SP1;PA0,0;PD1021,0,1021,1021;PU;CI500;AA0,0,90;AR10,10,-45,5;SP0;",
                                   "IN;ZZ1;PA1,2,3;ZA5;ZR-1;ZD2;ZW0.5;TC hello;ZO1008,30;ZO1011,100;PR5,5;SF3;VS;"};
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        seeds.push_back(bytes.str());
    }
    std::mt19937 random(20261214);
    const char* roundsSetting = std::getenv("TRANSLATE_FUZZ_ROUNDS");
    const int rounds = roundsSetting ? std::atoi(roundsSetting) : 20000;
    for (int round = 0; round < rounds; ++round) {
        std::string plot = Mutate(seeds[static_cast<std::size_t>(round) % seeds.size()], random);
        if (!Translate(plot, round % 2 == 0, random))
            return 1;
    }
    std::printf("%d mutated plots translated\n", rounds);
    return 0;
}
