#include "KelvaneMessageSimulator.h"

namespace sim {

KelvaneMessageSimulator::KelvaneMessageSimulator(const std::vector<int>& addresses, int baud)
    : m_line(addresses, baud)
{
    for (const int address : addresses) {
        if (address < 0 || address >= SimKelvaneController::kAddressCount)
            continue;
        m_messages[static_cast<std::size_t>(address)] = std::make_unique<SimMessageController>(
            [this, address](SimMessageController::Bytes payload) { Link().Send(address, std::move(payload)); });
        m_jobs[static_cast<std::size_t>(address)] =
            std::make_unique<SimJobRunner>(*m_messages[static_cast<std::size_t>(address)]);
    }
    Link().SetReceiveHandler([this](int address, const SimKelvaneController::Bytes& payload) {
        if (address >= 0 && address < SimKelvaneController::kAddressCount && m_messages[static_cast<std::size_t>(address)])
            m_messages[static_cast<std::size_t>(address)]->OnPayload(payload.data(), payload.size());
    });
}

KelvaneMessageSimulator::~KelvaneMessageSimulator()
{
    m_line.Stop();
}

}  // namespace sim
