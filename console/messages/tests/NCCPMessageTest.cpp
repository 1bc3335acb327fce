// Coded fields and messages: the worked examples as tables, the edge cases of reading, and the
// bounds that keep bytes from the line from being read or allocated past what arrived.

#include "NCCPMessage.h"
#include "NCCPMessageChunk.h"
#include "NCCPMessageField.h"
#include "NCCPMessagePayload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace ZEL;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The message's bytes from its start up to its length, whatever the cursor.
Bytes BytesOf(const NCCPMessage& message)
{
    return Bytes(message.Data(), message.Data() + message.GetLength());
}

// Filled the way a received chunk is, sized exactly to the given bytes, so reads see only what
// arrived.
NCCPMessage MessageOf(const Bytes& bytes)
{
    NCCPMessage message;
    message.Allocate(bytes.size());
    message.Append(bytes.data(), bytes.size());
    return message;
}

}  // namespace

struct IntCase {
    std::int32_t value;
    Bytes coded;
};

TEST(NCCPMessageField, CodedIntegersMatchTheWorkedExamples)
{
    const IntCase cases[] = {
        {0, {0x00}},
        {63, {0x3F}},
        {64, {0xC0, 0x00}},
        {-1, {0x7F}},
        {-64, {0x40}},
        {-65, {0xBF, 0x7F}},
        {300, {0xAC, 0x02}},
        {2000, {0xD0, 0x0F}},
        {32767, {0xFF, 0xFF, 0x01}},
        {static_cast<std::int32_t>(0xC0000001u), {0x81, 0x80, 0x80, 0x80, 0x7C}},
        {INT32_MIN, {0x80, 0x80, 0x80, 0x80, 0x78}},
        {INT32_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
    };
    // Each value is checked three ways: PutInt writes the expected bytes, IntSize agrees with
    // their count, and GetInt reads the value back and leaves the cursor just past them.
    for (const auto& c : cases) {
        NCCPMessage message;
        message.PutInt(c.value);
        EXPECT_EQ(BytesOf(message), c.coded) << c.value;
        EXPECT_EQ(NCCPMessageField::IntSize(c.value), c.coded.size()) << c.value;
        EXPECT_EQ(message.GetInt(), c.value) << c.value;
        EXPECT_EQ(message.GetPosition(), c.coded.size());
    }
}

TEST(NCCPMessageField, TruncatedAndOverlongIntegersStayInsideTheData)
{
    // Ends before a final byte: reads as 0 with the cursor at the end.
    NCCPMessage truncated = MessageOf({0x81, 0x80});
    EXPECT_EQ(truncated.GetInt(), 0);
    EXPECT_EQ(truncated.GetPosition(), 2u);
    // An exhausted message keeps answering 0.
    EXPECT_EQ(truncated.GetInt(), 0);
    EXPECT_EQ(truncated.GetPosition(), 2u);

    // Groups beyond 32 bits are skipped, not shifted into undefined behaviour.
    NCCPMessage overlong = MessageOf({0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x05});
    // The first read consumes the whole overlong value, so the second read starts on the next one.
    EXPECT_EQ(overlong.GetInt(), 1);
    EXPECT_EQ(overlong.GetInt(), 5);
}

struct RealCase {
    Bytes coded;
    double value;
};

TEST(NCCPMessageField, CodedRealsMatchTheWorkedExamples)
{
    const RealCase cases[] = {
        {{0x01, 0x30}, 1.5},
        {{0x01, 0x40}, -2.0},
        {{0x07, 0x32}, 100.0},
        {{0x00, 0xA0, 0x40}, 0.5 + 64.0 / (64.0 * 128.0)},   // a second mantissa byte
        {{0x05}, 0.0},                                         // exponent only
        {{0x00, 0xA0}, 0.0},                                   // ends inside the mantissa
        {{}, 0.0},
    };
    // Each case is decoded from its bytes alone, and the cursor must finish at the end of the
    // input, truncated inputs included.
    for (const auto& c : cases) {
        NCCPMessage message = MessageOf(c.coded);
        EXPECT_DOUBLE_EQ(message.GetReal(), c.value);
        EXPECT_EQ(message.GetPosition(), c.coded.size());
    }
}

TEST(NCCPMessage, StringsAndBlocks)
{
    NCCPMessage message;
    // An empty string, a two-character string and a four-byte block are written, compared with one
    // expected layout, then read back in order.
    message.PutString("");
    message.PutString("AB");
    const std::uint8_t block[] = {1, 2, 3, 4};
    message.PutBytes(block, sizeof block);
    EXPECT_EQ(BytesOf(message), (Bytes{0x00, 0x02, 'A', 'B', 0x04, 1, 2, 3, 4}));

    std::string text;
    message.GetString(text);
    EXPECT_EQ(text, "");
    message.GetString(text);
    EXPECT_EQ(text, "AB");

    // Without a buffer and with a count: only the length, the cursor stays.
    const std::size_t before = message.GetPosition();
    EXPECT_EQ(message.GetBytes(nullptr, 1), 4u);
    EXPECT_EQ(message.GetPosition(), before);

    // A short buffer takes the start of the block, and the whole block is skipped.
    std::uint8_t two[2] = {};
    EXPECT_EQ(message.GetBytes(two, sizeof two), 4u);
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 2);
    // Even the short read leaves nothing of the block behind, so a following field would start
    // cleanly.
    EXPECT_EQ(message.Remaining(), 0u);
}

