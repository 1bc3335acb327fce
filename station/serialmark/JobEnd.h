#pragma once
// The end of one part on the machine, once its end report came: the controller's tool times of the job, the
// station's elapsed-time counters counted on by them, and the part's serial numbers stamped with the status
// and cycle time in the job file's Log and in the local log. The engraving run decides what follows.

#include "CControllerLink.h"
#include "CJobDatabase.h"
#include "LocalLogDatabase.h"

#include <IClock.h>
#include <IPrompt.h>

#include <cstdint>
#include <functional>
#include <string>

namespace serialmark {

struct ToolTimes {
    long total = 0;
    long tool1 = 0;   // spindle A
    long tool2 = 0;   // spindle B
    bool complete = true;   // every time was read (false: a query went unanswered or its reply was cut)
};

struct EndedPart {
    std::string status;          // the completion text for the job file's Log
    char letter = '?';           // the completion letter for the local log
    std::string serials[2];      // the part's numbers
    // The keys of the numbers' rows in the job file's Log and in the local log; 0: no row to stamp.
    std::int64_t logRows[2] = {0, 0};
    std::int64_t localLogRows[2] = {0, 0};
    bool logToJobFile = true;    // false for a preview or an override number
};

struct JobEndServices {
    platform::IPrompt* prompt = nullptr;
    std::function<void()> pumpOne;                 // lets one waiting window message run
    std::function<void(int milliseconds)> pause;   // none: sleep
    platform::IClock* clock = nullptr;             // none: the steady clock
    // Reports a failure of the local log (message box and the program's log).
    std::function<void(const std::string&)> report;
};

class JobEnd {
public:
    JobEnd(CControllerLink& link, JobEndServices services) : m_link(link), m_services(std::move(services)) {}

    // Asks the controller for the job's tool times; a missing or bad answer shows its message and keeps the
    // times read before it (0 otherwise). Once the link itself has gone no message is shown: every query fails
    // alike then, and the run tells what happened, once.
    ToolTimes QueryToolTimes();

    // Adds the tool times to the counters, stamps the part's Log rows (throws platform::SqliteError when the
    // job file fails) and its local log rows (a failure is reported, and the end goes on). Returns the
    // cycle-time line of the dialog.
    std::string Record(const EndedPart& part, const ToolTimes& times, CJobDatabase& job, LocalLogDatabase* localLog,
                       const std::string& localLogPath);

private:
    bool SendText(const std::string& text);
    long ReadReplyNumber(const char* failure);
    void Show(const std::string& text);
    void Pause(int milliseconds);

    CControllerLink& m_link;
    JobEndServices m_services;
    bool m_failed = false;   // a query of the tool times failed
};

}  // namespace serialmark
