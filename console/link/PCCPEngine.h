#pragma once
// The CCP master: polls the addresses in their fixed order, keeps each address's link state, sends the
// stations' CDMs in pieces behind the polls, checks every reply and counts the link statistics.
//
// The comms thread calls PollOnce() for each poll; each call writes one poll frame and the next CDM
// piece in one write, reads the polled address's reply and checks it. The reply is judged as soon as
// its head is in; a CDM's body is then read in steps, with further CDM pieces (never a poll) written
// between them, so that the line towards the controllers stays busy while a long reply arrives. The
// steps are public so that a test can drive the engine one poll at a time with a fake port and a
// manual clock.

#include "NCCPClient.h"
#include "PCCPFrame.h"
#include "PCCPSlot.h"
#include "PCCPTiming.h"

#include "IClock.h"
#include "ISerialPort.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>

namespace ZEL {

class PCCPEngine {
public:
    enum RunState { Running = 0, Stopping = 1, Ended = 2 };
    static constexpr int kAddresses = 8;
    static constexpr std::size_t kMaxWrite = 1000;

    PCCPEngine(NCCPClient* client, platform::IClock& clock);
    PCCPEngine(const PCCPEngine&) = delete;
    PCCPEngine& operator=(const PCCPEngine&) = delete;

    // Settings (user-interface thread).
    void Configure(int port, int baud);
    // Read by the comms thread too, when it opens the port again by itself.
    int GetPortNumber() const { return m_portNumber.load(); }
    int GetBaud() const { return m_baud.load(); }
    // Takes the timing of the rate the port now runs at; the caller keeps the comms thread out meanwhile.
    void ApplyTiming(int baud) { m_timing = PCCPTiming::FromBaud(baud); }
    const PCCPTiming& Timing() const { return m_timing; }

    // Address control and reading (any thread).
    // Returns true when the address was switched on, so that the caller wakes the comms thread.
    bool EnableSlot(int address, bool on);
    bool IsSlotEnabled(int address) const;
    bool IsSlotConnected(int address) const;
    std::uint32_t GetStatistic(int address, int id) const;
    bool AnyAddressActive() const;
    bool AnyAddressEnabled() const;
    const PCCPSlot& Slot(int address) const { return m_slots[static_cast<std::size_t>(address)]; }

    // Stop requests (any thread): the first makes the engine finish its staged CDMs and shut every
    // address down; a second one ends it at once. The comms thread takes them with TakeStopRequests().
    void RequestStop() { m_stopRequests.fetch_add(1); }
    bool StopPending() const { return m_stopRequests.load() != m_stopsTaken; }
    void TakeStopRequests();
    RunState GetRunState() const { return m_runState.load(); }

    // After a comms thread was given up: no further callbacks reach the client. False when the comms
    // thread is stuck inside a callback and the client could not be detached in time.
    bool DetachClient(std::chrono::milliseconds wait);

    // Comms thread: one whole poll. Ends the engine when stopping and no address yields a frame.
    void PollOnce(platform::ISerialPort& port);
    // Comms thread, stopping without an open port: nothing can be sent, every address goes idle.
    void ConcludeWithoutPort();

    // The steps of one poll, in the order PollOnce takes them.
    // The next address in poll order, -1 when none is to be polled.
    int ChooseAddress();
    // The control frame (CLM or CIM) for the address into out (3 bytes of room); 0 when it gets none,
    // in which case the address has gone idle.
    std::size_t BuildControlFrame(int address, std::uint8_t* out);
    // Appends the CDM header and/or next CDM piece behind used bytes of buffer; returns the new size.
    std::size_t AppendCdmPiece(std::uint8_t* buffer, std::size_t used);
    // Checks the reply of the polled address; may read the rest of a CDM and purge the input.
    void CheckReply(platform::ISerialPort& port, int address, const std::uint8_t* reply, std::size_t count,
                    const platform::LineErrors& errors);
    // The polled address gave no reply in time.
    void OnNoReply(platform::ISerialPort& port, int address);
    // The poll is done: a CDM written to its last byte during it now waits for its acknowledgement.
    void CompleteWrite();

private:
    PCCPSlot& SlotAt(int address) { return m_slots[static_cast<std::size_t>(address)]; }
    bool IsRunning() const { return GetRunState() == Running; }

