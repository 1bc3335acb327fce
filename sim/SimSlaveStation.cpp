#include "SimSlaveStation.h"

#include "PCCPFrame.h"

#include <utility>

namespace sim {

using ZEL::PCCPFrame;

SimSlaveStation::SimSlaveStation(int address) : m_address(address) {}

void SimSlaveStation::Queue(Bytes payload)
{
    m_outbox.push_back(std::move(payload));
}

void SimSlaveStation::ResetLink()
{
    m_receiveToggle = true;
    m_masterToggle = true;
    m_expectedStart = PCCPFrame::kStartCdmA;
    m_transmitStart = PCCPFrame::kStartCdmA;
    m_cdmInFlight = false;
    m_acknowledgementDue = false;
    m_headerStart = 0;
}

// The master flips its receive toggle after each of our CDMs that passed its checks, and every frame
// it sends us carries that toggle: a flip while a CDM is out means the CDM arrived.
void SimSlaveStation::ObserveMasterToggle(bool t)
{
    if (m_cdmInFlight && t != m_masterToggle) {
        m_outbox.pop_front();
        m_transmitStart = PCCPFrame::OtherCdmStart(m_transmitStart);
        m_cdmInFlight = false;
        ++m_counters.cdmsSent;
    }
    m_masterToggle = t;
}

bool SimSlaveStation::ReplyToggle()
{
    if (m_acknowledgementDue && m_faults.TakeWrongToggle())
        return !m_receiveToggle;   // the acknowledgement stays due for the next answer
    m_acknowledgementDue = false;
    return m_receiveToggle;
}

SimSlaveStation::Bytes SimSlaveStation::Answer(Bytes reply)
{
    if (m_faults.IsSilent())
        return {};
    ++m_counters.answers;
    return reply;
}

SimSlaveStation::Bytes SimSlaveStation::ControlReply(std::uint8_t start, bool f)
{
    return {start, PCCPFrame::EncodeControl(m_address, ReplyToggle(), f)};
}

SimSlaveStation::Bytes SimSlaveStation::OnPoll(bool t, bool f)
{
    if (!m_connected || m_faults.IsSilent())
        return {};
    m_synchronizationToggle.reset();
    ObserveMasterToggle(t);
    if (m_faults.TakeSynchronizationRequest())
        return Answer(ControlReply(PCCPFrame::kStartCim, true));
    if (m_outbox.empty() && !m_stream.empty())
        m_outbox.push_back(m_stream);
    // A stopping master (F = 1) only finishes its own CDMs; start nothing new towards it.
    if (f || m_outbox.empty())
        return Answer(ControlReply(PCCPFrame::kStartClm, false));
    return Answer(CdmReply());
}

SimSlaveStation::Bytes SimSlaveStation::CdmReply()
{
    if (m_cdmInFlight)
        ++m_counters.cdmResends;
    m_cdmInFlight = true;

    const Bytes& payload = m_outbox.front();
    const std::uint8_t start = m_faults.TakeWrongStartByte() ? PCCPFrame::OtherCdmStart(m_transmitStart)
                                                             : m_transmitStart;
    Bytes reply = ControlReply(start, false);
    const Bytes body = PCCPFrame::BuildBody(payload.data(), payload.size());
    reply.insert(reply.end(), body.begin(), body.end());
    if (m_faults.TakeBadFcs())
        reply.back() ^= 0xFF;
    return reply;
}

SimSlaveStation::Bytes SimSlaveStation::OnSyncCim(bool t)
{
    if (!m_connected || m_faults.IsSilent())
        return {};
    ObserveMasterToggle(t);
    // The answer carries the toggle from before the first reset: it tells the master whether its last
    // CDM arrived, however often the master has to ask.
    if (!m_synchronizationToggle)
        m_synchronizationToggle = ReplyToggle();
    Bytes reply = Answer({PCCPFrame::kStartCim, PCCPFrame::EncodeControl(m_address, *m_synchronizationToggle, true)});
    ResetLink();
    ++m_counters.synchronizations;
    return reply;
}

SimSlaveStation::Bytes SimSlaveStation::OnConnectionCim(int number)
{
    if (m_faults.IsSilent() || number != 0)
        return {};
    m_synchronizationToggle.reset();
    const int result = m_faults.ConnectionResult();
    if (result == 0) {
        ResetLink();
        m_connected = true;
        ++m_counters.connections;
    }
    return Answer({PCCPFrame::kStartCim, PCCPFrame::EncodeControl(m_address, false, false),
                   PCCPFrame::EncodeNumber(result)});
}

void SimSlaveStation::OnCdmHeader(std::uint8_t start, bool t)
{
    if (!m_connected || m_faults.IsSilent())
        return;
    m_synchronizationToggle.reset();
    ObserveMasterToggle(t);
    m_headerStart = start;
}

std::optional<SimSlaveStation::Bytes> SimSlaveStation::OnCdmBody(const Bytes& body)
{
    const std::uint8_t start = std::exchange(m_headerStart, 0);
    if (!m_connected || start == 0)
        return std::nullopt;
    if (!PCCPFrame::ResidueGood(body.data(), body.size())) {
        ++m_counters.cdmErrors;
        return std::nullopt;
    }
    // The master sends a CDM again with the same start byte when our acknowledgement got lost:
    // acknowledge it once more, but do not hand it on twice.
    m_acknowledgementDue = true;
    if (start != m_expectedStart) {
        ++m_counters.cdmRepeats;
        return std::nullopt;
    }
    m_expectedStart = PCCPFrame::OtherCdmStart(m_expectedStart);
    m_receiveToggle = !m_receiveToggle;
    ++m_counters.cdmsReceived;

    const std::size_t fieldSize = PCCPFrame::LengthFieldSize(body[0]);
    return Bytes(body.begin() + static_cast<std::ptrdiff_t>(fieldSize), body.end() - 2);
}

void SimSlaveStation::OnCdmBroken()
{
    if (std::exchange(m_headerStart, 0) != 0)
        ++m_counters.cdmErrors;
}

}  // namespace sim
