#include "PCCPEngine.h"

#include <algorithm>
#include <cstring>

namespace ZEL {

using platform::ISerialPort;
using platform::LineErrors;
using platform::ReadResult;
using platform::ReadStatus;
using platform::ReadTimeouts;
using Stat = PCCPStatistics;

namespace {

constexpr int kConnectFailures = 5;      // failures of a connected address before re-synchronizing
constexpr int kSynchronizeFailures = 3;  // failures while synchronizing before the address is lost
// A controller that never answered is named once it has been silent this long: a controller that answers a
// little late, on a busy machine, is not named for nothing.
constexpr std::chrono::seconds kUnansweredNoticeAfter{1};
constexpr int kResendLimit = 3;          // first sending and two resends
constexpr int kBodyLookAgainMs = 10;     // while a body arrives: how often to look for CDMs to send
constexpr long kShortestReplyLength = 2; // a control frame: start byte and control byte
// A piece is written this much before the previous one has left, so that the line does not fall idle
// between two writes.
constexpr std::chrono::microseconds kWriteAhead{500};

std::chrono::milliseconds Ms(int ms) { return std::chrono::milliseconds(ms); }

int CeilMs(platform::IClock::Duration d)
{
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(d).count());
}

// Adds a read's bytes and line errors to what earlier reads of the same reply gave.
void Accumulate(ReadResult& total, const ReadResult& part)
{
    total.count += part.count;
    total.status = part.status;
    total.errors.parity |= part.errors.parity;
    total.errors.framing |= part.errors.framing;
    total.errors.overrun |= part.errors.overrun;
    total.errors.breakSeen |= part.errors.breakSeen;
}

}  // namespace

PCCPEngine::PCCPEngine(NCCPClient* client, platform::IClock& clock)
    : m_client(client), m_clock(clock), m_timing(PCCPTiming::FromBaud(m_baud.load())),
      m_slots{PCCPSlot(0), PCCPSlot(1), PCCPSlot(2), PCCPSlot(3), PCCPSlot(4), PCCPSlot(5), PCCPSlot(6), PCCPSlot(7)}
{
}

void PCCPEngine::Configure(int port, int baud)
{
    m_portNumber = port;
    m_baud = baud;
}

// ---- address control -------------------------------------------------------------------------

bool PCCPEngine::EnableSlot(int address, bool on)
{
    if (address < 0 || address >= kAddresses)
        return false;
    PCCPSlot& slot = SlotAt(address);
    if (!on) {
        slot.enabled.store(false);
        return false;
    }
    if (!slot.enabled.exchange(true))
        slot.Activate();
    return true;
}

bool PCCPEngine::IsSlotEnabled(int address) const
{
    return address >= 0 && address < kAddresses && Slot(address).enabled.load();
}

bool PCCPEngine::IsSlotConnected(int address) const
{
    if (address < 0 || address >= kAddresses)
        return false;
    const PCCPSlot& slot = Slot(address);
    const PCCPSlotState state = slot.State();
    return state == SlotConnected || (state == SlotSynchronizing && slot.hasBeenConnected.load());
}

std::uint32_t PCCPEngine::GetStatistic(int address, int id) const
{
    if (id & Stat::kOverall) {
        std::array<const PCCPStatistics*, kAddresses> all{};
        for (int a = 0; a < kAddresses; ++a)
            all[static_cast<std::size_t>(a)] = &Slot(a).statistics;
        return Stat::Overall(all, id);
    }
    if (address < 0 || address >= kAddresses)
        return 0;
    return Slot(address).statistics.Get(id);
}

bool PCCPEngine::AnyAddressActive() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const PCCPSlot& slot) { return slot.State() != SlotIdle; });
}

bool PCCPEngine::AnyAddressEnabled() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const PCCPSlot& slot) { return slot.enabled.load(); });
}

void PCCPEngine::TakeStopRequests()
{
    const unsigned requests = m_stopRequests.load();
    for (; m_stopsTaken != requests; ++m_stopsTaken)
        m_runState.store(GetRunState() == Running ? Stopping : Ended);
}

bool PCCPEngine::DetachClient(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_clientMutex);
    m_client = nullptr;  // no call starts from now on
    return m_clientIdle.wait_for(lock, wait, [this] { return m_clientCalls == 0; });
}

// ---- one poll --------------------------------------------------------------------------------

