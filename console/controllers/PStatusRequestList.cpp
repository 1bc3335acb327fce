/*
 * Keeps the requests as owned pointers in a list, so that a reference returned by FindOrCreate
 * stays valid until Erase or release removes that request. FillChunk moves one kToSend request at
 * a time to kSent. OnAcknowledged returns the sent requests to kIdle and drops the released ones.
 * Rearm puts every remote request back to kToSend. ReceiveReply finds the request by type and
 * index and stores its value, its validity and the fresh flag.
 */
#include "PStatusRequestList.h"

#include "NCCPMessageChunk.h"
#include "NCCPMessageField.h"
#include "PStatusRequest.h"

#include <algorithm>

namespace ZEL {

PStatusRequestElement* PStatusRequestList::Find(int itemType, int index)
{
    for (auto& request : m_requests)
        if (request->itemType == itemType && request->index == index)
            return request.get();
    return nullptr;
}

PStatusRequestElement& PStatusRequestList::FindOrCreate(int itemType, int index)
{
    if (PStatusRequestElement* request = Find(itemType, index))
        return *request;
    // New requests go to the back, so FillChunk sends the pending ones in creation order.
    m_requests.push_back(MakeStatusRequest(itemType, index));
    return *m_requests.back();
}

void PStatusRequestList::Erase(const PStatusRequestElement& request)
{
    m_requests.remove_if([&](const auto& r) { return r.get() == &request; });
}

std::size_t PStatusRequestList::EncodeRequest(int itemType, int index, bool notify, std::uint8_t* out)
{
    NCCPMessageChunk header;
    header.type = NCCPMessageChunk::kTypeStatusRequest;
    std::size_t length = header.Encode(out);
    // The low bit is the notify flag, e.g. item type 5 with notify gives (5 << 2) | 1 = 21. The
    // shift is done unsigned so that no item type makes it undefined.
    const auto code = static_cast<std::int32_t>((static_cast<std::uint32_t>(itemType) << 2) | (notify ? 1u : 0u));
    length += NCCPMessageField::EncodeInt(code, out + length);
    // Types whose first table row has no index, and only those, omit the index field.
    if (StatusItemHasIndex(itemType))
        length += NCCPMessageField::EncodeInt(index, out + length);
    return length;
}

std::size_t PStatusRequestList::FillChunk(std::uint8_t* buffer, std::size_t room)
{
    // Room for a header and two ints, the most EncodeRequest writes.
    std::uint8_t chunk[NCCPMessageChunk::kMaxHeaderSize + 2 * NCCPMessageField::kMaxIntSize];
    for (auto& request : m_requests) {
        if (request->state != PStatusRequestElement::kToSend)
            continue;
        const std::size_t length =
            EncodeRequest(request->itemType, request->index, request->notify || request->reRequest, chunk);
        // A chunk too large for the remaining room is skipped and stays kToSend, so a shorter
        // later request may still fill the space.
        if (length > room)
            continue;
        std::copy(chunk, chunk + length, buffer);
        request->state = PStatusRequestElement::kSent;
        request->inPayload = true;
        return length;
    }
    return 0;
}

void PStatusRequestList::ReceiveReply(const std::uint8_t* body, std::size_t length)
{
    std::size_t pos = 0;
    const std::int32_t code = NCCPMessageField::DecodeInt(body, length, pos);
    // In a reply the low bit of the code is the validity bit, read below, and the rest is the item
    // type.
    const int itemType = code >> 2;
    // Index-less types are looked up with index 0, so only a request created with index 0 matches
    // them.
    const int index = StatusItemHasIndex(itemType) ? NCCPMessageField::DecodeInt(body, length, pos) : 0;
    PStatusRequestElement* request = Find(itemType, index);
    // Local items keep their computed values: a reply for one is dropped.
    if (!request || request->IsLocal())
        return;
    request->ReadValue(body, length, pos);
    request->valid = (code & 1) != 0;
    // Fresh is set on every accepted reply, even when the value is unchanged.
    request->fresh = true;
}

void PStatusRequestList::OnAcknowledged()
{
    for (auto& request : m_requests) {
        if (request->state != PStatusRequestElement::kSent)
            continue;
        request->state = PStatusRequestElement::kIdle;
        request->reRequest = false;
    }
    // A released request is removed only once it is idle, so one still awaiting acknowledgement
    // stays until then.
    m_requests.remove_if([](const auto& r) { return r->release && r->state == PStatusRequestElement::kIdle; });
}

void PStatusRequestList::Rearm()
{
    for (auto& request : m_requests) {
        if (request->IsLocal())
            continue;
        // A valid value is turned invalid but fresh, so a reader sees the loss once.
        if (request->valid) {
            request->valid = false;
            request->fresh = true;
        }
        request->state = PStatusRequestElement::kToSend;
        request->reRequest = true;
    }
}

}  // namespace ZEL
