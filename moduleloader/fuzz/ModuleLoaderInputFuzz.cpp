// Bounded fuzz run of what ModuleLoader takes from outside: random controller bytes (pieces of identity replies,
// framing bytes, noise) through the reply framing and the line parser in random pieces, and random command
// lines through the tokenizer and the switch lookup. Checked: nothing crashes (ASan/UBSan); one "FEATURES"
// node at most; the grid keeps its three fixed rows; at most 25 tokens.
//
// Usage: ModuleLoaderInputFuzz [--seed=N] [--count=N]

#include "FuzzDriver.h"
#include "MachineInfoReader.h"
#include "ModuleLoaderCommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

std::string RandomReply(std::mt19937& random) {
    static const char* const kPieces[] = {"\x01", "\x04", "\r", "\n", " ", "  ", "MODULE", "MODULES", "FAMILY_CODE",
                                          "FIRMWARE", "FEATURES ", "MEMORY ", "&H", "&O", "FFFFFFFF", "4097", "-1",
                                          "1e308", ".5", "E", "RQ32", "rq32", "MOTION", "3", "03", "2.10", "\t", "???"};
    std::string text;
    int parts = static_cast<int>(random() % 200);
    for (int i = 0; i < parts; ++i) text += kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
    for (int flips = static_cast<int>(random() % 4); flips > 0 && !text.empty(); --flips)
        text[random() % text.size()] = static_cast<char>(random() % 256);
    if (random() % 50 == 0) text.insert(random() % (text.size() + 1), std::string(40000, 'x'));
    return text;
}

std::string RandomCommandLine(std::mt19937& random) {
    static const char* const kPieces[] = {"/IP", "-ip", "/DBI", "/dbi", "/Silent", "Yes", "No", " ", "\t", "\"", "=",
                                          ":", "C:\\x.dbi", "127.0.0.1", "\"a b\"", "\"\"", "x"};
    std::string text;
    int parts = static_cast<int>(random() % 80);
    for (int i = 0; i < parts; ++i) text += kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
    if (!text.empty() && random() % 3 == 0) text[random() % text.size()] = static_cast<char>(random() % 256);
    return text;
}

bool Fail(const char* what, unsigned iteration) {
    std::fprintf(stderr, "iteration %u: %s\n", iteration, what);
    return false;
}

bool OneReply(std::mt19937& random, unsigned iteration) {
    ModuleGrid grid;
    grid.SetCell(1, 2, "RQ32");
    grid.AppendRow({"MOTION (3)", "???", "2.11"});
    MachineInfoTree tree;
    MachineInfoReader reader;
    std::string bytes = RandomReply(random);
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t piece = 1 + random() % 100;
        reader.Feed(std::string_view(bytes).substr(at, piece), grid, tree);
        at += piece;
    }
    int features = 0;
    for (const auto& node : tree.Nodes()) features += node.key == "FEATURES";
    if (features > 1) return Fail("two FEATURES nodes", iteration);
    if (grid.RowCount() < 3 || grid.Cell(1, 0) != "FAMILY CODE" || grid.Cell(2, 0) != "FIRMWARE")
        return Fail("fixed rows changed", iteration);
    return true;
}

bool OneCommandLine(std::mt19937& random, unsigned iteration) {
    auto tokens = moduleloader::TokenizeCommandLine(RandomCommandLine(random));
    if (tokens.size() > moduleloader::kMaximumTokens) return Fail("too many tokens", iteration);
    for (const char* name : {"/IP", "/DBI", "/Silent", "", " "}) moduleloader::GetSwitchValue(tokens, name);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    return platform::RunFuzzDriver(argc, argv, {37, 20000, {}}, [](std::mt19937& random, unsigned long i) {
        const auto iteration = static_cast<unsigned>(i);
        return OneReply(random, iteration) && OneCommandLine(random, iteration);
    });
}
