#pragma once
// The serial number of the serial-number item of a run: an operator's override as typed, the run's first number
// counted on for the second spindle, the job file's start row ("LOG FILE INIT") as it stands, or a Log row's
// number counted on by the rule: for a rule that restarts daily (monthly), the last row made for the run's date
// (month), and the last row of all when there is none, or for a rule that never restarts. Engraving it belongs
// to the job driver.

#include "CJobDatabase.h"
#include "SerialNumberRules.h"

#include <cstdint>
#include <optional>
#include <string>

namespace serialmark {

struct SerialRequest {
    std::string rule;
    double height = 0.0;
    std::string overrideNumber;   // empty unless the operator entered one for this run
    bool secondSerial = false;    // the other spindle of a two-spindle run
    std::string firstSerial;      // the run's first number (second spindle only)
};

struct SerialChoice {
    std::optional<std::string> number;   // none: the item is not engraved (invalid letter height)
    bool initRow = false;                // the number is the one of the job file's start row
    std::int64_t initRowId = 0;          // that row's key
    bool abort = false;                  // the run must send nothing
};

SerialChoice ChooseSerialNumber(const SerialRequest& request, CJobDatabase& job, SerialRun& run);

// A local "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DD") as a date; none for any other text.
std::optional<std::tm> ParseEventTime(const std::string& text);

}  // namespace serialmark
