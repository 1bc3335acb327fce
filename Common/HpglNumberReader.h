#pragma once
// How a number of an HPGL plot is read, the same for the plot reader and the HPGL translator, so that one plot
// gives both the same points. A number is an optional sign and digits with at most one decimal point, at most
// 19 characters. Numbers are separated by a comma, by blanks or line ends, by "/", or by the sign of the next
// number: "10 20", "10,\n20", "10/20" and "10-20" are two numbers each, as HPGL has them.

#include <cstddef>
#include <string>

namespace HpglNumber {

inline constexpr std::size_t kMaxLength = 19;

enum class Status {
    kNumber,     // a number was read
    kNone,       // no number stands here (the parameters end)
    kTooLong,    // more characters than a number may have
    kMalformed,  // a sign without digits, a second decimal point, an exponent, or an integer beyond int
};

struct Reading {
    Status status = Status::kNone;
    double value = 0.0;
    // Behind the number, the blanks and the one comma after it; where it stood for any other status.
    const char* next = nullptr;
    // What was wrong, for a status other than kNumber or kNone.
    std::string reason;
};

// Reads the number at `text` (blanks before it are passed over).
Reading Read(const char* text, const char* end);

// As Read, for a parameter that must be a whole number of int (a pen, a mode, a code): a fraction is cut off
// toward zero, as the plotter does.
Reading ReadInt(const char* text, const char* end, int& value);

}  // namespace HpglNumber