void PCCPEngine::PollOnce(ISerialPort& port)
{
    TakeStopRequests();
    if (GetRunState() == Ended)
        return;
    int address = -1;
    const std::size_t frameLength = PollNextAddress(m_transmit.data(), address);
    if (frameLength == 0)
        return;
    const std::size_t length = AppendCdmPiece(m_transmit.data(), frameLength);
    WaitForTheLine();
    const int queuedMs = WriteAndTimeReply(port, length);
    const auto pollLeavesAt = m_lineFreeAt - ByteTime() * static_cast<long>(length - frameLength);

    const PCCPSlot& slot = SlotAt(address);
    const ReadResult reply = ReadReplyHead(port, ReplyReadSize(slot, frameLength), ReplyTimeoutMs(slot) + queuedMs,
                                           RestUntil(pollLeavesAt, length == frameLength));
    if (GetRunState() == Ended)
        return;
    if (reply.count > 0) {
        CatchUpWithTheLine(pollLeavesAt);
        NoteReplyLineTime(pollLeavesAt, reply.count);
    }
    m_lastExchangeQuiet = length == frameLength && IsBareClm(reply) && !AnyCdmStaged();
    if (reply.count == 0 && !reply.errors.Any())
        OnNoReply(port, address);
    else
        CheckReply(port, address, m_receive.data(), reply.count, reply.errors);
    CompleteWrite();
}

bool PCCPEngine::IsBareClm(const ReadResult& reply) const
{
    return reply.count == 2 && !reply.errors.Any() && m_receive[0] == PCCPFrame::kStartClm;
}

bool PCCPEngine::AnyCdmStaged() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const PCCPSlot& slot) { return slot.HasStagedCdm(); });
}

platform::IClock::TimePoint PCCPEngine::RestUntil(platform::IClock::TimePoint pollLeavesAt, bool pollAlone) const
{
    // While neither side has anything to say, a poll's reply is taken once the read's interval time-out has
    // passed behind the shortest reply, as a read of the reply read size ends on a line of the baud rate:
    // an idle link is polled some hundreds of times a second instead of as fast as the far end answers. Anything to send, or anything the far end said, ends the rest.
    if (!m_lastExchangeQuiet || !pollAlone)
        return {};
    return pollLeavesAt + ByteTime() * kShortestReplyLength + Ms(m_timing.readIntervalMs);
}

void PCCPEngine::ConcludeWithoutPort()
{
    for (PCCPSlot& slot : m_slots)
        if (slot.State() != SlotIdle)
            ShutDownAddress(slot);
    m_runState.store(Ended);
}

std::size_t PCCPEngine::PollNextAddress(std::uint8_t* buffer, int& address)
{
    for (;;) {
        address = ChooseAddress();
        if (address < 0) {
            // Nothing is left to poll: a stopping engine is done; a running one simply waits.
            if (!IsRunning())
                m_runState.store(Ended);
            return 0;
        }
        if (const std::size_t length = BuildControlFrame(address, buffer))
            return length;
    }
}

int PCCPEngine::ChooseAddress()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        while (++m_pollCursor < kAddresses) {
            const PCCPSlotState state = SlotAt(m_pollCursor).State();
            if (state == SlotConnected || state == SlotSynchronizing)
                return m_pollCursor;
        }
        m_pollCursor = -1;
        while (++m_reconnectCursor < kAddresses)
            if (SlotAt(m_reconnectCursor).State() == SlotReconnecting)
                return m_reconnectCursor;
        m_reconnectCursor = -1;
        for (PCCPSlot& slot : m_slots)
            if (slot.State() == SlotLost)
                slot.SetState(SlotReconnecting);
    }
    return -1;
}

std::size_t PCCPEngine::BuildControlFrame(int address, std::uint8_t* out)
{
    PCCPSlot& slot = SlotAt(address);
    const bool running = IsRunning();
    const PCCPSlotState state = slot.State();
    if (state == SlotConnected && (running || slot.HasStagedCdm())) {
        out[0] = PCCPFrame::kStartClm;
        out[1] = PCCPFrame::EncodeControl(address, slot.receiveToggle, !running);
        slot.statistics.Add(Stat::ClmsTransmitted);
        return 2;
    }
    if ((state == SlotSynchronizing || state == SlotReconnecting) && running) {
        out[0] = PCCPFrame::kStartCim;
        if (state == SlotSynchronizing && slot.hasBeenConnected.load()) {
            out[1] = PCCPFrame::EncodeControl(address, slot.receiveToggle, true);
            slot.statistics.Add(Stat::SyncCimsTransmitted);
            return 2;
        }
        out[1] = PCCPFrame::EncodeControl(address, true, false);
        out[2] = PCCPFrame::EncodeNumber(0);
        slot.statistics.Add(Stat::ConnectionCimsTransmitted);
        return 3;
    }
    ShutDownAddress(slot);
    return 0;
}

