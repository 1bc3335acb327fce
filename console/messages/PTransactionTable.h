#pragma once
// The transactions of one controller in queueing order: queueing, ids, the choice of the next chunk by
// priority, reassembly of what the controller sends, and the state changes with their notifications.
// Not locked itself: the owning controller calls it under its transaction lock.

#include "IMessagePoster.h"
#include "NCCPMessage.h"
#include "NCCPMessageChunk.h"
#include "PTransaction.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

namespace ZEL {

constexpr std::uint32_t WM_CCP_TRANSACTION = 0x8000;

class PTransactionTable {
public:
    // Queueing flags.
    static constexpr int kPriorityMask = 3;
    static constexpr int kFlagWantsReply = 4;
    static constexpr int kFlagKeep = 8;
    // The largest message the controller may announce: far above any message of the protocol, and a
    // bound on what a total length read off the line can make us allocate.
    static constexpr int kMaxMessageLength = 0x10000;

    // controllerTag travels as lParam of WM_CCP_TRANSACTION so that the receiver can look the controller up.
    PTransactionTable(platform::IMessagePoster& poster, std::intptr_t controllerTag);

    void SetMainWindow(platform::PostTargetId window) { m_mainWindow = window; }

    // Queues a copy of the message; id 0 lets the table decide. Returns the record's id (0 for none).
    int Queue(int id, const NCCPMessage& message, platform::PostTargetId owner, int flags);
    PTransaction* Find(int id);
    void Erase(int id);

    // Writes the next chunk into buffer (room bytes); returns its length, 0 when nothing is to send.
    // top: the chunk was of priority 3 and ends the payload.
    std::size_t FillChunk(std::uint8_t* buffer, std::size_t room, bool& top);
    // A chunk from the controller other than a status request or reply.
    void ReceiveChunk(const NCCPMessageChunk& header, const std::uint8_t* body, std::size_t length);
    void OnPayloadSent();
    void OnLinkLost();

    // Release as the controller's ReleaseTransaction does it; true when the caller is to wait for the
    // aborting record to become final and then erase it.
    bool Release(int id, bool waitForAbort);
    int FindByType(int type, int afterId) const;
    std::size_t Count() const { return m_records.size(); }
    // Chunks that named a transaction the table does not hold, or carried an impossible header.
    unsigned DroppedChunks() const { return m_droppedChunks; }

    static int PriorityFromFlags(int flags);
    static std::size_t ChunkLimit(int priority, std::size_t room);

private:
    using Record = std::unique_ptr<PTransaction>;

    int IssueId();
    PTransaction& Append(int id);
    PTransaction* FindReceiving(int id);
    PTransaction* ChooseNext();
    PTransaction* RecordForFirstChunk(const NCCPMessageChunk& header, int id, bool& isNew);
    std::size_t WriteChunk(PTransaction& record, std::uint8_t* buffer, std::size_t room);
    void SetState(PTransaction& record, int state);
    void SweepRemovable();
    void Drop();

    platform::IMessagePoster& m_poster;
    std::intptr_t m_controllerTag;
    platform::PostTargetId m_mainWindow = platform::kNoPostTarget;
    std::list<Record> m_records;
    int m_lastId = 0;
    unsigned m_droppedChunks = 0;
};

}  // namespace ZEL
