/*
 * Parses the master's payloads into chunks and answers status requests at once from the stored
 * items. Other messages are assembled chunk by chunk, and each finished one is answered through a
 * test's answerer or DefaultAnswer. Every outgoing chunk is collected while the mutex is held and
 * handed to SendChunks before the mutex is released, so what leaves keeps the order in which it
 * was decided; only observers run outside the lock. An item change answers an armed notify request
 * once, and SendMessage numbers the controller's own messages from 1 upward.
 */
#include "SimMessageController.h"

#include "NCCPMessage.h"
#include "NCCPMessageChunk.h"
#include "NCCPMessageField.h"
#include "NCCPMessagePayload.h"
#include "StatusItemTypeTable.h"

#include <algorithm>

namespace sim {

using ZEL::NCCPMessageChunk;
using ZEL::NCCPMessageField;

namespace {

// Added to an id when the chunk carries the controller-id flag, so that a master message and one
// of ours with the same id are assembled apart: our id 7 is kept under 0x8007.
constexpr int kControllerIdMark = 0x8000;
constexpr int kMaxId = NCCPMessageChunk::kMaxTransactionId;

// Codes one integer in the field coding and appends only the bytes that EncodeInt reports it used.
void AppendInt(SimMessage::Bytes& out, std::int32_t value)
{
    std::uint8_t coded[NCCPMessageField::kMaxIntSize];
    out.insert(out.end(), coded, coded + NCCPMessageField::EncodeInt(value, coded));
}

SimMessage::Bytes Header(int type, int flags, int id, int total)
{
    NCCPMessageChunk header{type, flags, id, total};
    std::uint8_t bytes[NCCPMessageChunk::kMaxHeaderSize];
    return SimMessage::Bytes(bytes, bytes + header.Encode(bytes));
}

}  // namespace

SimMessageController::SimMessageController(Sender send) : m_send(std::move(send)) {}

void SimMessageController::OnPayload(const std::uint8_t* data, std::size_t length)
{
    // Outgoing chunks, finished messages and a copy of the observers are gathered under the lock,
    // so that observers can be called after it is released.
    std::vector<Bytes> chunks;
    std::vector<SimMessage> completed;
    std::vector<Observer> observers;
    {
        std::lock_guard lock(m_mutex);
        std::size_t pos = 0;
        const std::uint8_t* chunk = nullptr;
        std::size_t chunkLength = 0;
        bool malformed = false;
        while (ZEL::NCCPMessagePayload::NextEntry(data, length, pos, chunk, chunkLength, malformed))
            ReceiveChunk(chunk, chunkLength, chunks);
        // The swap also empties m_completed for the next payload.
        completed.swap(m_completed);
        observers = m_observers;
        SendChunks(std::move(chunks));
    }
    // Outside the lock: observers send messages and change items of their own.
    for (const SimMessage& message : completed)
        for (const Observer& observer : observers)
            observer(message);
}

void SimMessageController::AddObserver(Observer observer)
{
    std::lock_guard lock(m_mutex);
    m_observers.push_back(std::move(observer));
}

void SimMessageController::ReceiveChunk(const std::uint8_t* chunk, std::size_t length, std::vector<Bytes>& chunksOut)
{
    std::size_t pos = 0;
    NCCPMessageChunk header;
    if (!NCCPMessageChunk::Decode(chunk, length, pos, header))
        return;
    // A status query travels as a transaction of type 2: it shares its chunk type with the status
    // request, which never carries header extras.
    const bool extras = header.flags || header.id || header.totalLength;
    // Only a bare status request is answered as one. A status reply chunk from the master is
    // dropped, and every other type goes to message assembly.
    if (header.type == NCCPMessageChunk::kTypeStatusRequest && !extras)
        ReceiveStatusRequest(chunk + pos, length - pos, chunksOut);
    else if (header.type != NCCPMessageChunk::kTypeStatusReply)
        ReceiveMessageChunk(header.type, header.flags, header.id, header.totalLength, chunk + pos, length - pos,
                            chunksOut);
}

void SimMessageController::ReceiveStatusRequest(const std::uint8_t* body, std::size_t length,
                                                std::vector<Bytes>& chunksOut)
{
    std::size_t pos = 0;
    const std::int32_t code = NCCPMessageField::DecodeInt(body, length, pos);
    // The bits from 2 up hold the item type and bit 0 holds the notify flag; an index follows only
    // for item types that have one, and 0 is used otherwise.
    const int itemType = code >> 2;
    const int index = ZEL::StatusItemHasIndex(itemType) ? NCCPMessageField::DecodeInt(body, length, pos) : 0;
    const bool notify = (code & 1) != 0;
    auto& seen = m_requests[{itemType, index}];
    ++seen.first;
    seen.second = notify;
    // Arming is one-shot: ChangeItem disarms the item on its first change, so each notify request
    // yields one notice.
    if (notify)
        m_armed.insert({itemType, index});
    chunksOut.push_back(StatusReply(itemType, index));
}

SimMessage::Bytes SimMessageController::StatusReply(int itemType, int index) const
{
    const auto it = m_items.find({itemType, index});
    // An item that was never set is answered as invalid, with number 0 and empty text.
    const Item item = it == m_items.end() ? Item{} : it->second;
    Bytes chunk = Header(NCCPMessageChunk::kTypeStatusReply, 0, 0, 0);
    // Example: a valid item of type 5 gives (5 << 2) | 1 = 21.
    AppendInt(chunk, static_cast<std::int32_t>((static_cast<std::uint32_t>(itemType) << 2) | (item.valid ? 1u : 0u)));
    if (ZEL::StatusItemHasIndex(itemType))
        AppendInt(chunk, index);
    switch (ZEL::GetStatusWireType(itemType, index)) {
    case ZEL::kValueString:
        AppendInt(chunk, static_cast<std::int32_t>(item.text.size()));
        chunk.insert(chunk.end(), item.text.begin(), item.text.end());
        break;
    case ZEL::kValueDouble:
    case ZEL::kValueFloat:
        chunk.insert(chunk.end(), {0x00, 0x00});   // 0.0: these items are computed by the console itself
        break;
    default:
        AppendInt(chunk, static_cast<std::int32_t>(item.number));
        break;
    }
    return chunk;
}

void SimMessageController::ReceiveMessageChunk(int type, int flags, int id, int total, const std::uint8_t* body,
                                               std::size_t length, std::vector<Bytes>& chunksOut)
{
    const bool controllerIssued = (flags & NCCPMessageChunk::kFlagControllerId) != 0;
    const int key = id | (controllerIssued ? kControllerIdMark : 0);
    if (type == NCCPMessageChunk::kTypeContinuation) {
        auto it = m_assemblies.find(key);
        // A continuation for an id with no assembly in progress is dropped.
        if (it == m_assemblies.end())
            return;
        Assembly& assembly = it->second;
        // The take is bounded so the body never exceeds the announced total, while chunkSizes
        // still records the full chunk length.
        const std::size_t take = std::min(length, assembly.total - assembly.message.body.size());
        assembly.message.body.insert(assembly.message.body.end(), body, body + take);
        assembly.message.chunkSizes.push_back(length);
        if (assembly.message.body.size() == assembly.total) {
            SimMessage message = std::move(assembly.message);
            m_assemblies.erase(it);
            Complete(std::move(message), chunksOut);
        }
        return;
    }
    SimMessage message;
    message.type = type;
    message.id = id;
    message.controllerIssued = controllerIssued;
    message.wantsReply = (flags & NCCPMessageChunk::kFlagWantsReply) != 0;
    message.body.assign(body, body + length);
    message.chunkSizes.push_back(length);
    // Aborts and refusals complete at once without an assembly, and they discard any
    // half-assembled message under that key.
    if (type == ZEL::kChunkAbort || type == ZEL::kChunkRefuse) {
        m_assemblies.erase(key);   // the master gave up on it
        Complete(std::move(message), chunksOut);
        return;
    }
    // A first chunk shorter than its announced total starts an assembly; when its id is 0, the
    // chunk is not kept at all.
    if (total > 0 && static_cast<std::size_t>(total) > length) {
        if (id)
            m_assemblies[key] = Assembly{std::move(message), static_cast<std::size_t>(total)};
        return;
    }
    Complete(std::move(message), chunksOut);
}

void SimMessageController::Complete(SimMessage message, std::vector<Bytes>& chunksOut)
{
    // Every message goes to WaitMessage's queue, but the observer queue fills only once an
    // observer exists.
    m_received.push_back(message);
    m_arrived.notify_all();
    if (!m_observers.empty())
        m_completed.push_back(message);
    // Replies to the controller's own messages get no answer, and neither do messages that want no
    // reply.
    if (!message.wantsReply || message.controllerIssued)
        return;
    const auto custom = m_answers.find(message.type);
    // The answerer runs with the mutex held, so it must not call back into this controller, whose
    // mutex is not recursive.
    const SimAnswer answer = custom != m_answers.end() ? custom->second(message) : DefaultAnswer(message);
    switch (answer.kind) {
    case SimAnswerKind::Reply:
        // The reply reuses the request's id with no flags, and it is split into chunks like any
        // long message.
        AppendMessageChunks(ZEL::kMessageReply, 0, message.id, answer.body, chunksOut);
        break;
    case SimAnswerKind::Refuse:
        chunksOut.push_back(ControlChunk(ZEL::kChunkRefuse, 0, message.id));
        break;
    case SimAnswerKind::Abort:
        chunksOut.push_back(ControlChunk(ZEL::kChunkAbort, 0, message.id));
        break;
    case SimAnswerKind::Silent:
        break;
    }
}

SimAnswer SimMessageController::DefaultAnswer(const SimMessage& request) const
{
    SimAnswer answer;
    if (request.type == ZEL::kMessageStatusQuery) {
        ZEL::NCCPMessage query;
        // The body is read as the item type, then the index.
        query.Allocate(request.body.size());
        query.Append(request.body.data(), request.body.size());
        const int itemType = query.GetInt();
        const int index = query.GetInt();
        const auto it = m_items.find({itemType, index});
        const bool valid = it != m_items.end() && it->second.valid;
        if (ZEL::GetStatusWireType(itemType, index) == ZEL::kValueString) {
            // A text item, such as the job name: whether it is valid, then the text.
            AppendInt(answer.body, valid ? 1 : 0);
            const std::string text = valid ? it->second.text : std::string();
            AppendInt(answer.body, static_cast<std::int32_t>(text.size()));
            answer.body.insert(answer.body.end(), text.begin(), text.end());
            return answer;
        }
        // A number item answers with its number and then the valid flag; an unknown or invalid
        // item answers with 0 and 0.
        AppendInt(answer.body, valid ? static_cast<std::int32_t>(it->second.number) : 0);
        AppendInt(answer.body, valid ? 1 : 0);
        return answer;
    }
    // Any other request type gets a body of a single integer 0.
    AppendInt(answer.body, 0);
    return answer;
}

void SimMessageController::SetItem(int itemType, int index, std::int64_t value, bool valid)
{
    Item item;
    item.number = value;
    item.valid = valid;
    item.known = true;
    ChangeItem({itemType, index}, item);
}

void SimMessageController::SetTextItem(int itemType, int index, std::string text, bool valid)
{
    Item item;
    item.text = std::move(text);
    item.valid = valid;
    item.known = true;
    ChangeItem({itemType, index}, item);
}

void SimMessageController::ChangeItem(const Key& key, const Item& item)
{
    std::vector<Bytes> chunks;
    {
        std::lock_guard lock(m_mutex);
        Item& stored = m_items[key];
        // An item's first setting always counts as a change, even when it sets the default values.
        const bool changed = !stored.known || stored.number != item.number || stored.text != item.text ||
                             stored.valid != item.valid;
        stored = item;
        // Only a change to an armed item sends a notice, and that notice disarms the item.
        if (changed && m_armed.erase(key))
            chunks.push_back(StatusReply(key.first, key.second));
        SendChunks(std::move(chunks));
    }
}

void SimMessageController::SetAnswer(int messageType, Answerer answerer)
{
    std::lock_guard lock(m_mutex);
    m_answers[messageType] = std::move(answerer);
}

int SimMessageController::SendMessage(int type, const Bytes& body, bool wantsReply,
                                      const std::function<void(int id)>& beforeSend)
{
    std::vector<Bytes> chunks;
    int id = 0;
    {
        std::lock_guard lock(m_mutex);
        // Ids run from 1 to kMaxId and wrap back to 1, never using 0.
        m_lastId = m_lastId >= kMaxId ? 1 : m_lastId + 1;
        id = m_lastId;
        const int flags = NCCPMessageChunk::kFlagControllerId | (wantsReply ? NCCPMessageChunk::kFlagWantsReply : 0);
        AppendMessageChunks(type, flags, id, body, chunks);
        // This is called with the mutex held and before SendChunks, so it must not call into this
        // controller.
        if (beforeSend)
            beforeSend(id);
        SendChunks(std::move(chunks));
    }
    return id;
}

void SimMessageController::AppendMessageChunks(int type, int flags, int id, const Bytes& body,
                                               std::vector<Bytes>& chunksOut)
{
    // Example: a 250-byte body goes out as chunks of 100, 100 and 50 bytes. The first header
    // carries the type and the total of 250, and the others are continuations that keep only the
    // controller-id flag. A body of 100 bytes or less is one chunk with a total of 0, and an empty
    // body still makes one header-only chunk.
    const bool split = body.size() > kChunkBodyLimit;
    std::size_t sent = 0;
    do {
        const bool first = sent == 0;
        const std::size_t piece = std::min(kChunkBodyLimit, body.size() - sent);
        Bytes chunk = first ? Header(type, flags, id, split ? static_cast<int>(body.size()) : 0)
                            : Header(NCCPMessageChunk::kTypeContinuation,
                                     flags & NCCPMessageChunk::kFlagControllerId, id, 0);
        chunk.insert(chunk.end(), body.begin() + static_cast<std::ptrdiff_t>(sent),
                     body.begin() + static_cast<std::ptrdiff_t>(sent + piece));
        chunksOut.push_back(std::move(chunk));
        sent += piece;
    } while (sent < body.size());
}

SimMessage::Bytes SimMessageController::ControlChunk(int type, int flags, int id)
{
    return Header(type, flags, id, 0);
}

// Each chunk is prefixed with its length as an integer, and the entries are packed into payloads
// of at most kPayloadLimit bytes. An entry that alone exceeds the limit still gets a payload of
// its own, so no entry is ever split.
std::vector<SimMessage::Bytes> SimMessageController::Pack(const std::vector<Bytes>& chunks)
{
    std::vector<Bytes> payloads;
    Bytes payload;
    for (const Bytes& chunk : chunks) {
        Bytes entry;
        AppendInt(entry, static_cast<std::int32_t>(chunk.size()));
        entry.insert(entry.end(), chunk.begin(), chunk.end());
        if (!payload.empty() && payload.size() + entry.size() > kPayloadLimit)
            payloads.push_back(std::exchange(payload, {}));
        payload.insert(payload.end(), entry.begin(), entry.end());
    }
    if (!payload.empty())
        payloads.push_back(std::move(payload));
    return payloads;
}

// Called under the lock, so that what is sent leaves in the order it was read: an answer read before a change
// must not overtake that change's notice, or the console is told the older value last. The sender only queues
// the payloads and never calls back.
void SimMessageController::SendChunks(std::vector<Bytes> chunks)
{
    // Nothing is sent when no sender was given.
    if (chunks.empty() || !m_send)
        return;
    for (Bytes& payload : Pack(chunks))
        m_send(std::move(payload));
}

std::optional<SimMessage> SimMessageController::WaitMessage(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // Returns nothing when no message arrived within the limit; otherwise the oldest message is
    // taken.
    if (!m_arrived.wait_for(lock, limit, [&] { return !m_received.empty(); }))
        return std::nullopt;
    SimMessage message = std::move(m_received.front());
    m_received.pop_front();
    return message;
}

std::optional<std::int64_t> SimMessageController::ItemNumber(int itemType, int index) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_items.find({itemType, index});
    // An item set with SetTextItem is known, so it reports 0 here.
    if (it == m_items.end() || !it->second.known)
        return std::nullopt;
    return it->second.number;
}

unsigned SimMessageController::RequestCount(int itemType, int index) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_requests.find({itemType, index});
    return it == m_requests.end() ? 0 : it->second.first;
}

bool SimMessageController::LastRequestNotified(int itemType, int index) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_requests.find({itemType, index});
    return it != m_requests.end() && it->second.second;
}

}  // namespace sim
