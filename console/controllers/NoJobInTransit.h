#pragma once
// The interim job of a controller object until job download is built: never a job in transit, and
// transfer requests from the controller are refused.

#include "IJobInTransit.h"

namespace ZEL {

class NoJobInTransit final : public IJobInTransit {
public:
    bool OnJobTransferMessage(NRealKelvane&, int, NCCPMessage&) override { return false; }
    JobTransitProgress GetProgress() const override { return {}; }
    void EndAsAborted() override {}
    void OnExecutionAborted() override {}
};

}  // namespace ZEL