TEST(NCCPMessage, BlockLengthsFromTheLineAreClampedToWhatArrived)
{
    // Claims 0x7F00 bytes, carries 2.
    NCCPMessage longer = MessageOf({0x80, 0xFE, 0x01, 'x', 'y'});
    std::string text;
    longer.GetString(text);
    EXPECT_EQ(text, "xy");
    EXPECT_EQ(longer.Remaining(), 0u);

    // A negative length reads as empty.
    NCCPMessage negative = MessageOf({0x7F, 'x'});
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(negative.GetBytes(buffer, sizeof buffer), 0u);
    // The cursor moves past the length only, and the byte after it stays unread.
    EXPECT_EQ(negative.GetPosition(), 1u);

    NCCPMessage raw = MessageOf({1, 2, 3});
    std::uint8_t four[4] = {};
    // ReadRaw copies only what the message holds: 3 bytes for a request of 4.
    EXPECT_EQ(raw.ReadRaw(four, sizeof four), 3u);
}

TEST(NCCPMessage, CopiesAndGrowth)
{
    NCCPMessage message(0x21);
    message.PutInt(10);
    EXPECT_EQ(message.GetCapacity(), 110u);   // length 0 + 10 reserved + 100
    message.GetInt();

    NCCPMessage copy(message);
    EXPECT_EQ(copy.GetType(), 0x21);
    // A copy holds exactly its bytes with no spare capacity, yet keeps the type and the cursor.
    EXPECT_EQ(copy.GetCapacity(), copy.GetLength());
    EXPECT_EQ(copy.GetPosition(), 1u);
    EXPECT_EQ(BytesOf(copy), BytesOf(message));

    NCCPMessage assigned;
    assigned = copy;
    // Rewound so that the read does not depend on where assignment left the cursor.
    assigned.SetPosition(0);
    EXPECT_EQ(assigned.GetInt(), 10);
}

TEST(NCCPMessage, AssemblyTakesNoMoreThanWasAnnounced)
{
    NCCPMessage message;
    message.Allocate(4);
    const std::uint8_t part[] = {1, 2, 3};
    // Append reports false until all 4 allocated bytes are filled.
    EXPECT_FALSE(message.Append(part, 3));
    EXPECT_TRUE(message.Append(part, 3));   // one byte wanted, three offered
    // Only the first byte of the second part was taken, so the message stops at its announced
    // length.
    EXPECT_EQ(BytesOf(message), (Bytes{1, 2, 3, 1}));
}

struct PayloadCase {
    const char* name;
    NCCPMessageChunk header;
    Bytes body;
    Bytes entry;
};

