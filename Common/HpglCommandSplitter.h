#pragma once
// Splits HPGL plot text into statements, the same for the plot reader and the HPGL translator, so that one plot
// gives both the same commands. A statement is a two-letter name and its parameters. The parameters end at the
// ";" that closes them or, without one, where the next command's two letters stand: "PD10,10PU;" is two
// statements. Blanks and line ends inside a number list are separators, as on a plotter: "PD1021,\n0" is one
// statement. Between statements blanks, line ends, ";" and "!" are passed over, and "//" starts a comment that
// runs to the end of its line.

#include "HpglCommandTable.h"

namespace HpglCommand {

struct Statement {
    enum class Kind {
        kEnd,        // nothing but separators up to the end of the text
        kCommand,    // a two-letter name and its parameters
        kBadName,    // a letter that no second letter follows
        kLoneSlash,  // a single "/" (a comment starts with two)
        kStray,      // characters that belong to no command (numbers with no name before them)
        kOpenText,   // a command whose text parameter runs to the end of the text without its terminator
    };
    Kind kind = Kind::kEnd;
    // The name's first letter, or the first character of what is no command; the text's end for kEnd.
    const char* start = nullptr;
    // The command's two letters (kCommand, kOpenText).
    char name[3] = {};
    // Behind the name and, for a command with a text parameter, behind that text.
    const char* parameters = nullptr;
    // Where the parameters end: at the ";" that closes them, at the next command's name, at the comment that
    // follows them, or at the end of the text. TC's text, and a lone "/" with what follows it, run to their ";"
    // or the end of their line.
    const char* end = nullptr;
    // Where the next statement is looked for: behind the closing ";", else at `end`.
    const char* next = nullptr;
};

// The statement at or behind `at` in the text that ends at `end`. A DT passed over sets `labelTerminator`,
// which ends the text of LB, BL and WD.
Statement NextStatement(const char* at, const char* end, char& labelTerminator);

// Whether a command's name starts here: two letters.
bool NameStartsAt(const char* at, const char* end);

}  // namespace HpglCommand
