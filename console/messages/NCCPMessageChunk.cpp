/*
 * Codes a chunk header as one coded integer holding the type shifted left a bit, with bit 0
 * telling whether a mask follows. The mask says which of flags, id and total length come next, in
 * that order. Zero fields are never written.
 */
#include "NCCPMessageChunk.h"

#include "NCCPMessageField.h"

namespace ZEL {

namespace {
constexpr int kMaskFlags = 1;
constexpr int kMaskId = 2;
constexpr int kMaskTotal = 4;
}

std::size_t NCCPMessageChunk::Encode(std::uint8_t out[kMaxHeaderSize]) const
{
    const int mask = (flags ? kMaskFlags : 0) | (id ? kMaskId : 0) | (totalLength ? kMaskTotal : 0);
    // Type 2 with no optional field gives header 4, which codes in one byte; type 0x21 gives
    // header 66, which needs two bytes.
    const auto header = static_cast<std::int32_t>((static_cast<std::uint32_t>(type) << 1) | (mask ? 1u : 0u));
    std::size_t size = NCCPMessageField::EncodeInt(header, out);
    if (!mask)
        return size;
    size += NCCPMessageField::EncodeInt(mask, out + size);
    if (flags)
        size += NCCPMessageField::EncodeInt(flags, out + size);
    if (id)
        size += NCCPMessageField::EncodeInt(id, out + size);
    if (totalLength)
        size += NCCPMessageField::EncodeInt(totalLength, out + size);
    return size;
}

bool NCCPMessageChunk::Decode(const std::uint8_t* data, std::size_t size, std::size_t& pos, NCCPMessageChunk& out)
{
    bool ok = false;
    const std::int32_t header = NCCPMessageField::DecodeInt(data, size, pos, &ok);
    if (!ok)
        return false;
    // Reset only after the header reads, so fields missing from the mask come back as 0 and a
    // failed header leaves out untouched.
    out = NCCPMessageChunk{};
    out.type = header >> 1;   // arithmetic: keeps the sign of 0xC000000x and -1
    if (!(header & 1))
        return true;
    const int mask = NCCPMessageField::DecodeInt(data, size, pos, &ok);
    if (ok && (mask & kMaskFlags))
        out.flags = NCCPMessageField::DecodeInt(data, size, pos, &ok);
    if (ok && (mask & kMaskId))
        out.id = NCCPMessageField::DecodeInt(data, size, pos, &ok);
    if (ok && (mask & kMaskTotal))
        out.totalLength = NCCPMessageField::DecodeInt(data, size, pos, &ok);
    return ok;
}

}  // namespace ZEL
