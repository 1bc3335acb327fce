#pragma once
// The HPGL command table shared by the plot reader and the HPGL translator: two-letter names hashed into 39
// slots with linear probing. The slot layout is fixed; both users rely on the same codes. Beside it, the two
// rules both readers apply to names outside the table: the ignore list, and the commands whose parameter is
// text, which may hold ";" and line ends and so must be passed over to their own end.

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

// The ignore list a project names when it names none: what CAD programs write that no job can use.
inline constexpr std::string_view kDefaultIgnoreList = "PW WU LT";

// Whether the ignore list text names the command: the name anywhere in it, case-sensitive.
bool IsIgnored(char first, char second, std::string_view ignoreList);

// A label ends at the label terminator: ETX until DT defines another.
inline constexpr char kDefaultLabelTerminator = '\x03';

// How a command's text parameter ends.
enum class TextParameter {
    kNone,       // not a text command: numbers up to the end of the statement
    kLabel,      // LB, BL, WD: the text and the label terminator behind it
    kTerminator, // DT: one character, the new label terminator (none: back to ETX)
    kQuoted,     // CO: a text in double quotes
    kCharacter,  // SM: one character (none: symbol mode off)
};

// What kind of text parameter the command takes.
TextParameter TextParameterOf(char first, char second);

// Where reading goes on behind the text parameter of a command of that kind, the parameter starting at `text`.
// `complete` is false when the text runs to `end` without its terminator. DT's character becomes
// `labelTerminator`.
const char* PassTextParameter(TextParameter kind, const char* text, const char* end, char& labelTerminator,
                              bool& complete);

}  // namespace HpglCommand
