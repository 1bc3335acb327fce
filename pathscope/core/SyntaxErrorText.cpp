/*
 * Maps a syntax checker error code to its message by indexing a fixed table of 37 texts. Code 0
 * gives the no-error text, and codes 1 to 36 give the texts in the table's order. Any code outside
 * that range gets a single fallback message, so the caller always receives some text.
 */
#include "SyntaxErrorText.h"

#include <array>

namespace {

// Spelling as the operators have always seen it.
constexpr std::array<const char*, 37> kTexts = {
    "No errors found",
    "MCode or GCode has no numeric digits",
    "MCode or GCode has excess digits",
    "MCode or GCode has invalid characters",
    "This GCode is not supported",
    "This move command has no coordinate parameters",
    "There is data ahead of the M90",
    "This M90 was not exepcted",
    "This M02 was not expected",
    "After an M02, you need another M90",
    "There could not have been an error here",
    "Invalid feed rate",
    "There could not have been an error here",
    "Invalid tool number",
    "Data follows an M02",
    "No command was found",
    "A required param was not found",
    "An illegal param (alpha character) was found",
    "A numeric character was found where a alpha was expected",
    "Parameters must be upper case",
    "A parameter has no nummeric value following",
    "This param must be an integer, not floating point",
    "This command is not supported",
    "This command needs at least one parameter",
    "A parameter is duplicated",
    "R value for a spline muste be 0, 1, 2, or 3",
    "There was no spline start for this spline point",
    "There was no spline start for this spline end",
    "Spline start was not expected",
    "Spline has no points",
    "Spline has more than 100 points",
    "Comments must start in column 1",
    "The radius of a circle is too small",
    "There is a control code (0x00--x7F, 0x1F) in the line",
    "There is a code greater than 0x7F in the line",
    "There is no carriage return at line end",
    "Invalid Tool number; must be greater than zero",
};

}  // namespace

int SyntaxErrorText(int code, std::string& text)
{
    // For example, code 36 gives the last entry, while code 37 or code -1 (which becomes a huge
    // unsigned value) fails the size check.
    const auto index = static_cast<unsigned>(code);  // negative codes fall beyond the table
    text = index < kTexts.size() ? kTexts[index] : "Unrecognized error message";
    // The result is 0 for every code; the message goes out only through `text`.
    return 0;
}
