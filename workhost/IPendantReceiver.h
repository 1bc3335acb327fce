#pragma once
// A service window that takes the pendant's messages and the machine's plain text (DNC, Folderloop,
// JobQueue, Job History view).

#include <string>

class IPendantReceiver {
public:
    virtual ~IPendantReceiver() = default;
    virtual void OnPendantMessage(const std::string& text) = 0;
};
