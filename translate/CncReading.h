#pragma once
// What the G&M code reader and its look-ahead share: the character classes, the letters each command reads,
// the names of the commands and the limit of a line.

#include <fmt/format.h>

#include <cstddef>
#include <string>

// Characters after the command word that a line may hold.
inline constexpr std::size_t kMaxLineLength = 127;

// The letters of the words each command takes (codes: G00..G99 are 0..99, M00..M99 100..199).
inline const char* CncLettersOf(int code)
{
    switch (code) {
    case 0: return "XYZFTC";
    case 1: return "XYZF";
    case 2:
    case 3:
    case 72:
    case 73: return "XYZIJKF";
    case 4: return "F";
    case 25: return "AB";
    case 26: return "ABR";
    case 27: return "XY";
    case 41:
    case 42: return "I";
    case 83: return "RZDF";
    case 92: return "XYZ";
    case 97: return "S";
    case 98: return "PD";
    default: return "";
    }
}

// "G02", "M90": the command of a code as a program writes it. Every line's words are read under it.
inline std::string CncCommandName(int code)
{
    if (code < 0 || code >= 200)
        return code >= 100 ? fmt::format("M{:02d}", code - 100) : fmt::format("G{:02d}", code);
    const int number = code % 100;
    return {code >= 100 ? 'M' : 'G', static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
}

inline bool IsCncLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsCncDigit(int c) { return c >= '0' && c <= '9'; }

// The motion commands a line without a command word continues.
inline bool IsCncModalMotion(int code) { return (code >= 0 && code <= 3) || code == 27; }

// A command that moves the tool: the modal motions and the arcs in space.
inline bool IsCncMotion(int code) { return IsCncModalMotion(code) || code == 72 || code == 73; }
