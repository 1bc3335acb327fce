#pragma once
// Splits the master's byte stream into frames. Master CDMs are stuffed, so no start byte can occur
// inside their bodies: a start byte always begins a frame, and the bytes between frames belong to the
// CDM whose header came last. The master sends a CDM body in pieces behind the polls of any address,
// and a piece may even end between an escape byte and the byte it escapes; the reader carries the
// unfinished body across the frames in between.

#include "SimMasterFrame.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

class SimFrameReader {
public:
    // Takes one byte; returns a frame when this byte completes one.
    std::optional<SimMasterFrame> Push(std::uint8_t byte);

    // True while a CDM body is being collected.
    bool InCdmBody() const { return m_bodyActive; }

private:
    std::optional<SimMasterFrame> PushHeaderByte(std::uint8_t byte);
    std::optional<SimMasterFrame> PushNumberByte(std::uint8_t byte);
    std::optional<SimMasterFrame> PushBodyByte(std::uint8_t byte);
    std::optional<SimMasterFrame> AppendBodyByte(std::uint8_t byte);
    std::optional<SimMasterFrame> FrameFromControl(std::uint8_t start, std::uint8_t control);
    SimMasterFrame AbandonBody();

    enum class State { Idle, HaveStart, HaveCimControl };

    State m_state = State::Idle;
    std::uint8_t m_start = 0;
    SimMasterFrame m_pendingCim;

    bool m_bodyActive = false;
    SimMasterFrame m_bodyHeader;   // the header of the CDM being collected
    bool m_escapePending = false;
    std::size_t m_bodyTotal = 0;   // unstuffed size once the length field is known, else 0
    std::vector<std::uint8_t> m_body;
};

}  // namespace sim
