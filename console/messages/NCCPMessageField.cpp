/*
 * Codes integers in signed LEB128: seven bits per byte, low group first, with bit 7 set on every
 * byte but the last. The decoders take a span and a cursor and stop at the span's end. Reals,
 * strings and blocks are all read on top of the integer decoder.
 */
#include "NCCPMessageField.h"

#include <cmath>

namespace ZEL {

std::size_t NCCPMessageField::EncodeInt(std::int32_t value, std::uint8_t out[kMaxIntSize])
{
    std::size_t count = 0;
    // Stops once the value fits a signed 7-bit group. 100 writes 0xE4 then 0x00, because a lone
    // 0x64 would read back as negative, while -1 is the single byte 0x7F.
    while (value < -64 || value >= 64) {
        out[count++] = static_cast<std::uint8_t>((value & 0x7F) | 0x80);
        value >>= 7;   // arithmetic: keeps the sign
    }
    out[count++] = static_cast<std::uint8_t>(value & 0x7F);
    return count;
}

std::size_t NCCPMessageField::IntSize(std::int32_t value)
{
    std::uint8_t scratch[kMaxIntSize];
    return EncodeInt(value, scratch);
}

std::int32_t NCCPMessageField::DecodeInt(const std::uint8_t* data, std::size_t size, std::size_t& pos, bool* ok)
{
    std::uint32_t result = 0;
    unsigned shift = 0;
    while (pos < size) {
        const std::uint8_t byte = data[pos++];
        // Groups past bit 31 are consumed but not shifted in, which avoids shifting by 32 or more.
        if (shift < 32)
            result |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            // The final group is a signed 7-bit number: extend its bit 6 over the bits above it.
            if (shift + 7 < 32 && (byte & 0x40))
                result |= ~0u << (shift + 7);
            if (ok)
                *ok = true;
            return static_cast<std::int32_t>(result);
        }
        shift += 7;
    }
    if (ok)
        *ok = false;
    return 0;
}

double NCCPMessageField::DecodeReal(const std::uint8_t* data, std::size_t size, std::size_t& pos)
{
    const std::int32_t exponent = DecodeInt(data, size, pos);
    if (pos >= size)
        return 0.0;
    std::uint8_t byte = data[pos++];
    // The first byte's low 7 bits are a signed number worth m/64; each further byte adds 7 bits below.
    const int first = (byte & 0x40) ? static_cast<int>(byte & 0x7F) - 128 : (byte & 0x7F);
    // An exponent of 1 with the single mantissa byte 0x20 gives 32 / 64 = 0.5, which ldexp turns
    // into 1.0.
    double mantissa = first / 64.0;
    double weight = 1.0 / 64.0;
    while (byte & 0x80) {
        if (pos >= size)
            return 0.0;
        byte = data[pos++];
        weight /= 128.0;
        mantissa += (byte & 0x7F) * weight;
    }
    return std::ldexp(mantissa, exponent);
}

std::size_t NCCPMessageField::DecodeBlockLength(const std::uint8_t* data, std::size_t size, std::size_t& pos)
{
    const std::int32_t length = DecodeInt(data, size, pos);
    if (length <= 0)
        return 0;
    // When pos starts inside the span, DecodeInt leaves it at most size, so this cannot wrap. A
    // length of 10 with 4 bytes left returns 4.
    const std::size_t left = size - pos;
    return static_cast<std::size_t>(length) < left ? static_cast<std::size_t>(length) : left;
}

std::string NCCPMessageField::DecodeString(const std::uint8_t* data, std::size_t size, std::size_t& pos)
{
    const std::size_t length = DecodeBlockLength(data, size, pos);
    if (!length)
        return {};
    std::string text(reinterpret_cast<const char*>(data + pos), length);
    pos += length;
    return text;
}

}  // namespace ZEL