void PCCPEngine::ShutDownAddress(PCCPSlot& slot)
{
    const PCCPSlotState state = slot.State();
    const bool wasLinked = state == SlotConnected || state == SlotSynchronizing;
    slot.SetState(SlotIdle);
    slot.ResetCdmCounts();
    slot.FreeStaging();
    if (wasLinked && slot.hasBeenConnected.load())
        NotifyDisconnected(slot.Address(), false);
}

int PCCPEngine::ReplyTimeoutMs(const PCCPSlot& slot) const
{
    // An address being re-synchronized is still a connected controller (IsSlotConnected): it gets the poll
    // time-out, not the short wait of one that never answered. A controller late for a moment on a busy line
    // would otherwise be given up after three 20 ms waits.
    return IsSlotConnected(slot.Address()) ? m_timing.pollTimeoutMs : m_timing.idleTimeoutMs;
}

std::size_t PCCPEngine::ReplyReadSize(const PCCPSlot& slot, std::size_t frameLength) const
{
    // A fast line gives a read size beyond the receive buffer; no reply can be longer than a CDM.
    if (slot.State() == SlotConnected)
        return std::min(m_timing.replyReadSize, m_receive.size());
    return frameLength;
}

int PCCPEngine::WriteAndTimeReply(ISerialPort& port, std::size_t length)
{
    // Bytes of the previous write may still be on their way out; the poll leaves behind them, so the
    // reply time-out starts when the line is free.
    const auto now = m_clock.Now();
    const auto start = std::max(now, m_lineFreeAt);
    m_lineFreeAt = start + ByteTime() * static_cast<long>(length);
    port.Write(m_transmit.data(), length, m_timing.writeConstantMs);
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(start - now).count());
}

void PCCPEngine::CatchUpWithTheLine(platform::IClock::TimePoint pollLeavesAt)
{
    // The far end answers only a whole poll, so its reply proves the poll and all before it have left.
    // A line faster than its baud rate (a pseudo-terminal) would otherwise leave the estimate ever
    // further ahead, and every later reply time-out longer.
    const auto now = m_clock.Now();
    if (pollLeavesAt > now)
        m_lineFreeAt -= pollLeavesAt - now;
}

void PCCPEngine::NoteReplyLineTime(platform::IClock::TimePoint pollLeavesAt, std::size_t replyCount)
{
    // On a line of the baud rate the reply's bytes cross it one byte time apart after the poll has left. A
    // pseudo-terminal hands them over at once, and polling on at that pace would keep the comms thread busy
    // answering an idle controller thousands of times a second more than a real line ever could.
    const auto pollLeftAt = std::min(pollLeavesAt, m_clock.Now());
    m_replyLineEndsAt = pollLeftAt + ByteTime() * static_cast<long>(replyCount);
}

void PCCPEngine::WaitForTheLine()
{
    // Bounded by the reply read size, which is half a poll time-out of line time.
    const auto now = m_clock.Now();
    if (m_replyLineEndsAt > now)
        m_clock.SleepFor(m_replyLineEndsAt - now);
}

std::chrono::nanoseconds PCCPEngine::ByteTime() const
{
    return std::chrono::nanoseconds(m_timing.byteTimeNs);
}

ReadResult PCCPEngine::ReadReply(ISerialPort& port, std::uint8_t* buffer, std::size_t count, int firstByteMs)
{
    ReadResult total;
    const auto deadline = m_clock.Now() + Ms(firstByteMs);
    int firstWait = firstByteMs;
    for (;;) {
        const ReadTimeouts timeouts{total.count == 0 ? firstWait : m_timing.readIntervalMs, m_timing.readIntervalMs};
        const ReadResult part = port.Read(buffer + total.count, count - total.count, timeouts);
        Accumulate(total, part);
        if (part.status == ReadStatus::Failed && total.count == 0) {
            // A failed port answers at once; waiting out the time-out keeps the loop from spinning.
            m_clock.SleepFor(Ms(firstByteMs));
            return total;
        }
        if (part.status != ReadStatus::Woken)
            return total;
        TakeWake(port);
        if (GetRunState() == Ended || total.count >= count)
            return total;
        firstWait = std::max(0, static_cast<int>(
                                    std::chrono::ceil<std::chrono::milliseconds>(deadline - m_clock.Now()).count()));
    }
}

