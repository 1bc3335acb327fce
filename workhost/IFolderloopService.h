#pragma once
// What the host stream needs of Folderloop: its pendant messages, and stopping and restarting it around a
// machine reset.

#include "IPendantReceiver.h"

class IFolderloopService : public IPendantReceiver {
public:
    virtual bool IsRunning() const = 0;
    virtual void Stop() = 0;
    virtual void Start() = 0;
};
