#pragma once
// The job that a controller object is sending, as the controller object sees it: progress for the
// locally computed status items and the closing checks, the controller's transfer requests, and the
// end of the transfer when the link breaks. Job download replaces the interim NoJobInTransit.

#include <string>

namespace ZEL {

class NCCPMessage;
class NRealKelvane;

struct JobTransitProgress {
    bool inTransit = false;      // a job document is associated with the controller
    bool transmitting = false;   // its download offset is below its total length
    int downloadMode = 0;        // 0 run while sending, 1 pre-loaded
    unsigned long sent = 0;
    unsigned long total = 0;
    std::string title;
};

class IJobInTransit {
public:
    virtual ~IJobInTransit() = default;
    // A job-transfer message (0x22) from the controller; true when handled. User-interface thread.
    virtual bool OnJobTransferMessage(NRealKelvane& controller, int id, NCCPMessage& message) = 0;
    // Read under the controller's status lock: must not call back into the controller.
    virtual JobTransitProgress GetProgress() const = 0;
    // The download ends as aborted (link lost, console closing, controller going away). May run on
    // the comms thread; must not call back into the controller.
    virtual void EndAsAborted() = 0;
    // The console has just told the controller to abort execution (user-interface thread): a job it runs
    // or takes in ends there, so the job in transit is over too, unless the abort is the job side's own.
    virtual void OnExecutionAborted() = 0;

    // The link to the controller broke down (comms thread; must not call back into the controller). A loss
    // ends only what it cuts off: a job still being sent ends as aborted, while a run the controller already
    // holds whole goes on there and is awaited on the link that comes back.
    virtual void OnLinkLost() { EndAsAborted(); }
    // The controller answers again after a loss (user-interface thread).
    virtual void OnLinkBack() {}
    // The name of a job this console sent, as the user wrote it (UTF-8), when the controller names it by this text
    // (its Windows-1252 form); empty for a name the console did not send. User-interface thread.
    virtual std::string ShownJobName(const std::string& controllerText) const
    {
        (void)controllerText;
        return {};
    }
    // The controller's answer to a job name query the job side sent (user-interface thread).
    virtual void OnJobNameAnswer(int id, NCCPMessage& reply)
    {
        (void)id;
        (void)reply;
    }
    // The controller's answer to a transfer query the job side sent (user-interface thread).
    virtual void OnTransferQueryAnswer(int id, NCCPMessage& reply)
    {
        (void)id;
        (void)reply;
    }
};

}  // namespace ZEL
