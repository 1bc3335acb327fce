/*
 * Runs a controller object against the message-level simulated controller with no line between
 * them. Start reports the connection and starts a thread that pulls payloads of at most the limit
 * from the client, logs their sizes, feeds them to the simulator and acknowledges each. Replies
 * the simulator sends are only queued under the mutex, and that same thread hands them to the
 * client, so payload and reply callbacks all come from it.
 */
#include "LoopbackStation.h"

#include <chrono>

namespace sim::test {

LoopbackStation::LoopbackStation(ZEL::NCCPClient& client, int payloadLimit)
    : m_client(client), m_payloadLimit(payloadLimit), m_controller([this](SimMessageController::Bytes payload) {
          std::lock_guard lock(m_mutex);
          m_toMaster.push_back(std::move(payload));
      })
{
}

LoopbackStation::~LoopbackStation()
{
    if (m_thread.joinable())
        Stop(false);
}

void LoopbackStation::Start()
{
    m_running = true;
    m_client.OnConnected(0);
    m_thread = std::thread([this] { Run(); });
}

void LoopbackStation::Stop(bool lost)
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    // Disconnect is reported only after the thread has ended, so it never overlaps a payload or
    // reply callback.
    m_client.OnDisconnected(0, lost);
}

std::vector<std::size_t> LoopbackStation::PayloadSizes() const
{
    std::lock_guard lock(m_mutex);
    return m_payloadSizes;
}

void LoopbackStation::Run()
{
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(m_payloadLimit));
    while (m_running) {
        const int length = m_client.GetTransmitData(0, buffer.data(), m_payloadLimit);
        if (length > 0) {
            {
                std::lock_guard lock(m_mutex);
                m_payloadSizes.push_back(static_cast<std::size_t>(length));
            }
            m_controller.OnPayload(buffer.data(), static_cast<std::size_t>(length));
            m_client.OnTransmitDone(0);
        }
        DeliverReplies();
        if (length <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LoopbackStation::DeliverReplies()
{
    std::deque<SimMessageController::Bytes> replies;
    {
        std::lock_guard lock(m_mutex);
        replies.swap(m_toMaster);
    }
    for (const auto& payload : replies)
        m_client.OnDataReceived(0, payload.data(), static_cast<int>(payload.size()));
}

}  // namespace sim::test
