#pragma once
// The serial numbers of one part and their Log rows. The next number continues the job file's Log: its last
// row (the one added last; for a rule that restarts daily or monthly, the last one made for the run's date or
// month) counted on by the rule, or the start row ("LOG FILE INIT") as it stands, or the operator's override; a two-spindle part's second number counts on from its first. Deciding the numbers and
// writing their rows happen in one write transaction on the job file, so two stations, or two runs of one
// station, sharing the file never decide the same number from the same last row.
//
// A number that the Log holds already (a reset field that the rule's text does not hold, a clock set back, a
// start row or an override below numbers engraved) is not written: the caller asks the operator, who may have
// it engraved again (RecordAgain), in a row of its own beside the older one, or not at all.

#include "CJobDatabase.h"
#include "SerialNumberChoice.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace serialmark {

struct IssueRequest {
    std::string rule;
    double height = 0.0;
    std::string overrideNumber;   // empty unless the operator entered one for this part
    bool secondSpindle = false;   // a two-spindle part: a second number follows the first
    bool log = true;              // write the Log rows (a preview that logs nothing: false)
    // The run's start: the rows' EventTime, and the one reading of the clock that the numbers' date elements
    // and the resets of their counters are taken from, so that a number's date is always its row's.
    std::tm startTime{};
    std::string userId;
    // Why a number cannot be engraved whole (a character the font lacks); such a number gets no row.
    std::function<std::optional<std::string>(const std::string& number)> whyNotEngravable;
};

struct IssuedSerials {
    std::string first;                     // empty: none (an invalid letter height)
    std::string second;                    // empty unless a second spindle was asked for
    bool initRow = false;                  // the first number is the start row's: its row was stamped
    std::int64_t initRowId = 0;            // the start row's key
    std::int64_t logRows[2] = {0, 0};      // the keys of the rows of the first and second number; 0: none
    bool abort = false;                    // nothing may be sent (an invalid counter, a row not written)
    bool logged = false;                   // the rows of both numbers were written
    bool notWritten = false;               // a row could not be written (the job file said why)
    std::vector<std::string> duplicates;   // numbers the Log holds already: nothing was written
    std::string notEngravable;             // why a number cannot be engraved: nothing was written
};

class SerialNumberIssuer {
public:
    // Messages (rule errors, job file errors) are shown through `prompt` after the file's lock is let go.
    SerialNumberIssuer(CJobDatabase& job, platform::IPrompt& prompt, std::string stationId)
        : m_job(job), m_prompt(prompt), m_stationId(std::move(stationId))
    {
    }

    // Decides the part's numbers for the run's start and, when the request logs, writes their rows unless one of them is
    // a duplicate. Throws platform::SqliteError when the job file fails.
    IssuedSerials Issue(const IssueRequest& request);

    // Writes the rows of numbers that the operator chose to engrave again, as they are. A file whose unique
    // index refuses them keeps its one row of each; false when a row could not be written otherwise. Throws
    // platform::SqliteError when the job file fails.
    bool RecordAgain(IssuedSerials& issued, const IssueRequest& request);

private:
    void Decide(const IssueRequest& request, IssuedSerials& issued, platform::IPrompt& prompt);
    std::vector<std::string> Duplicates(const IssuedSerials& issued);
    // False, with the reason kept, when a number cannot be engraved whole.
    bool Engravable(const IssueRequest& request, IssuedSerials& issued);
    bool WriteRows(const IssueRequest& request, IssuedSerials& issued, bool acceptRefusedDuplicates);

    CJobDatabase& m_job;
    platform::IPrompt& m_prompt;
    std::string m_stationId;
};

}  // namespace serialmark
