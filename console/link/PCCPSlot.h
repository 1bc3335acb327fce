#pragma once
// The link state of one controller address as the master keeps it: state, toggles, start bytes, the
// staged CDM and its counters. The comms thread owns everything; the user interface reads the state,
// the flags and the statistics, which are therefore atomic.

#include "PCCPStatistics.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ZEL {

enum PCCPSlotState {
    SlotConnected = 0,      // polled with CLMs, exchanges CDMs
    SlotSynchronizing = 1,  // connection CIMs (never connected) or synchronization CIMs (was connected)
    SlotLost = 2,           // gave no valid answer; waits for the reconnect probing
    SlotReconnecting = 3,   // probed with connection CIMs, one address per poll round
    SlotIdle = 4,           // not polled
};

class PCCPSlot {
public:
    explicit PCCPSlot(int address = 0) : m_address(address) {}

    int Address() const { return m_address; }
    PCCPSlotState State() const { return m_state.load(); }
    void SetState(PCCPSlotState state) { m_state.store(state); }
    // Idle -> synchronizing, done only when the address is still idle (the comms thread may own it).
    bool Activate();

    // Both toggles 1, both start bytes the first one: a fresh connection or a completed synchronization.
    void ResetLink();
    // Back to zero failures and no CDM waiting for its acknowledgement or resend.
    void ResetCdmCounts();

    // The stuffed CDM body: staged, written in pieces, released on acknowledgement or loss.
    void Stage(const std::uint8_t* payload, std::size_t length);
    void ReleaseStaged();
    void FreeStaging();
    bool HasStagedCdm() const { return stagedLength > 0; }
    bool HasUnsentBytes() const { return sentPosition < stagedLength; }
    // Pieces of the staged CDM have gone out and its acknowledgement is not yet awaited.
    bool IsBeingWritten() const { return sentPosition > 0 && (HasUnsentBytes() || lastByteWritten); }
    const std::uint8_t* StagedData() const { return m_staging.data(); }
    std::size_t StagingCapacity() const { return m_staging.capacity(); }

    std::atomic<bool> enabled{false};
    std::atomic<bool> hasBeenConnected{false};
    // Comms thread: since when a never-connected address has gone unanswered, and whether that was told.
    std::optional<std::chrono::steady_clock::time_point> unansweredSince;
    bool toldUnanswered = false;
    int failures = 0;
    std::uint8_t transmitStart = 0x81;
    std::uint8_t receiveStart = 0x81;
    bool receiveToggle = true;
    bool transmitToggle = true;
    std::size_t stagedLength = 0;
    std::size_t sentPosition = 0;
    // The last byte of the staged CDM went out during the present poll: the replies to that poll
    // cannot acknowledge it, so its acknowledgement is awaited from the next poll on.
    bool lastByteWritten = false;
    int resendCount = 0;
    int acknowledgementWait = 0;
    PCCPStatistics statistics;

private:
    int m_address;
    std::atomic<PCCPSlotState> m_state{SlotIdle};
    std::vector<std::uint8_t> m_staging;
};

}  // namespace ZEL
