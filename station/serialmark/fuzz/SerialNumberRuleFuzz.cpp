// Bounded fuzz run of serial-number composition: random rules (rich in '%', flags, widths and type letters, and
// cut anywhere) and random previous numbers through BuildSerialNumber. Checked: nothing crashes or reads outside
// the rule (ASan/UBSan; the rule is copied into a buffer of its exact size), and the number is exactly as long as
// the rule's template, worked out here on its own.
//
// Usage: SerialNumberRuleFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "IPrompt.h"
#include "SerialNumberRules.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

class SilentPrompt final : public platform::IPrompt {
public:
    int MessageBox(const std::string&, const std::string&, unsigned) override { return platform::IDOK; }
};

// The template's length: literals and "%%" one each, counters their width, elements their text.
std::size_t TemplateLength(const std::string& rule, const std::string& station)
{
    std::size_t length = 0;
    std::size_t i = 0;
    while (i < rule.size()) {
        if (rule[i] != '%') {
            ++length, ++i;
            continue;
        }
        if (i + 1 < rule.size() && rule[i + 1] == '%') {
            ++length, i += 2;
            continue;
        }
        ++i;
        if (i < rule.size() && (rule[i] == 'r' || rule[i] == 'R')) {
            ++i;
        }
        if (i + 1 >= rule.size()) {
            break;
        }
        const int width = rule[i] >= '0' && rule[i] <= '9' ? rule[i] - '0' : 0;
        const char type = rule[i + 1];
        i += 2;
        if (type == 'd' || type == 'C' || type == 'c') {
            length += static_cast<std::size_t>(width);
        } else if (type == 'X') {
            static constexpr std::size_t kElementLength[] = {0, 1, 1, 1, 2, 2};
            if (width >= 1 && width <= 5) {
                length += width == 3 && station.empty() ? 0 : kElementLength[width];
            }
        }
    }
    return length;
}

std::string RandomText(std::mt19937& random, const std::string& alphabet, std::size_t maxLength)
{
    std::string text(random() % (maxLength + 1), ' ');
    for (char& c : text) {
        c = random() % 8 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {20261215u, 20000, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<long>(arguments->count);
    std::mt19937 random(arguments->seed);
    SilentPrompt prompt;
    for (long n = 0; n < iterations; ++n) {
        const std::string rule = RandomText(random, "%%%%rRX0123459dCcXq-AZaz", 24);
        const std::string previous = RandomText(random, "0189AZaz%-", 24);
        const std::string station = random() % 4 == 0 ? "" : std::string(1, "0A9Z"[random() % 4]);
        // The rule in a heap block of its exact size, so a read past its end is caught.
        std::unique_ptr<char[]> exact(new char[rule.size()]);
        std::copy(rule.begin(), rule.end(), exact.get());
        std::tm now{};
        now.tm_year = static_cast<int>(random() % 200);
        now.tm_mon = static_cast<int>(random() % 12);
        now.tm_mday = 1 + static_cast<int>(random() % 28);
        serialmark::SerialRun run{prompt, now, station};
        const std::string number = serialmark::BuildSerialNumber(std::string(exact.get(), rule.size()), previous,
                                                                 random() % 2 == 0, random() % 2 == 0, run);
        const std::size_t expected = TemplateLength(rule, station);
        if (number.size() != expected) {
            std::fprintf(stderr, "iteration %ld: rule [%s] previous [%s]: %zu characters, template %zu\n", n,
                         rule.c_str(), previous.c_str(), number.size(), expected);
            return 1;
        }
    }
    std::printf("%ld rules composed\n", iterations);
    return 0;
}
