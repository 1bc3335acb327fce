#pragma once
// A service window that takes the pendant's messages and the machine's plain text (DNC, Folderloop,
// JobQueue, Job History view).

#include <string>

class IPendantReceiver {
public:
    virtual ~IPendantReceiver() = default;
    virtual void OnPendantMessage(const std::string& text) = 0;
    // The link to the machine is gone: a job of this service in progress was cut off with it and will never
    // report its end. The service records it and comes back to where the next job can start once the link
    // is back.
    virtual void OnLinkLost() {}
};
