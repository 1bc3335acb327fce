#pragma once
// What the station makes of the controller's end-of-job report and of its tool times: the completion code's
// status text and letter, a scanner that finds the report in the bytes of successive reads, and the time
// texts of the main dialog.

#include <optional>
#include <string>

namespace serialmark {

struct Completion {
    std::string status;   // the job file's Log status
    char letter = '?';    // the local log's Status
};

Completion CompletionFor(char code);

// Finds 0x06 'E' and the code character after it. The last bytes of a read that could begin the report are
// kept for the next read, so a report split over two reads is still seen.
class EndReportScanner {
public:
    // The code when this read completes a report; none otherwise.
    std::optional<char> Feed(const std::string& bytes);
    void Reset() { m_pending.clear(); }

private:
    std::string m_pending;
};

// "%02d:%02d" of the minutes and seconds within the hour (whole hours dropped).
std::string MinutesSeconds(long seconds);
// "%03d:%02d:%02d" hours, minutes and seconds.
std::string HoursMinutesSeconds(long seconds);

}  // namespace serialmark
