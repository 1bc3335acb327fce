/*
 * Stands in for the controllers on a fake serial port by parsing every byte the engine writes and
 * delivering the replies a controller at each address would send. OnWrite splits a write into
 * frames: poll frames are answered at once through AnswerPoll, while CDM frame bodies are
 * collected byte by byte and stored on completion. Per-address state (toggles, expected CDM start
 * byte, queued outgoing messages) lives in the Address entries, and the CDM being collected is
 * shared across writes in m_cdmAddress and m_body.
 */
#include "PCCPFakeController.h"

#include "PCCPFrame.h"

namespace ZEL::test {

PCCPFakeController::PCCPFakeController(PCCPFakeSerialPort& port) : m_port(port)
{
    // Every write the engine makes reaches the controller synchronously, so its reply is already
    // queued before the engine reads.
    m_port.onWrite = [this](const std::vector<std::uint8_t>& bytes) { OnWrite(bytes); };
}

void PCCPFakeController::OnWrite(const std::vector<std::uint8_t>& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (PCCPFrame::IsStartByte(bytes[i])) {
            i = TakeFrame(bytes, i);
        } else {
            TakeBodyByte(bytes[i]);
            ++i;
        }
    }
}

std::size_t PCCPFakeController::TakeFrame(const std::vector<std::uint8_t>& bytes, std::size_t i)
{
    const std::uint8_t start = bytes[i];
    PCCPFrame::Control control;
    // A start byte with no valid control byte after it is skipped alone, so scanning resumes at
    // the next byte.
    if (i + 1 >= bytes.size() || !PCCPFrame::DecodeControl(bytes[i + 1], control))
        return i + 1;
    if (PCCPFrame::IsCdmStart(start)) {
        m_cdmAddress = control.address;
        m_cdmStart = start;
        m_escape = false;
        m_body.clear();
        return i + 2;
    }
    const bool cim = start == PCCPFrame::kStartCim;
    AnswerPoll(control.address, cim, control.f, control.t);
    // Only a connection CIM (CIM without F) carries a third byte, the number field, so it consumes
    // three bytes; CLMs and synchronization CIMs consume two.
    return i + ((cim && !control.f) ? 3 : 2);
}

void PCCPFakeController::AnswerPoll(int address, bool cim, bool f, bool t)
{
    Address& a = At(address);
    // An absent address stays silent, which the engine sees as a poll time-out.
    if (!a.present)
        return;
    ++a.polls;
    if (cim && !f) {  // connection CIM
        m_port.Deliver({PCCPFrame::kStartCim, PCCPFrame::EncodeControl(address, false, false),
                        PCCPFrame::EncodeNumber(a.connectResult)});
        // On acceptance (result 0) the address starts afresh but keeps its acknowledges setting,
        // its outgoing and received messages and its poll count.
        if (a.connectResult == 0)
            a = Address{true, a.acknowledges, false, 0, std::move(a.outgoing), std::move(a.received), a.polls};
        return;
    }
    if (cim) {  // synchronization CIM: answer with the receive toggle, then start afresh
        m_port.Deliver({PCCPFrame::kStartCim, PCCPFrame::EncodeControl(address, a.receiveToggle, true)});
        a.receiveToggle = true;
        a.expectedStart = a.transmitStart = PCCPFrame::kStartCdmA;
        a.inFlight = false;
        return;
    }
    if (a.askSync) {
        a.askSync = false;
        m_port.Deliver({PCCPFrame::kStartCim, PCCPFrame::EncodeControl(address, a.receiveToggle, true)});
        return;
    }
    // A poll whose T differs from the one our CDM went out with acknowledges it; with the same T
    // the same CDM is sent again.
    if (a.inFlight && t != a.sentWithT) {  // the master took our CDM
        a.outgoing.pop_front();
        a.transmitStart = PCCPFrame::OtherCdmStart(a.transmitStart);
        a.inFlight = false;
    }
    if (a.outgoing.empty()) {
        m_port.Deliver({PCCPFrame::kStartClm, PCCPFrame::EncodeControl(address, a.receiveToggle, false)});
        return;
    }
    std::vector<std::uint8_t> frame{a.transmitStart, PCCPFrame::EncodeControl(address, a.receiveToggle, false)};
    const std::vector<std::uint8_t> body = PCCPFrame::BuildBody(a.outgoing.front().data(), a.outgoing.front().size());
    frame.insert(frame.end(), body.begin(), body.end());
    a.inFlight = true;
    a.sentWithT = t;
    m_port.Deliver(std::move(frame));
}

void PCCPFakeController::TakeBodyByte(std::uint8_t byte)
{
    if (m_cdmAddress < 0)
        return;
    if (m_escape) {
        m_escape = false;
        byte = static_cast<std::uint8_t>(byte + PCCPFrame::kEscape);
    } else if (byte == PCCPFrame::kEscape) {
        m_escape = true;
        return;
    }
    m_body.push_back(byte);
    // The length field's size follows from its first byte; the frame ends after the field, the
    // payload and two trailing bytes, e.g. a 1-byte field and length 3 finish at 6 bytes.
    const std::size_t fieldSize = PCCPFrame::LengthFieldSize(m_body[0]);
    if (m_body.size() < fieldSize)
        return;
    const std::size_t length = PCCPFrame::DecodeLength(m_body.data(), fieldSize);
    if (m_body.size() == fieldSize + length + 2)
        FinishCdm();
}

void PCCPFakeController::FinishCdm()
{
    Address& a = At(m_cdmAddress);
    const bool good = PCCPFrame::ResidueGood(m_body.data(), m_body.size());
    if (a.present && a.acknowledges && good) {
        // A CDM with the unexpected start byte is a repeat and is not stored twice, nor does it
        // flip the toggle.
        if (m_cdmStart == a.expectedStart) {
            const std::size_t fieldSize = PCCPFrame::LengthFieldSize(m_body[0]);
            a.received.emplace_back(m_body.begin() + static_cast<long>(fieldSize), m_body.end() - 2);
            a.expectedStart = PCCPFrame::OtherCdmStart(a.expectedStart);
            a.receiveToggle = !a.receiveToggle;
        }
    }
    // The collected CDM is dropped whether or not it was accepted, so stray body bytes are ignored
    // until the next CDM start.
    m_cdmAddress = -1;
    m_body.clear();
}

}  // namespace ZEL::test
