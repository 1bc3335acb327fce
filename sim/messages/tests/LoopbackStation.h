#pragma once
// A station without a line: a comms thread of its own asks the controller object for payloads, hands
// them to the message-level simulated controller, acknowledges them and delivers what the simulated
// controller sends back, all through the controller object's station callbacks.

#include "NCCPClient.h"
#include "SimMessageController.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace sim::test {

class LoopbackStation {
public:
    explicit LoopbackStation(ZEL::NCCPClient& client, int payloadLimit = 523);
    ~LoopbackStation();

    SimMessageController& Controller() { return m_controller; }
    // Connects (OnConnected) and starts the comms thread.
    void Start();
    // Ends the comms thread; lost: the controller is told the connection broke down.
    void Stop(bool lost);
    // Sizes of the payloads the controller object handed out.
    std::vector<std::size_t> PayloadSizes() const;

private:
    void Run();
    void DeliverReplies();

    ZEL::NCCPClient& m_client;
    const int m_payloadLimit;
    SimMessageController m_controller;
    mutable std::mutex m_mutex;
    std::deque<SimMessageController::Bytes> m_toMaster;
    std::vector<std::size_t> m_payloadSizes;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

}  // namespace sim::test