// ---- CDMs to the controllers -----------------------------------------------------------------

std::size_t PCCPEngine::AppendCdmPiece(std::uint8_t* buffer, std::size_t used)
{
    if (!SlotAt(m_cdmCursor).HasUnsentBytes()) {
        if (!AdvanceCdmCursor())
            return used;
        const PCCPSlot& slot = SlotAt(m_cdmCursor);
        buffer[used++] = slot.transmitStart;
        buffer[used++] = PCCPFrame::EncodeControl(m_cdmCursor, slot.receiveToggle, false);
    }
    PCCPSlot& slot = SlotAt(m_cdmCursor);
    const std::size_t room = kMaxWrite - used;
    const std::size_t remaining = slot.stagedLength - slot.sentPosition;
    std::size_t piece = remaining;
    if (remaining > room)
        piece = remaining < 2 * room ? remaining / 2 : room;  // two even pieces rather than a long and a short
    std::memcpy(buffer + used, slot.StagedData() + slot.sentPosition, piece);
    slot.sentPosition += piece;
    slot.statistics.Add(Stat::TransmittedCdmBytesTotal, static_cast<std::uint32_t>(piece));
    slot.lastByteWritten = !slot.HasUnsentBytes();
    return used + piece;
}

bool PCCPEngine::AdvanceCdmCursor()
{
    for (int step = 1; step <= kAddresses; ++step) {
        const int address = (m_cdmCursor + step) % kAddresses;
        if (TryStage(SlotAt(address))) {
            m_cdmCursor = address;
            return true;
        }
    }
    return false;
}

bool PCCPEngine::TryStage(PCCPSlot& slot)
{
    // A CDM written to its end during this poll is not to be sent again: its acknowledgement is awaited
    // from the next poll on.
    if (slot.State() != SlotConnected || slot.acknowledgementWait > 0 || slot.failures > 0 || slot.lastByteWritten)
        return false;
    if (slot.HasStagedCdm()) {
        slot.statistics.Add(slot.resendCount == 1 ? Stat::TransmittedFirstResends : Stat::TransmittedSecondResends);
        slot.sentPosition = 0;
        return true;
    }
    if (!IsRunning())
        return false;
    const int limit = m_timing.payloadLimit;
    const int length = std::min(AskTransmitData(slot.Address(), m_payload.data(), limit), limit);
    if (length <= 0)
        return false;
    const auto size = static_cast<std::uint32_t>(length);
    slot.Stage(m_payload.data(), size);
    slot.statistics.Add(Stat::TransmittedCdms);
    slot.statistics.Add(Stat::TransmittedCdmBytes, size);
    slot.statistics.RaiseTo(Stat::TransmittedCdmLargest, size);
    return true;
}

void PCCPEngine::CompleteWrite()
{
    // While a reply's body was read, CDMs of several addresses may have been written to their end.
    for (PCCPSlot& slot : m_slots) {
        if (!std::exchange(slot.lastByteWritten, false) || !slot.HasStagedCdm() || slot.HasUnsentBytes())
            continue;
        slot.transmitToggle = !slot.transmitToggle;
        slot.acknowledgementWait = 1;
    }
}

void PCCPEngine::TransmitBehindBody(ISerialPort& port)
{
    // No poll may go out while a reply's body is still arriving, but the line towards the controllers
    // is free: the next CDM pieces use it, once the previous write has left.
    if (!IsRunning() || m_clock.Now() + kWriteAhead < m_lineFreeAt)
        return;
    const std::size_t length = AppendCdmPiece(m_transmit.data(), 0);
    if (length > 0)
        WriteAndTimeReply(port, length);
}

// ---- replies ---------------------------------------------------------------------------------

void PCCPEngine::OnNoReply(ISerialPort& port, int address)
{
    PCCPSlot& slot = SlotAt(address);
    if (IsSlotConnected(address))
        slot.statistics.Add(Stat::PollTimeouts);
    CountFailure(slot);
    port.Purge(true, false);
}

