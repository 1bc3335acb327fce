/*
 * Lets a test play the station's side of the link against the real controller object.
 * TransmitBytes asks the controller for its outgoing payload on channel 0, and Parse splits that
 * payload into length-prefixed entries, each decoded into a chunk header and body. Deliver builds
 * the reverse layout and feeds it to OnDataReceived. Posts drains whatever the poster already
 * holds.
 */
#include "NRealKelvaneTestFixture.h"

#include "NCCPMessageField.h"
#include "NCCPMessagePayload.h"

#include <chrono>

namespace ZEL::test {

// Encodes through NCCPMessage::PutInt so the bytes match what the code under test writes. For
// example, Ints({1, 2}) is two encoded integers back to back.
Bytes Ints(std::initializer_list<int> values)
{
    NCCPMessage message;
    for (int value : values)
        message.PutInt(value);
    return Bytes(message.Data(), message.Data() + message.GetLength());
}

Bytes RealKelvaneTest::TransmitBytes(int max)
{
    // The buffer starts at max bytes and is trimmed to the count GetTransmitData returns. The
    // EXPECT_LE flags a reported length larger than the buffer it was given.
    Bytes buffer(static_cast<std::size_t>(max));
    const int length = Station().GetTransmitData(0, buffer.data(), max);
    EXPECT_LE(length, max);
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

std::vector<ReadChunk> RealKelvaneTest::Transmit(int max)
{
    return Parse(TransmitBytes(max));
}

std::vector<ReadChunk> RealKelvaneTest::Parse(const Bytes& payload)
{
    std::vector<ReadChunk> chunks;
    std::size_t pos = 0;
    const std::uint8_t* chunk = nullptr;
    std::size_t length = 0;
    bool malformed = false;
    // NextEntry moves pos past one length-prefixed entry per call. The malformed flag is checked
    // once the loop ends, so a payload that NextEntry could not walk to its end fails the test.
    while (NCCPMessagePayload::NextEntry(payload.data(), payload.size(), pos, chunk, length, malformed)) {
        ReadChunk read;
        std::size_t headerEnd = 0;
        // Decode reports where the header ends. The rest of the entry up to length is the body.
        EXPECT_TRUE(NCCPMessageChunk::Decode(chunk, length, headerEnd, read.header));
        read.body.assign(chunk + headerEnd, chunk + length);
        chunks.push_back(std::move(read));
    }
    EXPECT_FALSE(malformed);
    return chunks;
}

void RealKelvaneTest::Deliver(const std::vector<std::pair<NCCPMessageChunk, Bytes>>& chunks)
{
    Bytes payload;
    for (const auto& [header, body] : chunks) {
        std::uint8_t bytes[NCCPMessageChunk::kMaxHeaderSize];
        // Encode returns the header's byte count, which marks the used part of the stack buffer.
        Bytes chunk(bytes, bytes + header.Encode(bytes));
        chunk.insert(chunk.end(), body.begin(), body.end());
        std::uint8_t length[NCCPMessageField::kMaxIntSize];
        // Each entry is its length as an encoded integer, then the header, then the body: the
        // layout Parse reads back.
        payload.insert(payload.end(), length,
                       length + NCCPMessageField::EncodeInt(static_cast<std::int32_t>(chunk.size()), length));
        payload.insert(payload.end(), chunk.begin(), chunk.end());
    }
    Station().OnDataReceived(0, payload.data(), static_cast<int>(payload.size()));
}

std::vector<platform::PostedMessage> RealKelvaneTest::Posts()
{
    std::vector<platform::PostedMessage> posts;
    // A zero timeout returns at once, so only messages already queued are collected.
    while (auto message = poster.WaitForMessage(std::chrono::milliseconds(0)))
        posts.push_back(*message);
    return posts;
}

}  // namespace ZEL::test
