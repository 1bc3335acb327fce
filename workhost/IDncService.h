#pragma once
// What the host stream needs of the DNC service: its pendant messages and the end of its session.

#include "IPendantReceiver.h"

class IDncService : public IPendantReceiver {
public:
    virtual void EndSession() = 0;
};