TEST(NCCPMessageChunk, WorkedPayloads)
{
    // Headers are given as type, flags, id and total length; each entry is the whole framed chunk
    // as it appears in a payload.
    const PayloadCase cases[] = {
        {"status request 41", {2, 0, 0, 0}, {0xA4, 0x01}, {0x03, 0x04, 0xA4, 0x01}},
        {"0x21 {10}", {0x21, 0, 0, 0}, {0x0A}, {0x03, 0xC2, 0x00, 0x0A}},
        {"0x25 {3, 5} id 7 reply", {0x25, 2, 7, 0}, {0x03, 0x05}, {0x07, 0xCB, 0x00, 0x03, 0x02, 0x07, 0x03, 0x05}},
    };
    for (const auto& c : cases) {
        std::uint8_t buffer[64];
        NCCPMessagePayload payload(buffer, sizeof buffer);
        std::uint8_t* chunk = payload.ChunkArea();
        std::size_t length = c.header.Encode(chunk);
        std::copy(c.body.begin(), c.body.end(), chunk + length);
        // Commit frames what was written into ChunkArea as one payload entry.
        payload.Commit(length + c.body.size());
        EXPECT_EQ(Bytes(buffer, buffer + payload.Length()), c.entry) << c.name;

        std::size_t pos = 0;
        const std::uint8_t* read = nullptr;
        std::size_t readLength = 0;
        bool malformed = false;
        // NextEntry hands back the chunk bytes of the entry; Decode then reads the header and
        // leaves headerPos at the body.
        ASSERT_TRUE(NCCPMessagePayload::NextEntry(c.entry.data(), c.entry.size(), pos, read, readLength, malformed));
        std::size_t headerPos = 0;
        NCCPMessageChunk header;
        ASSERT_TRUE(NCCPMessageChunk::Decode(read, readLength, headerPos, header)) << c.name;
        EXPECT_EQ(header.type, c.header.type) << c.name;
        EXPECT_EQ(header.flags, c.header.flags);
        EXPECT_EQ(header.id, c.header.id);
        EXPECT_EQ(Bytes(read + headerPos, read + readLength), c.body);
        // The second NextEntry hits the clean end of the payload: false, with malformed still
        // false.
        EXPECT_FALSE(NCCPMessagePayload::NextEntry(c.entry.data(), c.entry.size(), pos, read, readLength, malformed));
        EXPECT_FALSE(malformed);
    }
}

TEST(NCCPMessageChunk, ControlChunkTypesAndTotalLengthSurviveTheHeader)
{
    for (int type : {int(kChunkAbort), int(kChunkRefuse), int(kMessageReply), 1}) {
        NCCPMessageChunk header{type, 1, 0x7FFF, 150};
        std::uint8_t bytes[NCCPMessageChunk::kMaxHeaderSize];
        const std::size_t size = header.Encode(bytes);
        std::size_t pos = 0;
        NCCPMessageChunk read;
        ASSERT_TRUE(NCCPMessageChunk::Decode(bytes, size, pos, read));
        EXPECT_EQ(read.type, type);
        EXPECT_EQ(read.totalLength, 150);
        EXPECT_EQ(read.id, 0x7FFF);
        EXPECT_EQ(pos, size);
        // Cut anywhere inside, the header does not decode.
        for (std::size_t cut = 0; cut < size; ++cut) {
            std::size_t p = 0;
            EXPECT_FALSE(NCCPMessageChunk::Decode(bytes, cut, p, read)) << cut;
        }
    }
}

TEST(NCCPMessagePayload, EntriesLongerThanThePayloadAreMalformed)
{
    const Bytes cases[] = {
        {0x05, 0x04, 0xA4},   // claims 5, carries 2
        {0x00},               // empty chunk
        {0x7F, 0x04},         // negative length
        {0x80},               // the length itself is cut
    };
    for (const auto& bytes : cases) {
        std::size_t pos = 0;
        const std::uint8_t* chunk = nullptr;
        std::size_t length = 0;
        bool malformed = false;
        // Each case ends the walk as malformed, unlike the clean end of a payload.
        EXPECT_FALSE(NCCPMessagePayload::NextEntry(bytes.data(), bytes.size(), pos, chunk, length, malformed));
        EXPECT_TRUE(malformed);
    }
}

TEST(NCCPMessagePayload, RoomLeavesSpaceForTheCodedLength)
{
    std::uint8_t buffer[200];
    NCCPMessagePayload payload(buffer, sizeof buffer);
    EXPECT_EQ(payload.Room(), 198u);   // 199 takes a two-byte length
    payload.ChunkArea()[0] = 0xAB;
    payload.Commit(50);
    EXPECT_EQ(payload.Length(), 51u);   // the chunk moved down behind a one-byte length
    EXPECT_EQ(buffer[0], 50);
    EXPECT_EQ(buffer[1], 0xAB);
    // The first entry used 51 of 200 bytes, leaving 149, and Room again holds back 2 of them for
    // the next length: 147.
    EXPECT_EQ(payload.Room(), 147u);
    NCCPMessagePayload tiny(buffer, 1);
    // A one-byte buffer has no room left once the length is reserved.
    EXPECT_EQ(tiny.Room(), 0u);
}
