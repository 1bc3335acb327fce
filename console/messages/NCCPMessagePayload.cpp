/*
 * Writes and reads the length-prefixed chunk entries of a payload buffer that the caller owns.
 * Room and ChunkArea reserve a length field sized for the largest chunk still possible. Commit
 * then narrows that field to the real length.
 */
#include "NCCPMessagePayload.h"

#include "NCCPMessageField.h"

#include <cstring>

namespace ZEL {

std::size_t NCCPMessagePayload::LengthFieldSize() const
{
    // Sized for a chunk filling all the space but one byte: with 523 bytes left, 522 codes in 2
    // bytes, so Room is 521.
    return NCCPMessageField::IntSize(static_cast<std::int32_t>(m_size - m_used - 1));
}

std::size_t NCCPMessagePayload::Room() const
{
    const std::size_t left = m_size - m_used;
    if (left < 2)
        return 0;
    return left - LengthFieldSize();
}

std::uint8_t* NCCPMessagePayload::ChunkArea() const
{
    return m_buffer + m_used + LengthFieldSize();
}

void NCCPMessagePayload::Commit(std::size_t chunkLength)
{
    const std::size_t reserved = LengthFieldSize();
    std::uint8_t coded[NCCPMessageField::kMaxIntSize];
    const std::size_t lengthSize = NCCPMessageField::EncodeInt(static_cast<std::int32_t>(chunkLength), coded);
    std::uint8_t* entry = m_buffer + m_used;
    if (lengthSize != reserved)
        std::memmove(entry + lengthSize, entry + reserved, chunkLength);
    std::memcpy(entry, coded, lengthSize);
    m_used += lengthSize + chunkLength;
}

bool NCCPMessagePayload::NextEntry(const std::uint8_t* data, std::size_t size, std::size_t& pos,
                                   const std::uint8_t*& chunk, std::size_t& chunkLength, bool& malformed)
{
    malformed = false;
    if (pos >= size)
        return false;
    bool ok = false;
    const std::int32_t length = NCCPMessageField::DecodeInt(data, size, pos, &ok);
    // A zero length also counts as malformed. pos jumps to the end so that further calls stop.
    if (!ok || length <= 0 || static_cast<std::size_t>(length) > size - pos) {
        malformed = true;
        pos = size;
        return false;
    }
    chunk = data + pos;
    chunkLength = static_cast<std::size_t>(length);
    pos += chunkLength;
    return true;
}

}  // namespace ZEL
