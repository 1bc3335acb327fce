/*
 * Holds one SimSlaveStation per configured address and a single SimFrameReader for the whole line,
 * since every address shares the master's one stream. Feed parses bytes under m_mutex, and
 * Dispatch routes each frame to the station at its address and collects replies tagged with their
 * offset in the chunk. Completed master payloads are delivered only after the lock is released,
 * either to the receive handler or to the per-address inbox that WaitReceived drains. The other
 * methods that touch station state take the same lock.
 */
#include "SimKelvaneController.h"

#include "PCCPFrame.h"

namespace sim {

using ZEL::PCCPFrame;

SimKelvaneController::SimKelvaneController(const std::vector<int>& addresses)
{
    for (const int address : addresses) {
        // Out-of-range and duplicate addresses are skipped. Example: {0, 3, 3, 9} creates stations
        // at 0 and 3 only.
        if (address >= 0 && address < kAddressCount && !m_stations[address])
            m_stations[address] = std::make_unique<SimSlaveStation>(address);
    }
}

SimSlaveStation* SimKelvaneController::Station(int address) const
{
    // m_stations is filled only in the constructor, so this lookup reads nothing that changes
    // later and is called both with and without the lock.
    return address >= 0 && address < kAddressCount ? m_stations[address].get() : nullptr;
}

std::vector<SimReply> SimKelvaneController::Feed(const std::uint8_t* data, std::size_t length)
{
    std::vector<SimReply> replies;
    std::vector<std::pair<int, Bytes>> arrived;
    {
        std::lock_guard lock(m_mutex);
        for (std::size_t i = 0; i < length; ++i) {
            // The reader's state spans calls, so a frame begun in an earlier chunk can complete in
            // this one.
            const auto frame = m_reader.Push(data[i]);
            if (!frame)
                continue;
            // i + 1 is the number of bytes of this chunk consumed when the frame completed; the
            // pacer uses it to place the reply after that frame's last byte.
            if (auto payload = Dispatch(*frame, replies, i + 1))
                arrived.emplace_back(frame->address, std::move(*payload));
        }
    }
    // Outside the lock, so that a handler may queue an answer at once.
    for (auto& [address, payload] : arrived)
        Deliver(address, std::move(payload));
    return replies;
}

std::optional<SimKelvaneController::Bytes> SimKelvaneController::Dispatch(const SimMasterFrame& frame,
                                                                          std::vector<SimReply>& replies,
                                                                          std::size_t after)
{
    SimSlaveStation* station = Station(frame.address);
    // Frames for addresses without a station are dropped, so those addresses stay silent; the
    // reader still tracks their CDM bodies.
    if (!station)
        return std::nullopt;
    Bytes reply;
    switch (frame.kind) {
    case SimMasterFrame::Kind::Poll:
        reply = station->OnPoll(frame.t, frame.f);
        break;
    case SimMasterFrame::Kind::SyncCim:
        reply = station->OnSyncCim(frame.t);
        break;
    case SimMasterFrame::Kind::ConnectionCim:
        reply = station->OnConnectionCim(frame.number);
        break;
    case SimMasterFrame::Kind::CdmHeader:
        station->OnCdmHeader(frame.start, frame.t);
        break;
    case SimMasterFrame::Kind::CdmBody:
        // A body produces no reply here, only the payload the station returns, if any.
        return station->OnCdmBody(frame.body);
    case SimMasterFrame::Kind::CdmBroken:
        station->OnCdmBroken();
        break;
    }
    if (!reply.empty())
        replies.push_back({after, std::move(reply), station->Faults().TakeAnswerDelay()});
    return std::nullopt;
}

void SimKelvaneController::Deliver(int address, Bytes payload)
{
    // The handler is copied under the lock and called outside it, so it may call back into the
    // controller; with no handler the payload is queued and waiters are woken after unlocking.
    std::function<void(int, const Bytes&)> handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_handler;
        if (!handler)
            m_inbox[address].push_back(std::move(payload));
    }
    if (handler)
        handler(address, payload);
    else
        m_received.notify_all();
}

bool SimKelvaneController::Send(int address, Bytes payload)
{
    // Empty payloads are refused here, unlike Stream, where an empty payload stops the stream.
    if (payload.empty() || payload.size() > PCCPFrame::kMaxPayload)
        return false;
    std::lock_guard lock(m_mutex);
    SimSlaveStation* station = Station(address);
    if (!station)
        return false;
    station->Queue(std::move(payload));
    return true;
}

bool SimKelvaneController::Stream(int address, Bytes payload)
{
    if (payload.size() > PCCPFrame::kMaxPayload)
        return false;
    std::lock_guard lock(m_mutex);
    SimSlaveStation* station = Station(address);
    if (!station)
        return false;
    station->Stream(std::move(payload));
    return true;
}

std::optional<SimKelvaneController::Bytes> SimKelvaneController::WaitReceived(int address,
                                                                              std::chrono::milliseconds timeout)
{
    if (!Station(address))
        return std::nullopt;
    std::unique_lock lock(m_mutex);
    // The predicate returns at once if a payload is already waiting and guards against spurious
    // wakeups; on timeout the result is nullopt.
    if (!m_received.wait_for(lock, timeout, [&] { return !m_inbox[address].empty(); }))
        return std::nullopt;
    Bytes payload = std::move(m_inbox[address].front());
    m_inbox[address].pop_front();
    return payload;
}

void SimKelvaneController::SetReceiveHandler(std::function<void(int, const Bytes&)> handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

bool SimKelvaneController::HasAddress(int address) const
{
    return Station(address) != nullptr;
}

bool SimKelvaneController::IsConnected(int address) const
{
    std::lock_guard lock(m_mutex);
    const SimSlaveStation* station = Station(address);
    return station && station->IsConnected();
}

std::size_t SimKelvaneController::QueuedCount(int address) const
{
    std::lock_guard lock(m_mutex);
    const SimSlaveStation* station = Station(address);
    return station ? station->QueuedCount() : 0;
}

SimStationCounters SimKelvaneController::Counters(int address) const
{
    std::lock_guard lock(m_mutex);
    const SimSlaveStation* station = Station(address);
    return station ? station->Counters() : SimStationCounters{};
}

void SimKelvaneController::ChangeFaults(int address, const std::function<void(SimFaultSettings&)>& change)
{
    std::lock_guard lock(m_mutex);
    // change runs while m_mutex is held, so it must not call other controller methods.
    if (SimSlaveStation* station = Station(address))
        change(station->Faults());
}

}  // namespace sim
