#pragma once
// One CDM payload as a row of entries, each a coded length and one chunk. The writer hands out the
// room for the next chunk (the space left minus the size its coded length may take) and closes each
// chunk behind its length; the reader walks the entries of a received payload and stops at the first
// entry whose length does not fit in what arrived.

#include <cstddef>
#include <cstdint>

namespace ZEL {

class NCCPMessagePayload {
public:
    NCCPMessagePayload(std::uint8_t* buffer, std::size_t size) : m_buffer(buffer), m_size(size) {}

    // The most bytes the next chunk may take; 0 when fewer than 2 bytes are left.
    std::size_t Room() const;
    // Where the next chunk is to be written (Room() bytes).
    std::uint8_t* ChunkArea() const;
    // Puts the chunk written into ChunkArea() behind its coded length.
    void Commit(std::size_t chunkLength);
    std::size_t Length() const { return m_used; }

    // Reads the entry at pos: false at the end, or when the entry is malformed (the caller drops the rest).
    static bool NextEntry(const std::uint8_t* data, std::size_t size, std::size_t& pos,
                          const std::uint8_t*& chunk, std::size_t& chunkLength, bool& malformed);

private:
    std::size_t LengthFieldSize() const;

    std::uint8_t* m_buffer;
    std::size_t m_size;
    std::size_t m_used = 0;
};

}  // namespace ZEL
