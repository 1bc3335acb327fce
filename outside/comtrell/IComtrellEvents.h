#pragma once
// The events of the Comtrell control that the job host handles. They are raised on the thread that delivers
// the control's posted messages (the user-interface thread), never inside a call of the control.

#include <string>

class IComtrellEvents {
public:
    virtual ~IComtrellEvents() = default;

    // Bit 0 of flags: received bytes wait for ReadData; count: how many wait.
    virtual void DataReceived(short flags, long count) = 0;
    // The machine was reset, or a lost connection is back.
    virtual void MachineReset() = 0;
    // The connection is gone (the peer closed it, the line hung up, or the machine stayed silent past the
    // time-out while it owed an answer). A transfer in progress was dropped with it; the control connects
    // again by itself and raises MachineReset once the machine answers. `transferCutOff`: a job was on its
    // way (begun, queued, or its last frame not yet acknowledged); false when every job handed over had
    // reached the machine whole, which may then still run it and report its end on the new link.
    virtual void LinkLost(const std::string& reason, bool transferCutOff) {}
    // Outcome of a validation: 0 and an empty reason when the machine takes the job.
    virtual void HostResult(short result, const std::string& reason) = 0;
    virtual void SleepRequest() = 0;
    virtual void WakeupRequest() = 0;
    // Progress of a module download (firmware sessions only): -1 at its start, 1 to 99 the acknowledged
    // share, 100 stored, -2 refused or lost. The job host never downloads modules and ignores it.
    virtual void DownloadProgress(short code) {}
};