void PCCPEngine::CheckReply(ISerialPort& port, int address, const std::uint8_t* reply, std::size_t count,
                            const LineErrors& errors)
{
    // A CDM may have to be completed by further reads behind the bytes already there.
    count = std::min(count, m_receive.size());
    if (reply != m_receive.data())
        std::memcpy(m_receive.data(), reply, count);
    m_bodyWasRead = false;

    PCCPSlot& slot = SlotAt(address);
    CountLineErrors(slot, errors);
    PCCPFrame::Control control;
    if (!CheckHeader(m_receive.data(), count, errors, slot, control)) {
        InvalidResponse(port, slot, true);
        return;
    }
    switch (m_receive[0]) {
    case PCCPFrame::kStartClm:
        CheckClmAnswer(port, slot, control);
        break;
    case PCCPFrame::kStartCim:
        if (control.f)
            CheckSynchronization(port, slot, control);
        else
            CheckConnectionAnswer(port, slot, control, m_receive.data(), count);
        break;
    default:
        CheckCdm(port, slot, control, count);
        break;
    }
}

bool PCCPEngine::CheckHeader(const std::uint8_t* reply, std::size_t count, const LineErrors& errors, PCCPSlot& slot,
                             PCCPFrame::Control& control)
{
    return !errors.Any() && count >= 2 && PCCPFrame::IsStartByte(reply[0]) &&
           PCCPFrame::DecodeControl(reply[1], control) && control.address == slot.Address();
}

void PCCPEngine::CheckClmAnswer(ISerialPort& port, PCCPSlot& slot, const PCCPFrame::Control& control)
{
    if (control.f || slot.State() != SlotConnected) {
        InvalidResponse(port, slot, true);
        return;
    }
    ValidResponse(slot);
    Acknowledge(slot, control.t);
}

void PCCPEngine::CheckSynchronization(ISerialPort& port, PCCPSlot& slot, const PCCPFrame::Control& control)
{
    const PCCPSlotState state = slot.State();
    if (!slot.hasBeenConnected.load() || (state != SlotConnected && state != SlotSynchronizing)) {
        InvalidResponse(port, slot, true);
        return;
    }
    ValidResponse(slot);
    if (state == SlotConnected) {
        slot.statistics.Add(Stat::SynchronizationRequests);
        StartResynchronizing(slot);
        return;
    }
    // The controller answers our synchronization CIM: a CDM it had taken counts as delivered.
    if (slot.acknowledgementWait > 0) {
        if (control.t == slot.transmitToggle) {
            slot.ReleaseStaged();
            slot.resendCount = 0;
            NotifyTransmitDone(slot.Address());
        } else {
            slot.statistics.Add(Stat::InvalidCdmAcknowledgements);
        }
    }
    slot.acknowledgementWait = 0;
    slot.ResetLink();
    slot.SetState(SlotConnected);
}

void PCCPEngine::CheckConnectionAnswer(ISerialPort& port, PCCPSlot& slot, const PCCPFrame::Control& control,
                                       const std::uint8_t* reply, std::size_t count)
{
    const PCCPSlotState state = slot.State();
    const bool connectable =
        (state == SlotSynchronizing && !slot.hasBeenConnected.load()) || state == SlotReconnecting;
    int result = -1;
    if (control.t || count < 3 || !PCCPFrame::DecodeNumber(reply[2], result) || !connectable) {
        InvalidResponse(port, slot, true);
        return;
    }
    if (result != 0) {
        InvalidResponse(port, slot, false);  // a well-formed refusal: the line is in step, nothing to purge
        return;
    }
    ValidResponse(slot);
    Connect(slot);
}

void PCCPEngine::CheckCdm(ISerialPort& port, PCCPSlot& slot, const PCCPFrame::Control& control, std::size_t count)
{
    if (control.f || slot.State() != SlotConnected) {
        InvalidResponse(port, slot, true);
        return;
    }
    const bool expected = m_receive[0] == slot.receiveStart;
    if (!expected)
        slot.statistics.Add(Stat::InvalidCdmResponses);
    Acknowledge(slot, control.t);
    // A repeated CDM is still read to its end, so that its tail is not taken for the next reply.
    ReceiveCdmBody(port, slot, count, expected);
    if (!expected)
        CountFailure(slot);
}

