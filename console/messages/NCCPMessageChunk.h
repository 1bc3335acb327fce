#pragma once
// The header of one chunk of a CDM payload: the chunk type and, when any is non-zero, the flags word,
// the transaction id and the total length of a message that does not fit in one chunk.

#include <cstddef>
#include <cstdint>

namespace ZEL {

class NCCPMessageChunk {
public:
    static constexpr int kTypeContinuation = 1;
    static constexpr int kTypeStatusRequest = 2;
    static constexpr int kTypeStatusReply = 3;

    static constexpr int kFlagControllerId = 1;   // the id is one the controller issued
    static constexpr int kFlagWantsReply = 2;

    static constexpr int kMaxTransactionId = 0x7FFF;
    // The longest header: type, mask, flags word, id and total length at their longest.
    static constexpr std::size_t kMaxHeaderSize = 17;

    int type = 0;
    int flags = 0;
    int id = 0;
    int totalLength = 0;

    // Writes the header; returns its size.
    std::size_t Encode(std::uint8_t out[kMaxHeaderSize]) const;
    // Reads a header at pos inside [0, size); false when the data ends inside it.
    static bool Decode(const std::uint8_t* data, std::size_t size, std::size_t& pos, NCCPMessageChunk& out);
};

}  // namespace ZEL
