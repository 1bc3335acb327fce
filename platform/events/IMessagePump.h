#pragma once
// A nested message loop as a blocking call sees it: while a call waits (for a key from the machine, say), it
// lets the thread's posted messages be delivered, so that events and timers keep running during the wait.
// The GUI fills it with the wx loop; tests with a FifoMessagePump.

#include <chrono>

namespace platform {

class IMessagePump {
public:
    virtual ~IMessagePump() = default;

    // Delivers the messages that are posted, waiting up to `limit` for the first one. Returns after delivering
    // what was waiting, or when the limit passes with nothing to deliver.
    virtual void PumpFor(std::chrono::milliseconds limit) = 0;
};

}  // namespace platform
