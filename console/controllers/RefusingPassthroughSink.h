#pragma once
// The interim passthrough sink until the lending interface exists: nobody has borrowed the controller,
// so its passthrough data is refused.

#include "IPassthroughSink.h"

namespace ZEL {

class RefusingPassthroughSink final : public IPassthroughSink {
public:
    bool AppendPassthroughData(NRealKelvane&, NCCPMessage&) override { return false; }
};

}  // namespace ZEL
