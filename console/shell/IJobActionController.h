#pragma once
// A controller as the job actions use it: its status flags (cached, or asked afresh), its requests and
// posts, and the job it has in transmission (started, pre-loaded, aborted, let go of).

#include "NCCPMessage.h"

#include <string>

namespace ZEL {

class IJobActionController {
public:
    virtual ~IJobActionController() = default;

    // A boolean status item from the status cache.
    virtual bool GetCachedFlag(int itemType, int index, bool defaultValue) = 0;
    // The item asked afresh (1000 ms); false on any failure.
    virtual bool QueryFlag(int itemType, int index) = 0;
    // Waits for the reply (1000 ms); throws NTransactionException when there is none.
    virtual NCCPMessage Request(const NCCPMessage& message) = 0;
    virtual void Post(const NCCPMessage& message) = 0;
    // Posts the stop-state query whose answer the controller follows until the stopped job can be aborted.
    virtual void PostStopQuery() = 0;

    virtual bool IsTransmitting() = 0;
    virtual std::string GetTransmittedTitle() = 0;
    // The transmitted job is being stored on the controller (pre-loaded), not run as it is sent.
    virtual bool IsTransmittedJobDownloading() = 0;

    // The job to start: the main window's active job (a copy without view is run), the job the user chose at
    // the prompt (run as it is), or the transmitted one again from its start.
    enum class Job { Active, Prompted, Transmitted };
    virtual void StartJob(Job job) = 0;
    virtual void AbortJob() = 0;
    virtual void DetachJob() = 0;
    // The active job stored on the controller (a copy without view).
    virtual void DownloadActiveJob() = 0;
};

}  // namespace ZEL
