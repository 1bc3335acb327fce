// Bounded fuzz run of the files and bytes a station takes from outside: random Metrics.fm, glyph and graphic
// files (rich in the characters their formats use, cut anywhere) through the program builder, and random
// controller bytes, cut into random reads, through the end-report scanner. Checked: nothing crashes, hangs or
// reads outside its input (ASan/UBSan), and the program is whole lines.
//
// Usage: EngravingInputFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "EngravingProgram.h"

#include <unistd.h>
#include "IPrompt.h"
#include "JobStatus.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

class SilentPrompt final : public platform::IPrompt {
public:
    int MessageBox(const std::string&, const std::string&, unsigned) override { return platform::IDOK; }
};

std::string RandomText(std::mt19937& random, const std::string& alphabet, std::size_t maxLength)
{
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::string text(length(random), ' ');
    for (auto& c : text) {
        c = random() % 8 == 0 ? static_cast<char>(anyByte(random)) : alphabet[static_cast<std::size_t>(pick(random))];
    }
    return text;
}

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {20261215u, 2000, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<long>(arguments->count);
    std::mt19937 random(arguments->seed);
    const auto folder = std::filesystem::temp_directory_path() / ("engraving-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SilentPrompt prompt;
    const std::string ini = "[]=,;-0123456789 \r\nFont MetricsCharSetHeight";
    const std::string hpgl = "SPDU;,.-0123456789\r\n ";
    for (long i = 0; i < iterations; ++i) {
        Write(folder / "Metrics.fm", RandomText(random, ini, 300));
        for (const char* name : {"049.plt", "065.plt", "-61.plt"}) {
            Write(folder / name, RandomText(random, hpgl, 200));
        }
        Write(folder / "graphic.plt", RandomText(random, hpgl, 400));
        serialmark::EngravingProgram program({&prompt, {}, folder.string() + "/", {}});
        std::uniform_real_distribution<double> height(-1.0, 3000.0);
        program.EngraveText({RandomText(random, "1A\xC3", 8), random() % 2 == 0, 1.0, 2.0, height(random), "Middle",
                             "Top", "Both", static_cast<int>(random() % 360), "."},
                            random() % 2 == 0);
        program.EngraveGraphic({"graphic.plt", false, 0.0, 0.0, height(random), 0, "Right"});
        if (!program.Text().empty() && program.Text().back() != '\n') {
            std::fprintf(stderr, "program does not end with a line end (iteration %ld)\n", i);
            return 1;
        }
        serialmark::EndReportScanner scanner;
        const std::string bytes = RandomText(random, "\x06" "E0123456789\xAD\xAC", 64);
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t cut = 1 + random() % 8;
            scanner.Feed(bytes.substr(at, cut));
            at += cut;
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
