#pragma once
// The coded fields of controller messages and CDM payloads: signed LEB128 integers, length-prefixed
// strings and byte blocks, and the controller's coded reals. Every reader works on a bounded span and
// a cursor, so bytes from the line are never read past their end.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZEL {

class NCCPMessageField {
public:
    // The longest coded 32-bit integer.
    static constexpr std::size_t kMaxIntSize = 5;

    // Writes v as a coded integer; returns the bytes written (1..5).
    static std::size_t EncodeInt(std::int32_t value, std::uint8_t out[kMaxIntSize]);
    static std::size_t IntSize(std::int32_t value);

    // Reads a coded integer at pos and moves pos past it. Data that ends before a final byte reads as 0
    // with pos at the end; groups beyond 32 bits are skipped. ok (when given) tells whether a final byte came.
    static std::int32_t DecodeInt(const std::uint8_t* data, std::size_t size, std::size_t& pos, bool* ok = nullptr);

    // Reads a coded real (exponent, then mantissa bytes); 0.0 when the data ends before or inside the mantissa.
    static double DecodeReal(const std::uint8_t* data, std::size_t size, std::size_t& pos);

    // Reads the length of a coded string or block and checks it against the bytes left: a negative length
    // reads as 0, a longer one as what is left. Nothing is allocated before this check.
    static std::size_t DecodeBlockLength(const std::uint8_t* data, std::size_t size, std::size_t& pos);

    // A coded string or block: its length, then its bytes, the cursor moved past the block.
    static std::string DecodeString(const std::uint8_t* data, std::size_t size, std::size_t& pos);
};

}  // namespace ZEL
