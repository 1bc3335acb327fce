#include "HpglCommandTable.h"

#include <array>

namespace HpglCommand {
namespace {

struct Slot {
    char name[8];
    int code;
};

// Slot 34 repeats OT; probing always meets slot 12 first, so it is never reached.
constexpr std::array<Slot, kSlotCount> kTable{{
    {"AA", kAA}, {"", kNone}, {"", kNone}, {"PA", kPA}, {"", kNone}, {"IN", kIN}, {"PD", kPD},
    {"", kNone}, {"OH", kOH}, {"OA", kOA}, {"ER", kER}, {"OI", kOI}, {"OT", kOT}, {"OE", kOE},
    {"VS", kVS}, {"EW", kEW}, {"CI", kCI}, {"AR", kAR}, {"IP", kIP}, {"ZA", kZA}, {"PR", kPR},
    {"ZR", kZR}, {"ZD", kZD}, {"PU", kPU}, {"ZU", kZU}, {"ZS", kZS}, {"SP", kSP}, {"ZW", kZW},
    {"ZZ", kZZ}, {"DF", kDF}, {"SC", kSC}, {"", kNone}, {"SF", kSF}, {"EA", kEA}, {"OT", kOT},
    {"ZX", kZX}, {"ZO", kZO}, {"TC", kTC}, {"", kNone},
}};

}  // namespace

int HomeSlot(char first, char second)
{
    unsigned value = (static_cast<unsigned>(static_cast<unsigned char>(first)) << 3) |
                     static_cast<unsigned char>(second);
    return static_cast<int>(value % kSlotCount);
}

int Lookup(char first, char second)
{
    int slot = HomeSlot(first, second);
    // Every probe sequence meets an empty slot; the bound only guards against a table without one.
    for (int probes = 0; probes < kSlotCount; ++probes) {
        const Slot& entry = kTable[static_cast<std::size_t>(slot)];
        if (entry.name[0] == first && entry.name[1] == second && entry.name[2] == '\0')
            return entry.code;
        if (entry.code == kNone)
            return kNone;
        slot = (slot + 1) % kSlotCount;
    }
    return kNone;
}

}  // namespace HpglCommand
