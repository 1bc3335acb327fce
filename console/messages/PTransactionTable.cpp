/*
 * Keeps one controller's transactions in queueing order and moves each through its states.
 * Outgoing, Queue fills a record, FillChunk takes one record per call through ChooseNext and
 * WriteChunk cuts its next chunk to a priority-dependent limit, and inPayload keeps that record
 * out until OnPayloadSent moves drained records on. Incoming, ReceiveChunk checks the header,
 * finds or files the record through RecordForFirstChunk and appends the body to its received
 * message. Every state change goes through SetState, which may post to the owner window and set
 * the waiter; handled chunks, sent payloads and link loss end with a sweep of removable records.
 */
#include "PTransactionTable.h"

#include <algorithm>
#include <cstring>

namespace ZEL {

namespace {

// Level is the lowest priority accepted. A record with an abort pending qualifies at any level,
// even when it already has a chunk in this payload; any other record must be unfinished, not yet
// in the payload, and still have its first chunk or request bytes to send.
bool Eligible(const PTransaction& record, int level)
{
    if (record.IsFinal())
        return false;
    if (record.abortRequested)
        return true;
    return !record.inPayload && record.priority >= level && !record.IsCompletelySent();
}

}  // namespace

PTransactionTable::PTransactionTable(platform::IMessagePoster& poster, std::intptr_t controllerTag)
    : m_poster(poster), m_controllerTag(controllerTag)
{
}

int PTransactionTable::PriorityFromFlags(int flags)
{
    // Flags carry a two-bit selector: 0 gives the default priority 1, 1 gives the lowest priority
    // 0, and 2 and 3 map to themselves.
    static constexpr int kPriorityOfSelector[4] = {1, 0, 2, 3};
    return kPriorityOfSelector[flags & kPriorityMask];
}

std::size_t PTransactionTable::ChunkLimit(int priority, std::size_t room)
{
    static constexpr std::size_t kLimitOfPriority[3] = {50, 100, 200};
    // Room 520 leaves 500 usable: priority 1 gets min(100, 500) = 100 body bytes and priority 3
    // all 500; room 110 at priority 1 gives 90, and room 20 or less gives 0.
    const std::size_t usable = room > 20 ? room - 20 : 0;
    return priority >= 3 ? usable : std::min(kLimitOfPriority[priority], usable);
}

int PTransactionTable::IssueId()
{
    // Counts on from the last issued id, wrapping from the maximum to 1 so 0 is never issued, and
    // stops at the first id Find does not hold; at most one full round is tried.
    int candidate = m_lastId;
    for (int tries = 0; tries < NCCPMessageChunk::kMaxTransactionId; ++tries) {
        candidate = candidate >= NCCPMessageChunk::kMaxTransactionId ? 1 : candidate + 1;
        if (!Find(candidate))
            break;
    }
    m_lastId = candidate;
    return candidate;
}

PTransaction& PTransactionTable::Append(int id)
{
    auto record = std::make_unique<PTransaction>();
    record->id = id;
    m_records.push_back(std::move(record));
    return *m_records.back();
}

PTransaction* PTransactionTable::Find(int id)
{
    if (!id)
        return nullptr;
    for (auto& record : m_records)
        if (record->id == id)
            return record.get();
    return nullptr;
}

PTransaction* PTransactionTable::FindReceiving(int id)
{
    for (auto& record : m_records)
        if (record->id == id && record->state == kTransactionReceiving)
            return record.get();
    return nullptr;
}

void PTransactionTable::Erase(int id)
{
    auto it = std::find_if(m_records.begin(), m_records.end(), [id](const Record& r) { return r->id == id; });
    if (it != m_records.end())
        m_records.erase(it);
}

int PTransactionTable::Queue(int id, const NCCPMessage& message, platform::PostTargetId owner, int flags)
{
    bool sendId = true;
    PTransaction* record = id ? Find(id) : nullptr;
    // Without an id, a request that wants a reply gets an id that goes on the line and is forced
    // to be kept so the reply finds it; a kept request or one with an owner window gets an id used
    // only locally; anything else stays at id 0.
    if (!id) {
        if (flags & kFlagWantsReply) {
            id = IssueId();
            flags |= kFlagKeep;
        } else if ((flags & kFlagKeep) || owner != platform::kNoPostTarget) {
            id = IssueId();
            sendId = false;
        }
    }
    // A given id whose record exists is refilled, keeping what it received; otherwise a new record
    // goes to the end of the queue.
    if (!record)
        record = &Append(id);
    record->sendId = sendId;
    record->request = message;
    record->request.SetPosition(0);
    record->wantsReply = (flags & kFlagWantsReply) != 0;
    record->priority = PriorityFromFlags(flags);
    record->removeWhenFinal = !(flags & kFlagKeep);
    record->ownerWindow = owner;
    record->controllerStarted = false;   // an answer to it is ours to send
    record->abortRequested = false;
    record->inPayload = false;
    SetState(*record, kTransactionQueued);
    return id;
}

PTransaction* PTransactionTable::ChooseNext()
{
    auto chosen = std::find_if(m_records.begin(), m_records.end(), [](const Record& r) { return Eligible(*r, 0); });
    if (chosen == m_records.end())
        return nullptr;
    // Move on to a later record of higher priority as long as there is one; aborts are taken on the way.
    while ((*chosen)->priority < 3) {
        // Only strictly higher priority displaces the choice, so among equal priorities the
        // earliest wins. With priorities 0, 1, 3, 2 queued in that order, the walk goes from 0 to
        // 1 to 3 and stops there.
        const int level = (*chosen)->priority + 1;
        auto next = std::find_if(std::next(chosen), m_records.end(),
                                 [level](const Record& r) { return Eligible(*r, level); });
        if (next == m_records.end())
            break;
        chosen = next;
    }
    return chosen->get();
}

std::size_t PTransactionTable::FillChunk(std::uint8_t* buffer, std::size_t room, bool& top)
{
    top = false;
    PTransaction* record = ChooseNext();
    if (!record)
        return 0;
    const std::size_t length = WriteChunk(*record, buffer, room);
    // Keeps the record out of ChooseNext until OnPayloadSent, so a record puts at most one chunk
    // into a payload unless it is aborting.
    record->inPayload = true;
    top = record->priority >= 3;
    // Removes, among others, a record wanting no reply whose last chunk just went, and an aborted
    // record that Release marked to go once final.
    SweepRemovable();
    return length;
}

std::size_t PTransactionTable::WriteChunk(PTransaction& record, std::uint8_t* buffer, std::size_t room)
{
    const std::size_t limit = ChunkLimit(record.priority, room);
    const bool first = record.state == kTransactionQueued;
    NCCPMessageChunk header;
    if (record.abortRequested) {
        header.type = kChunkAbort;
    } else if (first) {
        header.type = record.request.GetType();
        // A request longer than one chunk announces its total and must carry an id, issued now if
        // it has none. A 150-byte request at limit 100 goes as 100 bytes with total 150, then as a
        // 50-byte continuation.
        if (record.request.GetLength() > limit) {
            header.totalLength = static_cast<int>(record.request.GetLength());
            if (!record.id)
                record.id = IssueId();
            record.sendId = true;   // the continuations are found by it
        }
        if (record.wantsReply)
            header.flags |= NCCPMessageChunk::kFlagWantsReply;
    } else {
        header.type = NCCPMessageChunk::kTypeContinuation;
    }
    if (record.sendId || record.IsControllerIssued()) {
        // The mask drops the controller bit from a controller-issued id; the flag set below
        // carries that bit instead.
        header.id = record.id & NCCPMessageChunk::kMaxTransactionId;
        if (record.IsControllerIssued())
            header.flags |= NCCPMessageChunk::kFlagControllerId;
    }
    std::size_t length = header.Encode(buffer);
    // An abort chunk is the header alone, and the record ends Cancelled.
    if (record.abortRequested) {
        record.abortRequested = false;
        SetState(record, kTransactionCancelled);
        return length;
    }
    // ReadRaw advances the request cursor by what it copied, up to limit; the next chunk resumes
    // from there, and IsCompletelySent sees the request drained.
    length += record.request.ReadRaw(buffer + length, limit);
    SetState(record, kTransactionSending);
    return length;
}

PTransaction* PTransactionTable::RecordForFirstChunk(const NCCPMessageChunk& header, int id, bool& isNew)
{
    isNew = false;
    if (header.type == kChunkAbort || header.type == kChunkRefuse) {
        // Only a transaction we hold can be aborted or refused; under a controller id, the message
        // still arriving rather than a finished one that waits for the main window.
        PTransaction* receiving = FindReceiving(id);
        return receiving ? receiving : Find(id);
    }
    if (id & PTransaction::kControllerIdBit || (!id && !header.totalLength)) {
        // A controller that starts a message under an id whose previous message is still arriving has
        // given that one up: it could never be completed, and it would take the new one's continuations.
        if (PTransaction* unfinished = id ? FindReceiving(id) : nullptr; unfinished && unfinished->controllerStarted)
            m_records.remove_if([unfinished](const Record& r) { return r.get() == unfinished; });
        // An id of 0 without a total is a whole controller message with no id; it is filed under a
        // freshly issued id so the main window can be told which record to take.
        isNew = true;
        return &Append(id ? id : IssueId());
    }
    return Find(id);   // a reply; a message in pieces without an id could never be completed
}

void PTransactionTable::ReceiveChunk(const NCCPMessageChunk& header, const std::uint8_t* body, std::size_t length)
{
    const bool controllerIssued = (header.flags & NCCPMessageChunk::kFlagControllerId) != 0;
    if (header.id < 0 || header.id > NCCPMessageChunk::kMaxTransactionId || (controllerIssued && !header.id))
        return Drop();
    // Wire id 9 with the controller mark is filed under 9 | kControllerIdBit, apart from our own
    // id 9.
    const int id = header.id | (controllerIssued ? PTransaction::kControllerIdBit : 0);

    PTransaction* record = nullptr;
    if (header.type == NCCPMessageChunk::kTypeContinuation) {
        record = FindReceiving(id);
        if (!record)
            return Drop();
    } else {
        const int total = header.totalLength;
        // A total of 0 means the chunk is the whole message. A negative total, one above
        // kMaxMessageLength, or a nonzero one smaller than this chunk is dropped before anything
        // is allocated.
        if (total < 0 || total > kMaxMessageLength || (total && static_cast<std::size_t>(total) < length))
            return Drop();
        bool isNew = false;
        record = RecordForFirstChunk(header, id, isNew);
        if (!record)
            return Drop();
        if (isNew) {
            // A message the controller started: reported to the main window, kept until it is taken.
            record->ownerWindow = m_mainWindow;
            record->sendId = false;
            record->controllerStarted = true;
        }
        record->received.SetType(header.type);
        record->received.Allocate(total ? static_cast<std::size_t>(total) : length);
        record->hasReceived = true;
        record->peerWantsReply = (header.flags & NCCPMessageChunk::kFlagWantsReply) != 0;
        SetState(*record, kTransactionReceiving);
    }
    // Append reports completion once the allocated length is filled: a first chunk of 100 bytes
    // for a total of 150 leaves the record Receiving until a 50-byte continuation completes it.
    // Abort and refusal chunks end the record without appending their body.
    if (header.type == kChunkAbort)
        SetState(*record, kTransactionAborted);
    else if (header.type == kChunkRefuse)
        SetState(*record, kTransactionRefused);
    else if (record->received.Append(body, length))
        SetState(*record, kTransactionDone);
    SweepRemovable();
}

void PTransactionTable::OnPayloadSent()
{
    for (auto& record : m_records) {
        if (!record->inPayload)
            continue;
        record->inPayload = false;
        // A record with request bytes left stays Sending and becomes eligible for the next
        // payload; a drained one waits for its reply or is done.
        if (record->state == kTransactionSending && record->request.Remaining() == 0)
            SetState(*record, record->wantsReply ? kTransactionAwaitingReply : kTransactionDone);
    }
    SweepRemovable();
}

void PTransactionTable::OnLinkLost()
{
    for (auto& record : m_records) {
        record->inPayload = false;
        // Every record not Done turns LinkLost, whether queued, receiving or already failed; the
        // sweep then takes the ones marked removeWhenFinal.
        if (record->state != kTransactionDone)
            SetState(*record, kTransactionLinkLost);
    }
    SweepRemovable();
}

bool PTransactionTable::Release(int id, bool waitForAbort)
{
    PTransaction* record = Find(id);
    if (!record)
        return false;
    // A record still Queued with nothing received has put nothing on the line, so it is cancelled
    // and erased without an abort chunk.
    if (record->state == kTransactionQueued && !record->hasReceived) {
        SetState(*record, kTransactionCancelled);
    } else if (!record->IsFinal()) {
        record->abortRequested = true;
        if (waitForAbort)
            return true;
        record->removeWhenFinal = true;
        return false;
    }
    Erase(id);
    return false;
}

int PTransactionTable::FindByType(int type, int afterId) const
{
    auto it = m_records.begin();
    // Resumes after the record with afterId, so a caller can walk every match with FindByType(t,
    // 0) and then FindByType(t, previous id) until 0. An afterId no longer held ends the walk with
    // 0.
    if (afterId) {
        it = std::find_if(m_records.begin(), m_records.end(), [afterId](const Record& r) { return r->id == afterId; });
        if (it == m_records.end())
            return 0;
        ++it;
    }
    for (; it != m_records.end(); ++it)
        if ((*it)->hasReceived && (*it)->received.GetType() == type)
            return (*it)->id;
    return 0;
}

void PTransactionTable::SetState(PTransaction& record, int state)
{
    record.state = state;
    if (PTransaction::IsFinal(state))
        record.abortRequested = false;
    // Done is reported to any owner window, but failures are reported only for a request that
    // wanted a reply; TimedOut and Unknown are not posted here.
    const bool notify = state == kTransactionDone ||
                        (record.wantsReply && (state == kTransactionLinkLost || state == kTransactionCancelled ||
                                               state == kTransactionAborted || state == kTransactionRefused));
    if (notify && record.ownerWindow != platform::kNoPostTarget)
        m_poster.Post(record.ownerWindow, WM_CCP_TRANSACTION, static_cast<std::uintptr_t>(record.id), m_controllerTag);
    if (record.waiter && PTransaction::StateWakes(state, record.waitMode))
        record.waiter->Set(record.waiterSlot);
    // A message the controller started that ends without being complete is told to nobody, and nobody
    // else knows its id: it goes with the next sweep instead of staying in the table for good.
    if (record.controllerStarted && PTransaction::IsFailure(state))
        record.removeWhenFinal = true;
}

void PTransactionTable::SweepRemovable()
{
    m_records.remove_if([](const Record& r) { return r->IsRemovable(); });
}

void PTransactionTable::Drop()
{
    ++m_droppedChunks;
}

}  // namespace ZEL
