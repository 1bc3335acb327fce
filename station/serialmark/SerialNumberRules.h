#pragma once
// Serial numbers from their rule: literal characters, "%%", counter fields ("%" [r|R] width d|C|c) that count
// on from the previous number, and date and station elements ("%" [flag] n "X"). Rule errors are shown through
// the prompt; an invalid character in a counter also sets the run's abort flag, so that nothing is engraved.

#include "IPrompt.h"

#include <ctime>
#include <string>

namespace serialmark {

// What one composition needs beyond the rule: the prompt for rule errors, the local date and time of now, the
// station, and the run's abort flag (set here, read by the run).
struct SerialRun {
    platform::IPrompt& prompt;
    std::tm now{};
    std::string stationId;
    bool abort = false;
};

// The next number: the rule's template with each counter taken from the previous number at the field's place
// and counted on from the right; a field restarts (at its default) when the previous number is too short for
// it, or its reset flag meets a changed month ('r') or day ('R'). The result is exactly as long as the template.
std::string BuildSerialNumber(const std::string& rule, const std::string& previous, bool monthChanged,
                              bool dayChanged, SerialRun& run);

// Every character a number made by the rule for `run.now` can hold: its literal text and date and station
// elements, and every character of each counter's type. Rule errors are not shown here.
std::string CharactersOfRule(const std::string& rule, const SerialRun& run);

// The shortest span of dates over which the rule's counters run before one of them restarts: a day when a
// field restarts daily, a month when one restarts monthly (and none daily), none when no field restarts.
enum class RulePeriod { None, Month, Day };
RulePeriod PeriodOfRule(const std::string& rule);

// `width` characters of the type's first character ('0', 'A', 'a').
std::string DefaultField(char type, int width, platform::IPrompt& prompt);

// Adds one to the field in place, carrying from right to left within the type's characters; true when the
// carry leaves the field. A character outside the type is reported and sets the abort flag.
bool IncrementField(char type, std::string& field, SerialRun& run);

// The date elements of a rule, from a local date.
char MonthLetter(const std::tm& date);
char YearDigit(const std::tm& date);
std::string DayOfMonth(const std::tm& date);
std::string YearOfCentury(const std::tm& date);

}  // namespace serialmark
