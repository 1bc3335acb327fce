#pragma once
// The main window as the job actions use it: the active job document, the confirmation before a job replaces
// the one the controller holds, the job prompt, and the report of a failed request.

#include <string>

namespace ZEL {

// The confirmation's fields ("Run Job", dialog 309).
struct ConfirmRunJobFields {
    std::string newJobName;      // "Run this job:"
    std::string currentJobName;  // "The Kelvane is currently running this job:"
    int choice = -1;             // 0: the current job again from the start; 1: the new job
    bool enableCurrent = false;
    bool enableNew = false;
    bool selectedJobForm = false;  // "Run a new job" without a name (Run Selected Job)
};

class IJobActionWindow {
public:
    virtual ~IJobActionWindow() = default;
    virtual bool HasActiveJob() = 0;
    virtual std::string GetActiveJobTitle() = 0;
    // True after OK, with the fields holding the choice.
    virtual bool ConfirmRunJob(ConfirmRunJobFields& fields) = 0;
    // The open-file prompt for a job without window; true when a job was opened (the prompted job).
    virtual bool PromptAndOpenJob() = 0;
    // A stop message box.
    virtual void ReportFailure(const std::string& text) = 0;
};

}  // namespace ZEL