void PCCPEngine::ReceiveCdmBody(ISerialPort& port, PCCPSlot& slot, std::size_t count, bool deliver)
{
    std::size_t have = count;
    const std::size_t frameLength = ReadCdmLength(port, slot, have, deliver);
    if (frameLength == 0)
        return;
    have = CompleteReceived(port, slot, have, frameLength);
    const bool abandoned = have < frameLength && !IsRunning();  // a stopping engine reads no further
    if (m_bodyWasRead || abandoned)
        port.Purge(true, false);
    if (abandoned)
        return;
    if (deliver)
        slot.statistics.Add(Stat::ReceivedCdmBytesTotal, static_cast<std::uint32_t>(std::min(have, frameLength) - 2));
    if (have < frameLength)
        RejectCdmBody(slot, Stat::ReceivedPacketErrors, deliver);
    else if (!PCCPFrame::ResidueGood(&m_receive[2], frameLength - 2))
        RejectCdmBody(slot, Stat::ReceivedCrcErrors, deliver);
    else if (deliver)
        DeliverCdm(slot, frameLength);
}

std::size_t PCCPEngine::ReadCdmLength(ISerialPort& port, PCCPSlot& slot, std::size_t& have, bool deliver)
{
    have = CompleteReceived(port, slot, have, 3);
    if (have < 3) {
        RejectCdmBody(slot, Stat::ReceivedPacketSizeErrors, deliver);  // not one body byte
        return 0;
    }
    const std::size_t fieldSize = PCCPFrame::LengthFieldSize(m_receive[2]);
    have = CompleteReceived(port, slot, have, 2 + fieldSize);
    if (have < 2 + fieldSize) {
        RejectCdmBody(slot, Stat::ReceivedPacketErrors, deliver);
        return 0;
    }
    const std::size_t length = PCCPFrame::DecodeLength(&m_receive[2], fieldSize);
    if (length == 0 || length > PCCPFrame::kMaxPayload) {
        RejectCdmBody(slot, Stat::ReceivedPacketSizeErrors, deliver);
        if (m_bodyWasRead || have > 2 + fieldSize)
            port.Purge(true, false);  // the rest of a frame of unknown length
        return 0;
    }
    return 2 + fieldSize + length + 2;
}

void PCCPEngine::DeliverCdm(PCCPSlot& slot, std::size_t frameLength)
{
    const std::size_t offset = 2 + PCCPFrame::LengthFieldSize(m_receive[2]);
    const auto length = static_cast<std::uint32_t>(frameLength - offset - 2);
    slot.statistics.Add(Stat::ReceivedCdms);
    slot.statistics.Add(Stat::ReceivedCdmBytes, length);
    slot.statistics.RaiseTo(Stat::ReceivedCdmLargest, length);
    ValidResponse(slot);
    slot.receiveToggle = !slot.receiveToggle;
    slot.receiveStart = PCCPFrame::OtherCdmStart(slot.receiveStart);
    NotifyDataReceived(slot.Address(), &m_receive[offset], static_cast<int>(length));
}

void PCCPEngine::RejectCdmBody(PCCPSlot& slot, PCCPStatistics::Id counter, bool deliver)
{
    // A CDM already refused for its start byte is counted there, not again for its body.
    if (!deliver)
        return;
    slot.statistics.Add(counter);
    CountFailure(slot);
}

std::size_t PCCPEngine::CompleteReceived(ISerialPort& port, PCCPSlot& slot, std::size_t have, std::size_t want)
{
    // The bytes are taken as they come, so that CDM pieces go out between the reads; the read gives
    // up when nothing arrives for the read time-out.
    auto giveUpAt = m_clock.Now() + Ms(m_timing.readConstantMs);
    while (have < want && IsRunning()) {
        m_bodyWasRead = true;
        TransmitBehindBody(port);
        const auto now = m_clock.Now();
        if (now >= giveUpAt)
            break;
        // Look again when the last write has left, or after a while for CDMs that were not ready.
        const auto lookAgainAt = m_lineFreeAt > now ? m_lineFreeAt : now + Ms(kBodyLookAgainMs);
        const int waitMs = CeilMs(std::min(giveUpAt, lookAgainAt) - now);
        const ReadResult part = port.Read(&m_receive[have], want - have, ReadTimeouts{waitMs, 0});
        CountLineErrors(slot, part.errors);  // only counted: the FCS judges the bytes
        have += part.count;
        if (part.count > 0)
            giveUpAt = m_clock.Now() + Ms(m_timing.readConstantMs);
        if (part.status == ReadStatus::Failed && part.count == 0)
            m_clock.SleepFor(Ms(waitMs));   // a failed port answers at once: no spinning
        if (part.status == ReadStatus::Woken && TakeWake(port))
            break;
    }
    return have;
}

