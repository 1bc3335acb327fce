#pragma once
// The HPGL command table shared by the plot reader and the HPGL translator: two-letter names hashed into 39
// slots with linear probing. The slot layout is fixed; both users rely on the same codes.

#include <string_view>

namespace HpglCommand {

// Codes of the commands. kNone stands for no command: an empty statement or a name not in the table.
enum Code : int {
    kPA = 0, kPD = 1, kPR = 2, kPU = 3, kSF = 4, kVS = 5, kAR = 6, kAA = 7, kCI = 8, kEA = 9, kER = 10,
    kEW = 11, kIN = 12, kSP = 13, kDF = 14, kZA = 15, kZR = 16, kZU = 17, kZD = 18, kZS = 19, kZZ = 20,
    kOT = 21, kNone = 23, kTC = 24, kOH = 25, kOA = 26, kOI = 27, kOE = 28, kIP = 29, kSC = 30, kZO = 31,
    kZW = 32, kZX = 33
};

inline constexpr int kSlotCount = 39;

// The code of a two-letter name (case-sensitive), or kNone when the table does not hold it.
int Lookup(char first, char second);

// The home slot of a name: (first byte << 3 | second byte) modulo 39.
int HomeSlot(char first, char second);

}  // namespace HpglCommand
