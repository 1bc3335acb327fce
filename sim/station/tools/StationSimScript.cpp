/*
 * Runs one line of script text against a running station simulator. The line is split into
 * whitespace-separated words, and the first word picks a command. Number arguments may be decimal
 * or 0x hex and are checked against that command's inclusive range. A wrong word count or an
 * out-of-range value returns BadArgument with nothing changed, an unrecognised command returns
 * Unknown, and an empty line returns Done. Every command except drop applies its change through
 * simulator.With on the StationController.
 */
#include "StationSimScript.h"

#include <charconv>
#include <chrono>
#include <sstream>
#include <vector>

namespace sim {

namespace {

struct FaultName {
    const char* name;
    bool StationFaults::*flag;
};

// Maps each script fault name to a pointer to a bool member of StationFaults, and SetFault writes
// through the matching row, so a new fault switch needs only a row here.
constexpr FaultName kFaults[] = {
    {"silent", &StationFaults::silent},
    {"echo-cr", &StationFaults::echoTrailingCr},
    {"garbled-echo", &StationFaults::garbledEcho},
    {"split-report", &StationFaults::splitEndReport},
    {"answers-in-report", &StationFaults::answersInsideReport},
    {"blocked-report", &StationFaults::blocksAroundEndReport},
    {"no-report", &StationFaults::noEndReport},
    {"no-semicolon", &StationFaults::noSemicolon},
    {"no-hash", &StationFaults::noHash},
    {"no-linefeed", &StationFaults::noLineFeedAfterTime},
};

// The >> extraction skips any run of spaces or tabs, so no empty words appear, and a blank or
// all-space line yields an empty vector.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

using Outcome = StationSimScript::Outcome;

// Both bounds are inclusive: with low 0 and high 0xFFFF, "65535" passes and "0x10000" fails.
bool InRange(const std::string& text, long low, long high, long& value)
{
    return StationSimScript::ParseNumber(text, value) && value >= low && value <= high;
}

Outcome SetFault(const std::vector<std::string>& words, StationSimulator& simulator)
{
    // Accepts only the form "fault NAME on|off", for example "fault no-hash on" sets noHash to
    // true; an unknown NAME also returns BadArgument, not Unknown.
    if (words.size() != 3 || (words[2] != "on" && words[2] != "off"))
        return Outcome::BadArgument;
    for (const FaultName& fault : kFaults) {
        if (words[1] == fault.name) {
            simulator.With([&](StationController& c) { c.Faults().*fault.flag = words[2] == "on"; });
            return Outcome::Done;
        }
    }
    return Outcome::BadArgument;
}

}  // namespace

bool StationSimScript::ParseNumber(const std::string& text, long& value)
{
    // Hex needs at least one digit after the prefix: "0x1F" gives 31, while "0x" alone is parsed
    // as decimal, stops at the 'x' and fails the end check.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The end == last check rejects trailing text such as "12ms", which from_chars would otherwise
    // accept as 12.
    return !text.empty() && error == std::errc() && end == last;
}

StationSimScript::Outcome StationSimScript::Run(const std::string& line, StationSimulator& simulator)
{
    using std::chrono::milliseconds;
    const std::vector<std::string> words = Words(line);
    if (words.empty())
        return Outcome::Done;
    const std::string& command = words[0];
    // These are the defaults when optional words are left out: b as the second status argument is
    // 0, and d as the fifth tooltimes argument is 2.
    long a = 0, b = 0, c = 0, d = 2;
    if (command == "quit")
        return Outcome::Quit;
    if (command == "status") {
        if ((words.size() != 2 && words.size() != 3) || !InRange(words[1], 0, 0xFFFF, a) ||
            (words.size() == 3 && !InRange(words[2], 0, 0xFF, b)))
            return Outcome::BadArgument;
        simulator.With([&](StationController& s) { s.SetStatus(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(b)); });
    } else if (command == "completion") {
        if ((words.size() != 2 && words.size() != 3) || words[1].size() != 1 ||
            (words.size() == 3 && !InRange(words[2], 0, 3600000, a)))
            return Outcome::BadArgument;
        const char code = words[1][0];
        // The completion code must be exactly one character, and the delay is 200 ms when no time
        // is given.
        simulator.With([&](StationController& s) { s.SetCompletion(code, milliseconds(words.size() == 3 ? a : 200)); });
    } else if (command == "tooltimes") {
        if ((words.size() != 4 && words.size() != 5) || !InRange(words[1], 0, 1 << 30, a) ||
            !InRange(words[2], 0, 1 << 30, b) || !InRange(words[3], 0, 1 << 30, c) ||
            (words.size() == 5 && !InRange(words[4], 0, 9, d)))
            return Outcome::BadArgument;
        simulator.With([&](StationController& s) {
            s.SetToolTimes(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d));
        });
    } else if (command == "fault") {
        // SetFault returns its own outcome, so it skips the shared Done below.
        return SetFault(words, simulator);
    } else if (command == "pause") {
        if (words.size() != 2 || !InRange(words[1], 0, 3600000, a))
            return Outcome::BadArgument;
        // The deadline is taken when the command is read, so "pause 500" ends 500 ms after this
        // line.
        const auto until = StationController::Clock::now() + milliseconds(a);
        simulator.With([&](StationController& s) { s.PauseReads(until); });
    } else if (command == "splitgap") {
        if (words.size() != 2 || !InRange(words[1], 0, 3600000, a))
            return Outcome::BadArgument;
        simulator.With([&](StationController& s) { s.SetSplitGap(milliseconds(a)); });
    } else if (command == "drop") {
        // This acts on the simulator itself rather than through With on the controller.
        simulator.DropConnection();
    } else {
        return Outcome::Unknown;
    }
    return Outcome::Done;
}

}  // namespace sim
