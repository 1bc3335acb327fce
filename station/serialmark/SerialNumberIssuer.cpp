/*
 * Decides a part's serial numbers, checks that each can be engraved and is not in the Log already,
 * and writes their Log rows. Issue runs Decide, Engravable, Duplicates and WriteRows in that order
 * inside one InLogTransaction call; a preview runs only Decide and Engravable. Messages raised
 * along the way go to a DeferredPrompt and reach the real prompt only after the transaction call
 * returns or throws. RecordAgain writes the rows of an IssuedSerials whose numbers Issue held back
 * as duplicates.
 */
#include "SerialNumberIssuer.h"

#include "DeferredPrompt.h"

namespace serialmark {

void SerialNumberIssuer::Decide(const IssueRequest& request, IssuedSerials& issued, platform::IPrompt& prompt)
{
    // One SerialRun serves both numbers, so both take their date elements and counter resets from
    // request.startTime.
    SerialRun run{prompt, request.startTime, m_stationId, false};
    const SerialChoice first =
        ChooseSerialNumber(SerialRequest{request.rule, request.height, request.overrideNumber, false, ""}, m_job, run);
    issued.abort = first.abort;
    if (!first.number) {
        return;
    }
    issued.first = *first.number;
    issued.initRow = first.initRow;
    issued.initRowId = first.initRowId;
    if (request.secondSpindle) {
        // The first number's abort is already kept in issued.abort, so it is cleared here and the
        // second call's flag can be read on its own.
        run.abort = false;
        const SerialChoice second =
            ChooseSerialNumber(SerialRequest{request.rule, request.height, "", true, issued.first}, m_job, run);
        issued.abort = issued.abort || second.abort;
        // No number leaves second empty, and Duplicates, Engravable and WriteRows then skip it.
        issued.second = second.number.value_or("");
    }
}

std::vector<std::string> SerialNumberIssuer::Duplicates(const IssuedSerials& issued)
{
    std::vector<std::string> duplicates;
    // The start row holds its own number once: only another row makes it a duplicate.
    if (m_job.CountSerialNumber(issued.first) > (issued.initRow ? 1 : 0)) {
        duplicates.push_back(issued.first);
    }
    // The second number's row is not written yet, so any count above zero, or equality with the
    // first number, makes it a duplicate.
    if (!issued.second.empty() && (issued.second == issued.first || m_job.CountSerialNumber(issued.second) > 0)) {
        duplicates.push_back(issued.second);
    }
    return duplicates;
}

bool SerialNumberIssuer::Engravable(const IssueRequest& request, IssuedSerials& issued)
{
    for (const std::string* number : {&issued.first, &issued.second}) {
        if (number->empty() || !request.whyNotEngravable) {
            continue;
        }
        if (auto why = request.whyNotEngravable(*number)) {
            issued.notEngravable = "The serial number " + *number + " cannot be engraved: " + *why;
            issued.abort = true;
            return false;
        }
    }
    return true;
}

bool SerialNumberIssuer::WriteRows(const IssueRequest& request, IssuedSerials& issued, bool acceptRefusedDuplicates)
{
    // A zero key means no row, and a refused duplicate leaves its slot at zero.
    issued.logRows[0] = issued.logRows[1] = 0;
    // A number engraved again stands in a row of its own: the older row keeps its time, operator and end. A
    // file whose unique index refuses the row keeps only the older one, which this part's end leaves alone.
    if (issued.initRow) {
        std::tm startDate = request.startTime;
        // The start row gets the run's date at midnight: a start at 14:32:05 is stamped 00:00:00
        // of the same day.
        startDate.tm_hour = startDate.tm_min = startDate.tm_sec = 0;
        if (!m_job.StampStartRow(issued.initRowId, startDate, request.userId)) {
            return false;
        }
        issued.logRows[0] = issued.initRowId;
    } else if (m_job.AddLogRow(request.startTime, request.userId, issued.first)) {
        issued.logRows[0] = m_job.LastAddedLogRow();
    } else if (!(acceptRefusedDuplicates && m_job.LastAddWasDuplicate())) {
        return false;
    }
    if (!issued.second.empty()) {
        if (m_job.AddLogRow(request.startTime, request.userId, issued.second)) {
            issued.logRows[1] = m_job.LastAddedLogRow();
        } else if (!(acceptRefusedDuplicates && m_job.LastAddWasDuplicate())) {
            return false;
        }
    }
    // This is set even when a refused duplicate left a slot at 0.
    issued.logged = true;
    return true;
}

IssuedSerials SerialNumberIssuer::Issue(const IssueRequest& request)
{
    IssuedSerials issued;
    DeferredPrompt held;
    // A preview decides numbers without a transaction, looks for no duplicates and writes no rows.
    if (!request.log) {
        Decide(request, issued, held);
        Engravable(request, issued);
        held.ShowHeld(m_prompt);
        return issued;
    }
    try {
        m_job.InLogTransaction(held, [&] {
            Decide(request, issued, held);
            // Each false return leaves its reason in issued for the caller: an empty first number,
            // notEngravable, duplicates or notWritten.
            if (issued.first.empty() || !Engravable(request, issued)) {
                return false;
            }
            issued.duplicates = Duplicates(issued);
            if (!issued.duplicates.empty()) {
                return false;
            }
            if (!WriteRows(request, issued, false)) {
                issued.abort = true;   // a part is never engraved without its row
                issued.notWritten = true;
                return false;
            }
            return true;
        });
    } catch (...) {
        // Held messages are still shown when the job file throws, before the error goes on to the
        // caller.
        held.ShowHeld(m_prompt);
        throw;
    }
    held.ShowHeld(m_prompt);
    return issued;
}

bool SerialNumberIssuer::RecordAgain(IssuedSerials& issued, const IssueRequest& request)
{
    DeferredPrompt held;
    bool written = false;
    try {
        written = m_job.InLogTransaction(held, [&] { return WriteRows(request, issued, true); });
    } catch (...) {
        held.ShowHeld(m_prompt);
        throw;
    }
    held.ShowHeld(m_prompt);
    if (!written) {
        issued.abort = true;
        issued.notWritten = true;
    }
    // The list is cleared whatever the outcome, so the result no longer reports numbers waiting on
    // the operator's choice.
    issued.duplicates.clear();
    return written;
}

}  // namespace serialmark
