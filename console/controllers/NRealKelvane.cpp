/*
 * Talks to one controller through a station: the status-item requests (m_requests, under
 * m_statusLock), the message transactions (m_transactions, under m_transactionLock) and the job in
 * transit (m_job, under m_jobLock) each have their own lock. The comms thread calls the station
 * callbacks, each one wrapped in Guarded. Those callbacks fill outgoing frames with transaction
 * chunks first and status requests after them, and they sort incoming chunks into status replies
 * and transaction chunks. The user-interface thread queues messages and waits for them to reach a
 * final state. OnTransactionDone passes finished incoming messages on to the job, the passthrough
 * sink, the panels or the configuration. Closing asks the user through CanClose, then OnClose
 * stops or aborts a job that is still being sent.
 */
#include "NRealKelvane.h"

#include "NCCPMessageChunk.h"
#include "NCCPMessagePayload.h"
#include "NTransactionException.h"
#include "NoJobInTransit.h"
#include "PStatusRequestElement.h"

#include <fmt/format.h>

namespace ZEL {

namespace {

constexpr int kStatusQueryItem41 = 41;
constexpr int kExecutionStop = 1;
constexpr int kExecutionAbort = 10;
constexpr int kConfigurationChanged = 2;
constexpr int kQuickTimeoutMs = 1000;
constexpr int kResponseFlags = 2;   // priority 2, removed once sent
// Transaction chunks are added only while more than 100 bytes are left in the frame, and status
// requests only while more than 20 are left.
constexpr std::size_t kTransactionRoomFloor = 100;
constexpr std::size_t kStatusRoomFloor = 20;

// An execution message that holds a single int, its sub-command.
NCCPMessage Execution(int subCommand)
{
    NCCPMessage message(kMessageExecution);
    message.PutInt(subCommand);
    return message;
}

NCCPMessage StatusQuery(int itemType, int index)
{
    NCCPMessage message(kMessageStatusQuery);
    message.PutInt(itemType);
    message.PutInt(index);
    return message;
}

// Abort from whichever control or action: the controller ends the job it runs or takes in.
bool IsExecutionAbort(const NCCPMessage& message)
{
    if (message.GetType() != kMessageExecution)
        return false;
    // The test reads a copy from position 0, so the caller's message keeps its read position.
    NCCPMessage fields(message);
    fields.SetPosition(0);
    return fields.GetInt() == kExecutionAbort;
}

}  // namespace

NRealKelvane::NRealKelvane(std::string name, const NControllerServices& services)
    : NController(std::move(name), services.poster, services.clock), m_services(services),
      m_transactions(services.poster, GetId()), m_job(std::make_shared<NoJobInTransit>())
{
}

NRealKelvane::~NRealKelvane()
{
    GetJob()->EndAsAborted();
}

void NRealKelvane::SetMainWindow(platform::PostTargetId window)
{
    m_mainWindow = window;
    // The main window is stored unlocked for the connection notices; the transaction table's copy
    // is set under its lock.
    std::lock_guard lock(m_transactionLock);
    m_transactions.SetMainWindow(window);
}

void NRealKelvane::SetJob(std::shared_ptr<IJobInTransit> job)
{
    std::lock_guard lock(m_jobLock);
    m_job = job ? std::move(job) : std::make_shared<NoJobInTransit>();
}

std::string NRealKelvane::ShownJobName(const std::string& controllerText) const
{
    return GetJob()->ShownJobName(controllerText);
}

std::shared_ptr<IJobInTransit> NRealKelvane::GetJob() const
{
    std::lock_guard lock(m_jobLock);
    // A copy of the shared pointer: the caller keeps the job alive even if SetJob replaces it
    // while the call runs.
    return m_job;
}

// ---- status items ----

void NRealKelvane::RequestItem(int itemType, int index, bool notify)
{
    // Asking again cancels a release that is pending. A request that is idle and not in a payload
    // is due. A request that is not due goes out again only when notify is switched on for one
    // that did not notify, as when a request already sent with notify false is asked for with
    // notify true.
    std::lock_guard lock(m_statusLock);
    PStatusRequestElement& request = m_requests.FindOrCreate(itemType, index);
    request.release = false;
    const bool due = request.state == PStatusRequestElement::kIdle && !request.inPayload;
    if (!due && !(notify && !request.notify))
        return;
    if (request.IsLocal()) {
        // A local item is computed here and is never marked to be sent.
        ComputeLocalItem(request);
        return;
    }
    request.state = PStatusRequestElement::kToSend;
    request.notify = notify;
}

void NRealKelvane::ComputeLocalItem(PStatusRequestElement& request)
{
    bool valid = false;
    double value = 0.0;
    const int index = request.index;
    // Item 17 is a link statistic that the directory reads from the station.
    if (request.itemType == 17) {
        valid = true;
        value = m_services.link.GetLinkStatistic(*this, index);
    } else if (request.itemType == 28) {
        const JobTransitProgress job = GetJob()->GetProgress();
        valid = true;
        // Item 28 gives 1 for index 22 at any time, and for index 25 while transmitting. Index 23
        // gives 1 only while transmitting in mode 0, and index 24 only in mode 1; for example,
        // index 24 with downloadMode 1 gives 1 == 24 - 23. Every other index gives 0.
        value = index == 22 || (job.transmitting && (index == 25 || job.downloadMode == index - 23));
    } else if (index >= 0 && index <= 8) {   // item 40: sent, total, percent; for mode 0, mode 1, any mode
        const JobTransitProgress job = GetJob()->GetProgress();
        // For any other local item the indices run 0–8, where index % 3 picks mode 0, mode 1 or
        // any mode, and index / 3 picks sent, total or percent. Index 7 is the percent for mode 1:
        // with 250 of 1000 sent it gives 25.0, and with a total of 0 it gives 0. Indices outside
        // 0–8 are invalid.
        const int mode = index % 3;
        valid = job.inTransit && (mode == 2 || mode == job.downloadMode);
        if (valid) {
            if (index < 3)
                value = static_cast<double>(job.sent);
            else if (index < 6)
                value = static_cast<double>(job.total);
            else
                value = job.total ? static_cast<double>(job.sent) * 100.0 / static_cast<double>(job.total) : 0.0;
        }
    }
    // The request is marked fresh for ReadItem only when StoreLocal returns true.
    if (request.StoreLocal(valid, value))
        request.fresh = true;
}

bool NRealKelvane::ReadItem(int itemType, int index, bool& valid, void* value, std::size_t size)
{
    std::lock_guard lock(m_statusLock);
    PStatusRequestElement* request = m_requests.Find(itemType, index);
    if (!request || !request->fresh)
        return false;
    // valid is false when the stored value is invalid or CopyValue refuses the buffer. Clearing
    // fresh and inPayload lets a later RequestItem find the request due again once it is idle.
    valid = request->valid && request->CopyValue(value, size);
    request->fresh = false;
    request->inPayload = false;
    return true;
}

void NRealKelvane::ReleaseItem(int itemType, int index)
{
    std::lock_guard lock(m_statusLock);
    PStatusRequestElement* request = m_requests.Find(itemType, index);
    // A release that is already pending is not queued twice.
    if (!request || request->release)
        return;
    if (request->IsLocal()) {   // never sent, so nothing to tell the controller
        m_requests.Erase(*request);
        return;
    }
    // The release is sent to the controller like a request, with notify set, and is marked so that
    // the next FillChunk carries it.
    request->state = PStatusRequestElement::kToSend;
    request->notify = true;
    request->release = true;
}

// ---- closing ----

bool NRealKelvane::CanClose()
{
    // The user is asked only while a job is being sent and a prompt exists. Answering Yes to
    // "Finish transmission ?" means the transmission goes on, so the close is refused; any other
    // answer allows the close.
    const JobTransitProgress job = GetJob()->GetProgress();
    if (!job.transmitting || !m_services.prompt)
        return true;
    const std::string text =
        fmt::format("PanelDeck is currently transmitting data from job \"{}\".\n\nFinish transmission ?", job.title);
    const int answer =
        m_services.prompt->MessageBox(text, "PanelDeck", platform::MB_YESNO | platform::MB_ICONEXCLAMATION);
    return answer != platform::IDYES;
}

void NRealKelvane::OnClose()
{
    const std::shared_ptr<IJobInTransit> job = GetJob();
    const JobTransitProgress progress = job->GetProgress();
    if (progress.transmitting) {
        // A job in mode 0, which runs while it is sent, is first told to stop. The loop then polls
        // item 41 with 1-second queries until it reports not busy, a query fails (Ask returns
        // false), or kStopWaitLimit passes. A pre-loaded job (mode 1) gets only the abort.
        if (progress.downloadMode != 1) {
            try {
                SendAndWait(Execution(kExecutionStop), 0, kQuickTimeoutMs);
            } catch (const NTransactionException&) {
                // A controller that does not take the stop still gets the abort below.
            }
            const auto deadline = m_services.clock.Now() + kStopWaitLimit;
            while (QueryStatusFlag(kStatusQueryItem41, 0, 0, kQuickTimeoutMs) && m_services.clock.Now() < deadline) {
            }
        }
        // The abort goes out whatever the stop did. Because it passes through Queue, the job also
        // receives OnExecutionAborted.
        Post(Execution(kExecutionAbort), 0);
    }
    // The job in transit is ended in every case, even when nothing was being sent.
    job->EndAsAborted();
}

// ---- transactions ----

int NRealKelvane::Queue(int id, const NCCPMessage& message, platform::PostTargetId owner, int flags)
{
    // While the link is down, a message that wants a reply or must be kept throws "timed out" at
    // once instead of waiting for nothing. Any other message is dropped and gives 0.
    if (!m_services.link.IsConnected(*this)) {
        if (flags & (kFlagWantsReply | kFlagKeep))
            throw NTransactionException(kTransactionTimedOut, "");
        return 0;
    }
    int queued = 0;
    {
        std::lock_guard lock(m_transactionLock);
        queued = m_transactions.Queue(id, message, owner, flags);
    }
    // The job hears of an abort only after it has been queued, and outside the transaction lock.
    if (IsExecutionAbort(message))
        GetJob()->OnExecutionAborted();
    return queued;
}

int NRealKelvane::Post(const NCCPMessage& message, int flags)
{
    return Queue(0, message, platform::kNoPostTarget, flags);
}

int NRealKelvane::PostNotify(const NCCPMessage& message, platform::PostTargetId owner, int flags)
{
    return Queue(0, message, owner, flags);
}

void NRealKelvane::Respond(int id, const NCCPMessage& message, int flags)
{
    // A response never asks for a reply, whatever flags it is given.
    Queue(id, message, platform::kNoPostTarget, flags & ~kFlagWantsReply);
}

void NRealKelvane::WaitFinal(int id, int timeoutMs)
{
    try {
        // When the wait throws, the record is released before the exception goes on, so it does
        // not stay in the table.
        WaitTransactions({id}, true, timeoutMs, kWaitFinal);
    } catch (const NTransactionException&) {
        ReleaseTransaction(id, false);
        throw;
    }
}

int NRealKelvane::TakeFinalState(int id, NCCPMessage* received)
{
    int state = kTransactionUnknown;
    {
        std::lock_guard lock(m_transactionLock);
        // An unknown id leaves the state kTransactionUnknown, which then goes through
        // ThrowOnFailure like any other state. The received message is copied with its read
        // position reset to 0.
        if (PTransaction* record = m_transactions.Find(id)) {
            state = record->state;
            if (received) {
                *received = record->received;
                received->SetPosition(0);
            }
        }
    }
    ReleaseTransaction(id, false);
    return ThrowOnFailure(state);
}

void NRealKelvane::SendAndWait(const NCCPMessage& message, int flags, int timeoutMs)
{
    // kFlagKeep makes the record stay after it reaches a final state, so TakeFinalState can read
    // that state before it releases the record.
    const int id = Post(message, (flags & ~kFlagWantsReply) | kFlagKeep);
    WaitFinal(id, timeoutMs);
    TakeFinalState(id, nullptr);
}

NCCPMessage NRealKelvane::Request(const NCCPMessage& message, int flags, int timeoutMs)
{
    const int id = Post(message, flags | kFlagWantsReply | kFlagKeep);
    WaitFinal(id, timeoutMs);
    NCCPMessage reply;
    TakeFinalState(id, &reply);
    return reply;
}

bool NRealKelvane::Ask(const NCCPMessage& message, int flags, int timeoutMs)
{
    try {
        // For a status query the first two ints of the reply must both be nonzero, so the reply
        // (1, 0) gives false. For any other message only the first int counts. Any transaction
        // failure, a timeout included, gives false.
        NCCPMessage reply = Request(message, flags, timeoutMs);
        const int first = reply.GetInt();
        if (message.GetType() == kMessageStatusQuery)
            return first != 0 && reply.GetInt() != 0;
        return first != 0;
    } catch (const NTransactionException&) {
        return false;
    }
}

bool NRealKelvane::QueryStatusFlag(int itemType, int index, int flags, int timeoutMs)
{
    return Ask(StatusQuery(itemType, index), flags, timeoutMs);
}

NCCPMessage NRealKelvane::TakeMessage(int id, int flags, bool& peerWantsReply)
{
    std::lock_guard lock(m_transactionLock);
    // Throws "timed out" when the record has not reached a final state. Without kFlagKeep the
    // record is erased after its message has been copied. A failure state still throws after
    // peerWantsReply has been set.
    PTransaction* record = m_transactions.Find(id);
    const int state = record ? record->state : kTransactionUnknown;
    if (!PTransaction::IsFinal(state))
        throw NTransactionException(kTransactionTimedOut, "Timed out");
    NCCPMessage message;
    if (record) {
        message = record->received;
        message.SetPosition(0);
        peerWantsReply = record->peerWantsReply;
        if (!(flags & kFlagKeep))
            m_transactions.Erase(id);
    }
    ThrowOnFailure(state);
    return message;
}

NCCPMessage NRealKelvane::TakeRequest(int id)
{
    std::lock_guard lock(m_transactionLock);
    PTransaction* record = m_transactions.Find(id);
    // An unknown id gives an empty message.
    NCCPMessage request = record ? record->request : NCCPMessage();
    request.SetPosition(0);
    return request;
}

int NRealKelvane::FindByType(int messageType, int afterId)
{
    std::lock_guard lock(m_transactionLock);
    return m_transactions.FindByType(messageType, afterId);
}

int NRealKelvane::GetTransactionState(int id, std::size_t& position, std::size_t& length, bool ofReceived)
{
    std::lock_guard lock(m_transactionLock);
    PTransaction* record = m_transactions.Find(id);
    if (!record)
        return kTransactionUnknown;
    // For the received message, position is its length so far and length is its capacity. For the
    // request, position is its read position and length is its full length.
    const NCCPMessage& message = ofReceived ? record->received : record->request;
    position = ofReceived ? message.GetLength() : message.GetPosition();
    length = ofReceived ? message.GetCapacity() : message.GetLength();
    return record->state;
}

int NRealKelvane::WaitTransactions(const std::vector<int>& ids, bool all, int timeoutMs, int waitMode)
{
    if (ids.empty())
        return 0;
    // One waiter is shared by all the ids, one slot each, and is attached under the lock.
    auto waiter = std::make_shared<PTransactionWaiter>(ids.size());
    {
        std::lock_guard lock(m_transactionLock);
        for (std::size_t slot = 0; slot < ids.size(); ++slot) {
            if (PTransaction* record = m_transactions.Find(ids[slot]))
                record->SetWaiter(waiter, slot, waitMode);
            else
                waiter->Set(slot);   // an unknown id is as final as it gets
        }
    }
    // A negative timeout means the longest wait there is.
    const int limit = timeoutMs < 0 ? kLongestWaitMs : timeoutMs;
    const int slot = waiter->Wait(all, std::chrono::milliseconds(limit));
    {
        std::lock_guard lock(m_transactionLock);
        // Only records that still carry this waiter are detached, so a waiter that another call
        // set since is left in place.
        for (int id : ids)
            if (PTransaction* record = m_transactions.Find(id); record && record->waiter == waiter)
                record->waiter.reset();
    }
    if (slot < 0)
        throw NTransactionException(kTransactionTimedOut, "Timed out");
    // Returns the id at the slot that Wait reports; Wait reports a negative slot on timeout, which
    // throws above.
    return ids[static_cast<std::size_t>(slot)];
}

void NRealKelvane::ReleaseTransaction(int id, bool waitForAbort)
{
    {
        std::lock_guard lock(m_transactionLock);
        // When Release does not leave the record waiting, there is nothing more to do. Otherwise
        // the code waits without a time limit for a final state and then erases the record.
        if (!m_transactions.Release(id, waitForAbort))
            return;
    }
    try {
        WaitTransactions({id}, true, kNoTimeLimit, kWaitFinal);
    } catch (const NTransactionException&) {
        // The abort never went out (the link hangs without being declared lost): drop the record anyway.
    }
    std::lock_guard lock(m_transactionLock);
    m_transactions.Erase(id);
}

int NRealKelvane::ThrowOnFailure(int state)
{
    if (PTransaction::IsFailure(state))
        throw NTransactionException(state, "");
    return state;
}

// ---- messages from the controller ----

void NRealKelvane::OnTransactionDone(int id)
{
    bool peerWantsReply = false;
    NCCPMessage message;
    NCCPMessage request;
    try {
        // The record is kept while its message and, for a reply, its request are read. The request
        // tells DispatchReply what the reply answers.
        message = TakeMessage(id, kFlagKeep, peerWantsReply);
        if (message.GetType() == kMessageReply)
            request = TakeRequest(id);
    } catch (const NTransactionException&) {
        ReleaseTransaction(id, false);   // a failed record would otherwise stay in the table for good
        throw;
    }
    // The record is released before the message is dispatched. A message that nobody handles gets
    // a refusal chunk when the controller wanted a reply.
    ReleaseTransaction(id, false);
    if (!Dispatch(id, message, request) && peerWantsReply)
        Respond(id, NCCPMessage(kChunkRefuse), kResponseFlags);
}

bool NRealKelvane::Dispatch(int id, NCCPMessage& message, NCCPMessage& request)
{
    switch (message.GetType()) {
    case kMessageJobTransfer:
        return GetJob()->OnJobTransferMessage(*this, id, message);
    case kMessagePassthrough:
        return m_services.passthrough.AppendPassthroughData(*this, message);
    case kMessageDialogCommand:
        return m_services.panels.OnDialogCommand(*this, message);
    case kMessageConfiguration:
        // The first int is read from a copy, so the handlers keep the message's position.
        if (NCCPMessage(message).GetInt() == kConfigurationChanged) {
            GetConfig().QueryThrough(*this);
            m_services.panels.RefreshAllPanels();
        }
        return false;   // answered with a refusal when a reply was wanted, as any unhandled message
    case kMessageReply:
        DispatchReply(id, message, request);
        return false;
    default:
        return false;
    }
}

void NRealKelvane::DispatchReply(int id, NCCPMessage& reply, NCCPMessage& request)
{
    if (request.GetType() == kMessageJobTransfer) {
        GetJob()->OnTransferQueryAnswer(id, reply);
        return;
    }
    if (request.GetType() != kMessageStatusQuery)
        return;
    // The request is read from position 0, which TakeRequest set: first the item type, then the
    // index.
    const int item = request.GetInt();
    if (item == kStatusQueryJobName)
        GetJob()->OnJobNameAnswer(id, reply);
    else if (item == kStatusQueryItem41 && request.GetInt() == 0)
        ContinueStopWait(id, reply);
}

void NRealKelvane::ContinueStopWait(int id, NCCPMessage& reply)
{
    // The controller counts as busy when both ints of the reply are nonzero.
    const bool busy = reply.GetInt() != 0 && reply.GetInt() != 0;
    const auto now = m_services.clock.Now();
    // A reply that does not answer this chain's last query starts a new chain, and its start time
    // is now.
    if (id != m_stopQueryId)
        m_stopQueryStart = now;   // a chain started by someone else
    m_stopQueryId = 0;
    // While the controller is busy and less than kStopWaitLimit has passed, the next query is
    // posted with its reply reported to the main window. Otherwise the abort goes out; for
    // example, a reply of (1, 1) that comes after the limit leads to the abort.
    if (busy && now - m_stopQueryStart < kStopWaitLimit)
        m_stopQueryId = PostNotify(StatusQuery(kStatusQueryItem41, 0), m_mainWindow, kFlagWantsReply);
    else
        Post(Execution(kExecutionAbort), 0);
}

// ---- link callbacks ----

void NRealKelvane::PostConnectionNotice(int wParam)
{
    // The notice carries the controller's id rather than a pointer. wParam 0 and 1 match the
    // directory's kConnected and kConnectionLost.
    m_services.poster.Post(m_mainWindow, WM_CCP_CONNECTION, static_cast<std::uintptr_t>(wParam), GetId());
}

void NRealKelvane::OnConnected()
{
    PostConnectionNotice(0);
}

void NRealKelvane::OnDisconnected(bool lost)
{
    {
        std::lock_guard lock(m_transactionLock);
        // The transaction table is told of the loss and the status requests are re-armed, each
        // under its own lock.
        m_transactions.OnLinkLost();
    }
    {
        std::lock_guard lock(m_statusLock);
        m_requests.Rearm();
    }
    // A master shutting the address down ends the job; a broken link ends only what it cut off.
    if (!lost) {
        GetJob()->EndAsAborted();
        return;
    }
    GetJob()->OnLinkLost();
    PostConnectionNotice(1);
}

void NRealKelvane::OnLinkBack()
{
    GetJob()->OnLinkBack();
}

int NRealKelvane::FillTransmitFrame(std::uint8_t* buffer, int max)
{
    // A max of 0 or less gives an empty frame.
    if (max <= 0)
        return 0;
    NCCPMessagePayload payload(buffer, static_cast<std::size_t>(max));
    bool ended = false;
    {
        std::lock_guard lock(m_transactionLock);
        while (!ended && payload.Room() > kTransactionRoomFloor) {
            const std::size_t length = m_transactions.FillChunk(payload.ChunkArea(), payload.Room(), ended);
            if (!length)
                break;
            payload.Commit(length);
        }
    }
    // When a transaction chunk ends the frame, no status requests are added to it.
    if (!ended && payload.Room() > kStatusRoomFloor) {
        std::lock_guard lock(m_statusLock);
        while (payload.Room() > 1) {
            const std::size_t length = m_requests.FillChunk(payload.ChunkArea(), payload.Room());
            if (!length)
                break;
            payload.Commit(length);
        }
    }
    return static_cast<int>(payload.Length());
}

void NRealKelvane::OnFrameReceived(const std::uint8_t* data, int length)
{
    // A null or empty frame is ignored.
    if (!data || length <= 0)
        return;
    std::size_t pos = 0;
    const std::uint8_t* chunk = nullptr;
    std::size_t chunkLength = 0;
    bool malformed = false;
    while (NCCPMessagePayload::NextEntry(data, static_cast<std::size_t>(length), pos, chunk, chunkLength, malformed))
        ReceiveChunk(chunk, chunkLength);
    // A malformed frame adds 1 to the count, however many of its entries were lost.
    if (malformed)
        ++m_droppedChunks;
}

void NRealKelvane::ReceiveChunk(const std::uint8_t* chunk, std::size_t length)
{
    std::size_t pos = 0;
    NCCPMessageChunk header;
    // Status requests travel only from the console to the controller, so one that arrives from the
    // controller is dropped.
    if (!NCCPMessageChunk::Decode(chunk, length, pos, header) || header.type == NCCPMessageChunk::kTypeStatusRequest) {
        ++m_droppedChunks;
        return;
    }
    if (header.type == NCCPMessageChunk::kTypeStatusReply) {
        std::lock_guard lock(m_statusLock);
        m_requests.ReceiveReply(chunk + pos, length - pos);
        return;
    }
    std::lock_guard lock(m_transactionLock);
    m_transactions.ReceiveChunk(header, chunk + pos, length - pos);
}

void NRealKelvane::OnTransmitDone()
{
    {
        std::lock_guard lock(m_transactionLock);
        // The transactions hear first and the status requests after them, each under its own lock.
        m_transactions.OnPayloadSent();
    }
    std::lock_guard lock(m_statusLock);
    m_requests.OnAcknowledged();
}

unsigned NRealKelvane::GetDroppedChunkCount() const
{
    std::lock_guard lock(m_transactionLock);
    // The directory's own count plus the transaction table's count.
    return m_droppedChunks + m_transactions.DroppedChunks();
}

std::size_t NRealKelvane::GetTransactionCount() const
{
    std::lock_guard lock(m_transactionLock);
    return m_transactions.Count();
}

// ---- the station's callbacks: nothing thrown here may reach the comms thread ----

template <typename Callback>
void NRealKelvane::Guarded(Callback&& callback)
{
    // Catches everything, so an exception from a callback never reaches the comms thread.
    try {
        callback();
    } catch (...) {
        // Only an allocation can fail here: what was being sent or received is lost (and counted with
        // the dropped chunks); the transactions' time-outs and the link's own recovery take over.
        ++m_droppedChunks;
    }
}

void NRealKelvane::OnConnected(int)
{
    // Each station callback drops its station argument and runs its work through Guarded.
    Guarded([&] { OnConnected(); });
}

void NRealKelvane::OnDisconnected(int, bool lost)
{
    Guarded([&] { OnDisconnected(lost); });
}

void NRealKelvane::OnNotAnswering(int)
{
    Guarded([&] { PostConnectionNotice(kConnectionNotAnswering); });
}

int NRealKelvane::GetTransmitData(int, std::uint8_t* buffer, int max)
{
    // When filling the frame fails, the station receives 0 bytes.
    int length = 0;
    Guarded([&] { length = FillTransmitFrame(buffer, max); });
    return length;
}

void NRealKelvane::OnDataReceived(int, const std::uint8_t* data, int length)
{
    Guarded([&] { OnFrameReceived(data, length); });
}

void NRealKelvane::OnTransmitDone(int)
{
    Guarded([&] { OnTransmitDone(); });
}

}  // namespace ZEL

// The configuration query runs the transactions of a real Kelvane; other kinds of controller have none.
void ZEL::PControllerConfig::Query()
{
    // m_owner is the controller that built the configuration. For any controller that is not an
    // NRealKelvane the query does nothing.
    if (auto* controller = dynamic_cast<NRealKelvane*>(m_owner))
        QueryThrough(*controller);
}
