// Bounded fuzz run of the simulated pendant's line reader: lines built from the host's words, numbers and
// texts, mutated byte-wise. Checked: nothing crashes (ASan/UBSan); the display stays bounded; a selected slot
// is never negative other than -1; a line of plain "msg" text shows exactly that text.
//
// Usage: RqPendantFuzz [--seed=N] [--count=N]

#include "FuzzDriver.h"
#include "RqPendant.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv) {
    const std::string words[] = {"cls", "msg ", "msg_info ", "getkey", "pos", "POS", "kon", "koff", "kdm_stroke",
                                 "host_terminate", "ifexists ", "RW_PATH ", "DNC_CYCLE_START ", "jobtype", "sheet",
                                 "END_SHEETS", "set_port", "99", "-1", "30", "0", "4097", "99999999999999999999",
                                 "\xAF", " ", "\t", "[SUB]", "a.nc(1)", "x"};
    const std::string starts[] = {"\x06S1" "0203", "\x06S6" "030410", "\x06S1" "00", "#12", "\x06S6" "99" "99" "99"};
    return platform::RunFuzzDriver(argc, argv, {27, 20000, {}}, [&](std::mt19937& random, unsigned long i) {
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
                std::fprintf(stderr, "iteration %lu: display out of bounds\n", i);
                return false;
            }
            (void)pendant.ScreenText();
        }
        const std::string text = "text " + std::to_string(i) + " \xAF";
        pendant.OnLine("cls");
        pendant.OnLine("msg " + text);
        if (pendant.Messages().empty() || pendant.Messages().front() != text) {
            std::fprintf(stderr, "iteration %lu: plain msg text not shown as sent\n", i);
            return false;
        }
        return true;
    });
}
