#pragma once
// Numbers in the job tools' text files, read and written as the C library does in the "C" locale, whatever
// locale the program runs under (a German desktop must not turn 0.5 into 0,5 or read "0.5" as 0).

#include <string>
#include <string_view>

// As atoi: leading blanks, optional sign, digits up to the first other character; no digits give 0.
// Values beyond the range of int are clamped to it.
int ParseIntLikeAtoi(std::string_view text);

// As atof in the "C" locale: the longest leading text that forms a number; none gives 0.0.
double ParseDoubleLikeAtof(std::string_view text);

// As printf "%d" and "%f" (six decimals).
std::string FormatIntLikePrintf(int value);
std::string FormatDoubleLikePrintf(double value);