bool PCCPEngine::TakeWake(ISerialPort& port)
{
    port.ClearWake();
    const RunState before = GetRunState();
    TakeStopRequests();
    return GetRunState() != before;
}

ReadResult PCCPEngine::ReadReplyHead(ISerialPort& port, std::size_t maxCount, int firstByteMs,
                                     platform::IClock::TimePoint restUntil)
{
    // Up to a whole control frame or the start and control byte of a CDM, taken as soon as they are
    // there: the acknowledgement a CDM's header carries frees its address for the next CDM at once.
    ReadResult total;
    auto deadline = m_clock.Now() + Ms(firstByteMs);
    // The rest ends in the port's own wait, which returns at once when the reply is there: a read at the end
    // of the rest would find nothing whenever the far end is a little late, and read twice.
    const auto now = m_clock.Now();
    if (restUntil > now)
        m_clock.SleepFor(restUntil - now);
    for (;;) {
        const int waitMs = std::max(0, CeilMs(deadline - m_clock.Now()));
        const ReadResult part = port.Read(&m_receive[total.count], maxCount - total.count, ReadTimeouts{waitMs, 0});
        Accumulate(total, part);
        if (part.status == ReadStatus::Failed && total.count == 0) {
            m_clock.SleepFor(Ms(waitMs));   // a failed port answers at once: no spinning
            return total;
        }
        if (part.status == ReadStatus::Woken) {
            TakeWake(port);
            if (GetRunState() == Ended)
                return total;
        } else if (part.count == 0 && m_clock.Now() >= deadline) {
            return total;
        }
        if (total.count >= maxCount || (total.count > 0 && total.count >= HeadLength(m_receive.data(), total.count)))
            return total;
        if (part.count > 0)
            deadline = m_clock.Now() + Ms(m_timing.readIntervalMs);
    }
}

std::size_t PCCPEngine::HeadLength(const std::uint8_t* reply, std::size_t count)
{
    PCCPFrame::Control control;
    const bool connectionAnswer = count >= 2 && reply[0] == PCCPFrame::kStartCim &&
                                  PCCPFrame::DecodeControl(reply[1], control) && !control.f;
    return connectionAnswer ? 3 : 2;
}

void PCCPEngine::Acknowledge(PCCPSlot& slot, bool toggle)
{
    if (slot.acknowledgementWait == 0) {
        // Answered before the CDM's last byte was written: the controller cannot have taken it yet.
        if (slot.IsBeingWritten() && toggle != slot.transmitToggle)
            slot.statistics.Add(Stat::InvalidCdmAcknowledgements);
        return;
    }
    if (toggle == slot.transmitToggle) {
        if (slot.acknowledgementWait == 1) {
            slot.statistics.Add(Stat::FirstTimeAcknowledgements);
            if (slot.resendCount == 0)
                slot.statistics.Add(Stat::ImmediateAcknowledgements);
        } else {
            slot.statistics.Add(Stat::SecondTimeAcknowledgements);
        }
        slot.ReleaseStaged();
        slot.acknowledgementWait = 0;
        slot.resendCount = 0;
        slot.transmitStart = PCCPFrame::OtherCdmStart(slot.transmitStart);
        NotifyTransmitDone(slot.Address());
        return;
    }
    if (++slot.acknowledgementWait <= 2)
        return;
    // Second reply without acknowledgement: send the CDM again, same start byte, toggle as before.
    slot.acknowledgementWait = 0;
    slot.transmitToggle = !slot.transmitToggle;
    if (++slot.resendCount >= kResendLimit) {
        slot.statistics.Add(Stat::TransmittedCdmFailures);
        slot.ResetCdmCounts();
        StartResynchronizing(slot);
    }
}

void PCCPEngine::ValidResponse(PCCPSlot& slot)
{
    slot.failures = 0;
    slot.statistics.Add(Stat::ValidPollResponses);
}

void PCCPEngine::InvalidResponse(ISerialPort& port, PCCPSlot& slot, bool purge)
{
    slot.statistics.Add(Stat::InvalidPollResponses);
    if (purge)
        Purge(port, slot);
    CountFailure(slot);
}

