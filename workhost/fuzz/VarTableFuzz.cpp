// Bounded fuzz run of CVarTable::Parse and its lookups: tables of random names and values, mutated byte-wise,
// with or without EOT. Checked: nothing crashes (ASan/UBSan); a failed parse leaves the table empty; the total
// count is the sum of the node counts.
//
// Usage: VarTableFuzz [--seed=N] [--count=N]

#include "FuzzDriver.h"
#include "CVarTable.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

std::string RandomTable(std::mt19937& random) {
    static const char* const kPieces[] = {"JOB_TIME", "TABLE_HI_Y", " ", "  ", "\r\n", "\n", "\r", "\x04", "12.5",
                                          "-2.5", "x", "1e308", "nan", "+", "-", "\x7F", "\x01", "\xAD", "0"};
    std::string text;
    int parts = static_cast<int>(random() % 120);
    for (int i = 0; i < parts; ++i) text += kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
    for (int flips = static_cast<int>(random() % 4); flips > 0 && !text.empty(); --flips) {
        text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    if (random() % 4 != 0) text.push_back('\x04');
    return text;
}

int CountNodes(const CVarTable& table) {
    int sum = 0;
    for (const CVarTable* node = &table; node != nullptr; node = node->Next()) sum += node->NodeCount();
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    return platform::RunFuzzDriver(argc, argv, {24, 20000, {}}, [](std::mt19937& random, unsigned long i) {
        std::string text = RandomTable(random);
        CVarTable table;
        int code = table.Parse(text.c_str());
        if (code != 0 && (table.TotalCount() != 0 || table.Next() != nullptr)) {
            std::fprintf(stderr, "VarTableFuzz: failed parse left entries (iteration %lu)\n", i);
            return false;
        }
        if (table.TotalCount() != CountNodes(table)) {
            std::fprintf(stderr, "VarTableFuzz: total count is not the nodes' sum (iteration %lu)\n", i);
            return false;
        }
        double d = 0;
        long l = 0;
        for (const char* name : {"JOB_TIME", "TABLE_HI_Y", "x", "0"}) {
            table.GetDouble(name, &d);
            table.GetInt(name, &l);
        }
        return true;
    });
}
