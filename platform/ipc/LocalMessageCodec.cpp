/*
 * Turns requests and replies into frame bodies and back again. Each body starts with a four-byte
 * kind tag and a 16-bit version, followed by fixed-size little-endian integers and length-counted
 * byte runs. Writer appends these fields and Reader consumes them in the same order, so encoding
 * and decoding must list the fields identically. Decoding succeeds only when every field is
 * present and nothing is left over. PutLength and GetLength handle the separate 32-bit prefix that
 * LocalFrameStream puts in front of a body.
 */
#include "LocalMessageCodec.h"

#include <cstring>

namespace platform {
namespace {

// The tags tell a request body from a reply body, so decoding one as the other fails at the first
// field.
constexpr std::uint8_t kRequestTag[4] = {'C', 'S', 'R', 'Q'};
constexpr std::uint8_t kReplyTag[4] = {'C', 'S', 'R', 'P'};
// Written into every body and required to match exactly when decoding.
constexpr std::uint16_t kVersion = 1;

class Writer {
public:
    explicit Writer(LocalBytes& out) : m_out(out) {}
    void Raw(const void* data, std::size_t length)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), bytes, bytes + length);
    }
    // Writes the low size bytes, least significant first: 0x0102 with size 2 gives 0x02 0x01.
    void Unsigned(std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            m_out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

private:
    LocalBytes& m_out;
};

// Reads fields off a body; once a read runs short, every later read fails too.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t length) : m_data(data), m_left(length) {}
    // Reads size bytes least significant first; callers here pass sizes of 1, 2, 4 or 8.
    bool Unsigned(std::uint64_t& value, int size)
    {
        if (!Have(static_cast<std::size_t>(size)))
            return false;
        value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(m_data[i]) << (8 * i);
        Skip(static_cast<std::size_t>(size));
        return true;
    }
    bool Tag(const std::uint8_t (&tag)[4])
    {
        if (!Have(4) || std::memcmp(m_data, tag, 4) != 0)
            return false;
        Skip(4);
        return true;
    }
    bool Bytes(std::size_t length, LocalBytes& out)
    {
        if (!Have(length))
            return false;
        out.assign(m_data, m_data + length);
        Skip(length);
        return true;
    }
    bool AtEnd() const { return m_ok && m_left == 0; }

private:
    bool Have(std::size_t length)
    {
        // Once false, m_ok never turns true again, so a failure is sticky and AtEnd reports it.
        m_ok = m_ok && m_left >= length;
        return m_ok;
    }
    void Skip(std::size_t length)
    {
        m_data += length;
        m_left -= length;
    }

    const std::uint8_t* m_data;
    std::size_t m_left;
    bool m_ok = true;
};

bool ReadHeader(Reader& reader, const std::uint8_t (&tag)[4])
{
    std::uint64_t version = 0;
    // Refuses any version other than 1, whether older or newer.
    return reader.Tag(tag) && reader.Unsigned(version, 2) && version == kVersion;
}

}  // namespace

LocalBytes LocalMessageCodec::EncodeRequest(const LocalRequest& request)
{
    LocalBytes body;
    Writer out(body);
    out.Raw(kRequestTag, 4);
    out.Unsigned(kVersion, 2);
    // Request layout: tag, version, 2-byte name length, name, 8-byte wParam, 8-byte lParam, 4-byte
    // payload length, payload. An empty name and an empty payload give 28 bytes.
    out.Unsigned(request.messageName.size(), 2);
    out.Raw(request.messageName.data(), request.messageName.size());
    out.Unsigned(request.wParam, 8);
    // Stores the value as its two's-complement bits: -1 becomes eight 0xFF bytes, and
    // DecodeRequest casts it back to -1.
    out.Unsigned(static_cast<std::uint64_t>(request.lParam), 8);
    out.Unsigned(request.payload.size(), 4);
    out.Raw(request.payload.data(), request.payload.size());
    return body;
}

LocalBytes LocalMessageCodec::EncodeReply(const LocalReply& reply)
{
    LocalBytes body;
    Writer out(body);
    out.Raw(kReplyTag, 4);
    out.Unsigned(kVersion, 2);
    // Reply layout: tag, version, 1-byte status, 8-byte result, 4-byte payload length, payload. An
    // empty payload gives 19 bytes.
    out.Unsigned(static_cast<std::uint8_t>(reply.status), 1);
    out.Unsigned(static_cast<std::uint64_t>(reply.result), 8);
    out.Unsigned(reply.payload.size(), 4);
    out.Raw(reply.payload.data(), reply.payload.size());
    return body;
}

std::optional<LocalRequest> LocalMessageCodec::DecodeRequest(const std::uint8_t* body, std::size_t length)
{
    // Refuses a body larger than any frame before reading it.
    if (length > kMaxFrameSize)
        return std::nullopt;
    Reader in(body, length);
    LocalRequest request;
    std::uint64_t nameLength = 0, lParam = 0, payloadLength = 0;
    LocalBytes name;
    if (!ReadHeader(in, kRequestTag) || !in.Unsigned(nameLength, 2) || !in.Bytes(nameLength, name) ||
        !in.Unsigned(request.wParam, 8) || !in.Unsigned(lParam, 8) || !in.Unsigned(payloadLength, 4) ||
        !in.Bytes(payloadLength, request.payload) || !in.AtEnd())
        return std::nullopt;
    request.messageName.assign(name.begin(), name.end());
    request.lParam = static_cast<std::int64_t>(lParam);
    return request;
}

std::optional<LocalReply> LocalMessageCodec::DecodeReply(const std::uint8_t* body, std::size_t length)
{
    if (length > kMaxFrameSize)
        return std::nullopt;
    Reader in(body, length);
    LocalReply reply;
    std::uint64_t status = 0, result = 0, payloadLength = 0;
    // The status must be one of the three LocalReplyStatus values, 0 to 2, before the cast below.
    if (!ReadHeader(in, kReplyTag) || !in.Unsigned(status, 1) || status > 2 || !in.Unsigned(result, 8) ||
        !in.Unsigned(payloadLength, 4) || !in.Bytes(payloadLength, reply.payload) || !in.AtEnd())
        return std::nullopt;
    reply.status = static_cast<LocalReplyStatus>(status);
    reply.result = static_cast<std::int64_t>(result);
    return reply;
}

void LocalMessageCodec::PutLength(std::uint8_t* prefix, std::uint32_t length)
{
    // 300 gives 0x2C 0x01 0x00 0x00.
    for (int i = 0; i < 4; ++i)
        prefix[i] = static_cast<std::uint8_t>(length >> (8 * i));
}

std::uint32_t LocalMessageCodec::GetLength(const std::uint8_t* prefix)
{
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(prefix[i]) << (8 * i);
    return length;
}

}  // namespace platform
