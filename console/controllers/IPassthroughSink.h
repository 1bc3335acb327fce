#pragma once
// Where passthrough data (0x24) from a controller goes: the lending interface keeps it for the
// program that borrowed the controller. Until that exists, RefusingPassthroughSink refuses it.

namespace ZEL {

class NCCPMessage;
class NRealKelvane;

class IPassthroughSink {
public:
    virtual ~IPassthroughSink() = default;
    // True when the message was taken. User-interface thread.
    virtual bool AppendPassthroughData(NRealKelvane& controller, NCCPMessage& message) = 0;
};

}  // namespace ZEL
