#pragma once
// A service window that takes the pendant's messages and the machine's plain text (DNC, Folderloop,
// JobQueue, Job History view).

#include <string>

class IPendantReceiver {
public:
    virtual ~IPendantReceiver() = default;
    virtual void OnPendantMessage(const std::string& text) = 0;
    // The link to the machine is gone. A job of this service whose transfer was cut off never reaches the
    // machine: the service records it and comes back to where the next job can start once the link is back.
    // A job that reached the machine whole (`transferCutOff` false) may still run there: the service waits for
    // the end code the machine reports on the new link.
    virtual void OnLinkLost(bool transferCutOff) {}
    // A job of this service reached the machine whole before the link was lost and its end has not come yet.
    virtual bool AwaitsEndAfterLoss() const { return false; }
    // The link is back, the machine runs no job, and what it sent before saying so has been handed over: the
    // end of a job waited for since the loss will never come. The service records it as cut off.
    virtual void OnEndNeverReported() {}
    // The link is back, but the machine did not say whether it runs a job (`failure` names the control's failure):
    // the end of a job waited for since the loss is waited for no longer. The service records it as given up, its
    // end not reported, and names the failure in the session log.
    virtual void OnEndUnknown(const std::string& failure) {}
    // The link is back: what the loss left on the pendant (a job's preparation or transfer cut short, a page
    // waiting for a key) is ended there.
    virtual void OnLinkBack() {}
    // The machine's time of the job that just ended has been recorded with its JobHistory row; it comes after
    // the job's end code.
    virtual void OnMachineTimeRecorded() {}
};
