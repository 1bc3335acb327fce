/*
 * Turns the master's bytes, pushed one at a time, into SimMasterFrame events through a small state
 * machine. Any start byte resets the state to HaveStart, the next byte is decoded as the control
 * byte, and a connection CIM takes one more byte as its coded number. Every other byte goes to the
 * CDM body opened by the last CDM header. That body outlives later polls and CIMs, because they
 * change only m_state. It ends in a CdmBody once the length field, the payload and two trailing
 * bytes are collected, or in CdmBroken on a bad escape or length.
 */
#include "SimFrameReader.h"

#include "PCCPFrame.h"

namespace sim {

using ZEL::PCCPFrame;

std::optional<SimMasterFrame> SimFrameReader::Push(std::uint8_t byte)
{
    if (PCCPFrame::IsStartByte(byte)) {
        // A start byte in the middle of a header means the header was cut short: begin again.
        m_state = State::HaveStart;
        m_start = byte;
        return std::nullopt;
    }
    // Idle falls through to the body path, so bytes that follow a poll or CIM continue the pending
    // CDM body.
    switch (m_state) {
    case State::HaveStart:
        return PushHeaderByte(byte);
    case State::HaveCimControl:
        return PushNumberByte(byte);
    case State::Idle:
        break;
    }
    return PushBodyByte(byte);
}

std::optional<SimMasterFrame> SimFrameReader::PushHeaderByte(std::uint8_t byte)
{
    // Back to Idle before decoding, so a control byte that fails to decode drops only this header
    // and leaves any open body as it was.
    m_state = State::Idle;
    return FrameFromControl(m_start, byte);
}

std::optional<SimMasterFrame> SimFrameReader::FrameFromControl(std::uint8_t start, std::uint8_t control)
{
    PCCPFrame::Control decoded;
    if (!PCCPFrame::DecodeControl(control, decoded))
        return std::nullopt;

    SimMasterFrame frame;
    frame.address = decoded.address;
    frame.t = decoded.t;
    frame.f = decoded.f;
    frame.start = start;
    // Any start byte other than CLM or CIM is taken as a CDM header; no further check is made on
    // it here.
    if (start == PCCPFrame::kStartClm) {
        frame.kind = SimMasterFrame::Kind::Poll;
        return frame;
    }
    if (start == PCCPFrame::kStartCim) {
        // A CIM with F set is complete after its control byte; with F clear the frame is held in
        // m_pendingCim until the number byte arrives.
        if (decoded.f) {
            frame.kind = SimMasterFrame::Kind::SyncCim;
            return frame;
        }
        frame.kind = SimMasterFrame::Kind::ConnectionCim;
        m_pendingCim = frame;
        m_state = State::HaveCimControl;
        return std::nullopt;
    }
    // A new CDM header replaces any body left unfinished (the master restarted or resends).
    frame.kind = SimMasterFrame::Kind::CdmHeader;
    m_bodyHeader = frame;
    m_bodyActive = true;
    m_escapePending = false;
    m_bodyTotal = 0;
    m_body.clear();
    return frame;
}

std::optional<SimMasterFrame> SimFrameReader::PushNumberByte(std::uint8_t byte)
{
    m_state = State::Idle;
    SimMasterFrame frame = m_pendingCim;
    int number = -1;
    // A number byte that does not decode still yields the ConnectionCim, carrying -1 as its
    // number.
    frame.number = PCCPFrame::DecodeNumber(byte, number) ? number : -1;
    return frame;
}

std::optional<SimMasterFrame> SimFrameReader::PushBodyByte(std::uint8_t byte)
{
    if (!m_bodyActive)
        return std::nullopt;   // noise between frames
    if (m_escapePending) {
        m_escapePending = false;
        // The escape and the byte after it are unstuffed together; m_escapePending persists across
        // Push calls, so the pair may be split by other frames.
        const std::uint8_t pair[2] = {PCCPFrame::kEscape, byte};
        std::vector<std::uint8_t> plain;
        if (!PCCPFrame::Unstuff(pair, sizeof pair, plain) || plain.size() != 1)
            return AbandonBody();
        return AppendBodyByte(plain[0]);
    }
    if (byte == PCCPFrame::kEscape) {
        m_escapePending = true;
        return std::nullopt;
    }
    return AppendBodyByte(byte);
}

std::optional<SimMasterFrame> SimFrameReader::AppendBodyByte(std::uint8_t byte)
{
    m_body.push_back(byte);
    // The first body byte gives the size of the length field, and the total stays 0 until the
    // whole field is in. Example: a field size of 2 and a length of 10 give a total of 2 + 10 + 2
    // = 14 unstuffed bytes, the last two being the FCS.
    if (m_bodyTotal == 0) {
        const std::size_t fieldSize = PCCPFrame::LengthFieldSize(m_body[0]);
        if (m_body.size() < fieldSize)
            return std::nullopt;
        const std::size_t length = PCCPFrame::DecodeLength(m_body.data(), fieldSize);
        if (length == 0 || length > PCCPFrame::kMaxPayload)
            return AbandonBody();
        m_bodyTotal = fieldSize + length + 2;
    }
    if (m_body.size() < m_bodyTotal)
        return std::nullopt;

    SimMasterFrame frame = m_bodyHeader;
    frame.kind = SimMasterFrame::Kind::CdmBody;
    // m_body is cleared after the move so that the next body always starts empty.
    frame.body = std::move(m_body);
    m_body.clear();
    m_bodyActive = false;
    return frame;
}

// Reports the failure under the header of the CDM so that the station can count it; later bytes
// are ignored as noise until the next CDM header.
SimMasterFrame SimFrameReader::AbandonBody()
{
    m_bodyActive = false;
    m_escapePending = false;
    m_body.clear();
    SimMasterFrame frame = m_bodyHeader;
    frame.kind = SimMasterFrame::Kind::CdmBroken;
    return frame;
}

}  // namespace sim
