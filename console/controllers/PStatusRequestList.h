#pragma once
// The status items a controller object has asked its controller for: one request per (item type,
// index) in creation order, their chunks for outgoing payloads, and the replies that come back.
// Not locked itself: the controller calls it under its status lock.

#include "PStatusRequestElement.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

namespace ZEL {

class PStatusRequestList {
public:
    PStatusRequestElement* Find(int itemType, int index);
    PStatusRequestElement& FindOrCreate(int itemType, int index);
    void Erase(const PStatusRequestElement& request);

    // Writes the chunk of the first to-send request that fits the room; returns its length or 0.
    std::size_t FillChunk(std::uint8_t* buffer, std::size_t room);
    // A status reply chunk body; a reply for an item never requested is ignored.
    void ReceiveReply(const std::uint8_t* body, std::size_t length);
    // The payload carrying the sent requests was acknowledged.
    void OnAcknowledged();
    // The link was lost: every remote request is sent again, and valid values read once as lost.
    void Rearm();
    std::size_t Count() const { return m_requests.size(); }

    // The chunk of one request: header, (item type << 2) | N, and the index when the type has one.
    static std::size_t EncodeRequest(int itemType, int index, bool notify, std::uint8_t* out);

private:
    std::list<std::unique_ptr<PStatusRequestElement>> m_requests;
};

}  // namespace ZEL