void PCCPEngine::CountLineErrors(PCCPSlot& slot, const LineErrors& errors)
{
    if (errors.parity)
        slot.statistics.Add(Stat::ParityErrors);
    if (errors.framing)
        slot.statistics.Add(Stat::FramingErrors);
    if (errors.overrun)
        slot.statistics.Add(Stat::OverrunErrors);
    if (errors.breakSeen)
        slot.statistics.Add(Stat::BreakErrors);
}

void PCCPEngine::Purge(ISerialPort& port, const PCCPSlot& slot)
{
    // Throw away what is there, let the rest of a bad reply arrive, and swallow it too.
    port.Purge(true, false);
    m_clock.SleepFor(std::chrono::nanoseconds(std::uint64_t{m_timing.byteTimeNs} * 20) + Ms(1));
    ReadReply(port, m_receive.data(), m_receive.size(), ReplyTimeoutMs(slot));
    port.Purge(true, false);
}

// ---- state changes ---------------------------------------------------------------------------

void PCCPEngine::CountFailure(PCCPSlot& slot)
{
    NoteUnanswered(slot);
    switch (slot.State()) {
    case SlotConnected:
        if (++slot.failures >= kConnectFailures) {
            slot.statistics.Add(Stat::ReSynchronizations);
            StartResynchronizing(slot);
        }
        break;
    case SlotSynchronizing:
        if (++slot.failures >= kSynchronizeFailures)
            LoseAddress(slot);
        break;
    default:
        break;
    }
}

void PCCPEngine::StartResynchronizing(PCCPSlot& slot)
{
    slot.failures = 0;
    slot.SetState(SlotSynchronizing);
}

void PCCPEngine::LoseAddress(PCCPSlot& slot)
{
    slot.SetState(SlotLost);
    slot.ResetCdmCounts();
    slot.FreeStaging();
    if (slot.hasBeenConnected.load()) {
        slot.statistics.Add(Stat::Disconnections);
        NotifyDisconnected(slot.Address(), true);
    }
}

void PCCPEngine::Connect(PCCPSlot& slot)
{
    slot.ResetLink();
    slot.ResetCdmCounts();
    slot.hasBeenConnected.store(true);
    slot.SetState(SlotConnected);
    NotifyConnected(slot.Address());
}

// ---- client calls ----------------------------------------------------------------------------

template <class Call>
auto PCCPEngine::CallClient(Call call, decltype(call(std::declval<NCCPClient&>())) none)
{
    NCCPClient* client = nullptr;
    {
        std::lock_guard lock(m_clientMutex);
        if (!m_client)
            return none;
        client = m_client;
        ++m_clientCalls;
    }
    // The callback runs without the lock: it takes the controller's own locks.
    struct Leave {
        PCCPEngine& engine;
        ~Leave()
        {
            std::lock_guard lock(engine.m_clientMutex);
            --engine.m_clientCalls;
            engine.m_clientIdle.notify_all();
        }
    } leave{*this};
    return call(*client);
}

void PCCPEngine::NotifyConnected(int address)
{
    CallClient([&](NCCPClient& client) { client.OnConnected(address); return 0; }, 0);
}

void PCCPEngine::NotifyDisconnected(int address, bool lost)
{
    CallClient([&](NCCPClient& client) { client.OnDisconnected(address, lost); return 0; }, 0);
}

void PCCPEngine::NoteUnanswered(PCCPSlot& slot)
{
    if (slot.hasBeenConnected.load() || slot.toldUnanswered)
        return;
    const auto now = m_clock.Now();
    if (!slot.unansweredSince)
        slot.unansweredSince = now;
    if (now - *slot.unansweredSince < kUnansweredNoticeAfter)
        return;
    slot.toldUnanswered = true;
    const int address = slot.Address();
    CallClient([&](NCCPClient& client) { client.OnNotAnswering(address); return 0; }, 0);
}

int PCCPEngine::AskTransmitData(int address, std::uint8_t* buffer, int max)
{
    return CallClient([&](NCCPClient& client) { return client.GetTransmitData(address, buffer, max); }, 0);
}

void PCCPEngine::NotifyDataReceived(int address, const std::uint8_t* data, int length)
{
    CallClient([&](NCCPClient& client) { client.OnDataReceived(address, data, length); return 0; }, 0);
}

void PCCPEngine::NotifyTransmitDone(int address)
{
    CallClient([&](NCCPClient& client) { client.OnTransmitDone(address); return 0; }, 0);
}

}  // namespace ZEL