    // Poll.
    std::size_t PollNextAddress(std::uint8_t* buffer, int& address);
    void ShutDownAddress(PCCPSlot& slot);
    int ReplyTimeoutMs(const PCCPSlot& slot) const;
    std::size_t ReplyReadSize(const PCCPSlot& slot, std::size_t frameLength) const;
    int WriteAndTimeReply(platform::ISerialPort& port, std::size_t length);
    void CatchUpWithTheLine(platform::IClock::TimePoint pollLeavesAt);
    void NoteReplyLineTime(platform::IClock::TimePoint pollLeavesAt, std::size_t replyCount);
    void WaitForTheLine();
    bool IsBareClm(const platform::ReadResult& reply) const;
    bool AnyCdmStaged() const;
    platform::IClock::TimePoint RestUntil(platform::IClock::TimePoint pollLeavesAt, bool pollAlone) const;
    std::chrono::nanoseconds ByteTime() const;
    // Reads until the line stays quiet for the interval time-out (what follows a bad reply).
    platform::ReadResult ReadReply(platform::ISerialPort& port, std::uint8_t* buffer, std::size_t count,
                                   int firstByteMs);
    platform::ReadResult ReadReplyHead(platform::ISerialPort& port, std::size_t maxCount, int firstByteMs,
                                       platform::IClock::TimePoint restUntil);
    static std::size_t HeadLength(const std::uint8_t* reply, std::size_t count);
    // Takes a wake of the port; true when it brought a change of the run state.
    bool TakeWake(platform::ISerialPort& port);

    // CDMs to the controllers.
    bool AdvanceCdmCursor();
    void TransmitBehindBody(platform::ISerialPort& port);
    bool TryStage(PCCPSlot& slot);

    // Replies.
    bool CheckHeader(const std::uint8_t* reply, std::size_t count, const platform::LineErrors& errors,
                     PCCPSlot& slot, PCCPFrame::Control& control);
    void CheckClmAnswer(platform::ISerialPort& port, PCCPSlot& slot, const PCCPFrame::Control& control);
    void CheckSynchronization(platform::ISerialPort& port, PCCPSlot& slot, const PCCPFrame::Control& control);
    void CheckConnectionAnswer(platform::ISerialPort& port, PCCPSlot& slot, const PCCPFrame::Control& control,
                               const std::uint8_t* reply, std::size_t count);
    void CheckCdm(platform::ISerialPort& port, PCCPSlot& slot, const PCCPFrame::Control& control,
                  std::size_t count);
    void ReceiveCdmBody(platform::ISerialPort& port, PCCPSlot& slot, std::size_t count, bool deliver);
    std::size_t ReadCdmLength(platform::ISerialPort& port, PCCPSlot& slot, std::size_t& have, bool deliver);
    void DeliverCdm(PCCPSlot& slot, std::size_t frameLength);
    std::size_t CompleteReceived(platform::ISerialPort& port, PCCPSlot& slot, std::size_t have, std::size_t want);
    void RejectCdmBody(PCCPSlot& slot, PCCPStatistics::Id counter, bool deliver);
    void Acknowledge(PCCPSlot& slot, bool toggle);
    void ValidResponse(PCCPSlot& slot);
    void InvalidResponse(platform::ISerialPort& port, PCCPSlot& slot, bool purge);
    void CountLineErrors(PCCPSlot& slot, const platform::LineErrors& errors);
    void Purge(platform::ISerialPort& port, const PCCPSlot& slot);

    // State changes.
    void CountFailure(PCCPSlot& slot);
    void StartResynchronizing(PCCPSlot& slot);
    void LoseAddress(PCCPSlot& slot);
    void Connect(PCCPSlot& slot);

    // Client calls, all through one gate so that an abandoned thread can be cut off.
    template <class Call>
    auto CallClient(Call call, decltype(call(std::declval<NCCPClient&>())) none);
    void NotifyConnected(int address);
    void NotifyDisconnected(int address, bool lost);
    // A never-connected address that has gone unanswered for kUnansweredNoticeAfter is told of once.
    void NoteUnanswered(PCCPSlot& slot);
    int AskTransmitData(int address, std::uint8_t* buffer, int max);
    void NotifyDataReceived(int address, const std::uint8_t* data, int length);
    void NotifyTransmitDone(int address);

    // The client, and how many calls are inside it; DetachClient waits for those to come out.
    NCCPClient* m_client;
    std::mutex m_clientMutex;
    std::condition_variable m_clientIdle;
    int m_clientCalls = 0;
    platform::IClock& m_clock;

    std::atomic<int> m_portNumber{1};
    std::atomic<int> m_baud{9600};
    PCCPTiming m_timing;

    std::atomic<RunState> m_runState{Running};
    std::atomic<unsigned> m_stopRequests{0};
    unsigned m_stopsTaken = 0;

    std::array<PCCPSlot, kAddresses> m_slots;
    int m_pollCursor = -1;
    int m_reconnectCursor = -1;
    int m_cdmCursor = kAddresses - 1;
    bool m_bodyWasRead = false;   // the reply CDM needed reads of its own after the reply read
    platform::IClock::TimePoint m_lineFreeAt{};
    // The earliest a reply just read could have arrived on a line of the baud rate: no poll goes out before.
    platform::IClock::TimePoint m_replyLineEndsAt{};
    bool m_lastExchangeQuiet = false;   // a lone poll answered by a lone CLM, no CDM staged anywhere

    std::array<std::uint8_t, kMaxWrite> m_transmit{};
    std::array<std::uint8_t, PCCPFrame::kMaxCdmFrame> m_receive{};
    std::array<std::uint8_t, PCCPFrame::kMaxPayload> m_payload{};
};

}  // namespace ZEL
