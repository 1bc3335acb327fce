// Bounded fuzz run of the simulated pendant's line reader: lines built from the host's words, numbers and
// texts, mutated byte-wise. Checked: nothing crashes (ASan/UBSan); the display stays bounded; a selected slot
// is never negative other than -1; a line of plain "msg" text shows exactly that text.
//
// Usage: RqPendantFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "RqPendant.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv) {
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {27, 20000, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<unsigned>(arguments->count);
    std::mt19937 random(arguments->seed);
    const std::string words[] = {"cls", "msg ", "msg_info ", "getkey", "pos", "POS", "kon", "koff", "kdm_stroke",
                                 "host_terminate", "ifexists ", "RW_PATH ", "DNC_CYCLE_START ", "jobtype", "sheet",
                                 "END_SHEETS", "set_port", "99", "-1", "30", "0", "4097", "99999999999999999999",
                                 "\xAF", " ", "\t", "[SUB]", "a.nc(1)", "x"};
    const std::string starts[] = {"\x06S1" "0203", "\x06S6" "030410", "\x06S1" "00", "#12", "\x06S6" "99" "99" "99"};
    for (unsigned i = 0; i < iterations; ++i) {
        sim::RqPendant pendant;
        const int lines = static_cast<int>(random() % 12);
        for (int l = 0; l < lines; ++l) {
            if (random() % 5 == 0) pendant.OnPendantMessage(starts[random() % (sizeof starts / sizeof *starts)]);
            std::string line;
            const int parts = static_cast<int>(random() % 8);
            for (int p = 0; p < parts; ++p) {
                line += words[random() % (sizeof words / sizeof *words)];
                if (random() % 2 != 0) line += ' ';
            }
            if (!line.empty() && random() % 3 == 0) line[random() % line.size()] = static_cast<char>(random() % 256);
            pendant.OnLine(line);
            if (pendant.Messages().size() > 4096 || pendant.SelectedSlot() < -1) {
                std::fprintf(stderr, "iteration %u: display out of bounds\n", i);
                return 1;
            }
            (void)pendant.ScreenText();
        }
        const std::string text = "text " + std::to_string(i) + " \xAF";
        pendant.OnLine("cls");
        pendant.OnLine("msg " + text);
        if (pendant.Messages().empty() || pendant.Messages().front() != text) {
            std::fprintf(stderr, "iteration %u: plain msg text not shown as sent\n", i);
            return 1;
        }
    }
    return 0;
}
