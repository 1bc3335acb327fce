#pragma once
// The nested loop of a blocking call in a GUI program: while the call waits (for a key from the machine,
// say), the wx loop goes on dispatching window events, timers, posted messages and idle work, as a
// Windows message loop inside the call would. User-interface thread only.

#include "IMessagePump.h"

namespace platform {

class WxMessagePump final : public IMessagePump {
public:
    void PumpFor(std::chrono::milliseconds limit) override;
};

}  // namespace platform
