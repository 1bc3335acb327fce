// The simulated controller's own rules from docs/kelvane-messages.md: one-shot change notices, status
// queries told from status requests, and how it splits and packs what it sends.

#include "SimMessageController.h"

#include "NCCPMessage.h"
#include "NCCPMessageChunk.h"
#include "NCCPMessageField.h"
#include "NCCPMessagePayload.h"
#include "PayloadChunks.h"
#include "SimMessageFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace sim::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ZEL::NCCPMessageChunk;

// A payload of one chunk.
Bytes PayloadOf(const NCCPMessageChunk& header, const Bytes& body)
{
    // Encodes the header into a stack buffer, appends the body, then puts one byte in front
    // holding the chunk's byte count, so the result reads as a payload carrying exactly one chunk.
    std::uint8_t bytes[NCCPMessageChunk::kMaxHeaderSize];
    Bytes chunk(bytes, bytes + header.Encode(bytes));
    chunk.insert(chunk.end(), body.begin(), body.end());
    Bytes payload{static_cast<std::uint8_t>(chunk.size())};
    payload.insert(payload.end(), chunk.begin(), chunk.end());
    return payload;
}

class SimController : public ::testing::Test {
protected:
    // Chunks of everything sent since the last call.
    std::vector<Chunk> Sent()
    {
        // Splits every payload collected since the last call into its chunks; clearing afterwards
        // means the next call sees only what was sent after this one.
        std::vector<Chunk> chunks = ChunksOf(payloads);
        payloads.clear();
        return chunks;
    }

    void Feed(const NCCPMessageChunk& header, const Bytes& body)
    {
        const Bytes payload = PayloadOf(header, body);
        controller.OnPayload(payload.data(), payload.size());
    }

    std::vector<Bytes> payloads;
    // Each payload the controller sends is appended to payloads; payloads is declared first, so it
    // is constructed before the controller that pushes into it.
    SimMessageController controller{[this](Bytes payload) { payloads.push_back(std::move(payload)); }};
};

// The item word is the item number shifted left by two, with the low bit as N: (14 << 2) | 1 is
// 57. A request with N is answered at once, then arms exactly one unasked reply for the next
// change of value; a request without N, such as 56, is answered but arms nothing. Both requests
// are counted.
TEST_F(SimController, NotifyArmsOneUnaskedReplyForTheNextChange)
{
    controller.SetItem(14, 0, 3);
    Feed({2, 0, 0, 0}, Ints({(14 << 2) | 1}));
    auto answered = Sent();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].header.type, NCCPMessageChunk::kTypeStatusReply);
    EXPECT_EQ(answered[0].body, Ints({(14 << 2) | 1, 3}));

    controller.SetItem(14, 0, 3);
    EXPECT_TRUE(Sent().empty()) << "no change, no notice";
    controller.SetItem(14, 0, 4);
    const auto notice = Sent();
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].body, Ints({(14 << 2) | 1, 4}));
    controller.SetItem(14, 0, 5);
    EXPECT_TRUE(Sent().empty()) << "the notice is used up";

    Feed({2, 0, 0, 0}, Ints({14 << 2}));
    Sent();
    controller.SetItem(14, 0, 6);
    EXPECT_TRUE(Sent().empty()) << "a request without N arms nothing";
    EXPECT_EQ(controller.RequestCount(14, 0), 2u);
    EXPECT_FALSE(controller.LastRequestNotified(14, 0));
}

// A console asks for an item again after each change notice while the machine changes it on another thread
// (the job time counting up): what it is told must never go back, or its display would run backwards until the
// next change. An answer read before a change leaves before that change's notice.
TEST(SimControllerOrder, AnswersAndChangeNoticesLeaveInTheOrderTheValuesWereRead)
{
    // kChanges is large so that the machine thread and the request loop overlap many times.
    constexpr int kJobTime = 12;
    constexpr int kChanges = 100000;
    std::mutex sentLock;
    std::vector<Bytes> sent;
    SimMessageController controller{[&](Bytes payload) {
        std::lock_guard lock(sentLock);
        sent.push_back(std::move(payload));
    }};
    controller.SetItem(kJobTime, 0, 0);
    std::atomic<bool> counted{false};
    // The machine thread counts the item up from 1 to kChanges while the main thread keeps asking
    // with N until it has finished.
    std::thread machine([&] {
        for (int seconds = 1; seconds <= kChanges; ++seconds)
            controller.SetItem(kJobTime, 0, seconds);
        counted = true;
    });
    const Bytes request = PayloadOf({2, 0, 0, 0}, Ints({(kJobTime << 2) | 1}));   // with N: notify me
    while (!counted)
        controller.OnPayload(request.data(), request.size());
    machine.join();
    controller.OnPayload(request.data(), request.size());   // the count's end

    int last = -1;
    int backwards = 0;
    // Each reply body is the item word and then the value. The value is compared with the highest
    // one seen so far, and any smaller value counts as going backwards.
    for (const Chunk& chunk : ChunksOf(sent)) {
        ZEL::NCCPMessage reply;
        reply.Allocate(chunk.body.size());
        reply.Append(chunk.body.data(), chunk.body.size());
        // Skips the item word.
        reply.GetInt();
        const int value = reply.GetInt();
        if (value < last)
            ++backwards;
        last = std::max(last, value);
    }
    EXPECT_EQ(backwards, 0) << "values told after a later one";
    EXPECT_EQ(last, kChanges);
}

// Type 2 with the wants-reply flag and id 12 is answered as a transaction: the reply carries the
// message-reply type and the same id 12, and the request counter stays at 0.
TEST_F(SimController, StatusQueryIsATransactionNotAStatusRequest)
{
    controller.SetItem(41, 0, 1);
    Feed({2, NCCPMessageChunk::kFlagWantsReply, 12, 0}, Ints({41, 0}));
    const auto reply = Sent();
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].header.type, ZEL::kMessageReply);
    EXPECT_EQ(reply[0].header.id, 12);
    EXPECT_EQ(reply[0].body, Ints({1, 1}));
    EXPECT_EQ(controller.RequestCount(41, 0), 0u);
}

// 250 bytes split into chunks of 100, 100 and 50. Only the first chunk carries the message type,
// the total length of 250 and the wants-reply flag. The continuations carry only the controller-id
// flag, and every chunk carries the id that SendMessage returned. Packing the three chunks must
// take two payloads, each within kPayloadLimit.
TEST_F(SimController, LongMessagesGoInChunksOfAHundredPackedIntoPayloadsOfTwoHundred)
{
    const Bytes body(250, 0x33);
    const int id = controller.SendMessage(0x26, body, true);
    ASSERT_EQ(payloads.size(), 2u);
    for (const Bytes& payload : payloads)
        EXPECT_LE(payload.size(), SimMessageController::kPayloadLimit);
    const auto chunks = Sent();
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].header.type, 0x26);
    EXPECT_EQ(chunks[0].header.totalLength, 250);
    EXPECT_EQ(chunks[0].header.flags, NCCPMessageChunk::kFlagControllerId | NCCPMessageChunk::kFlagWantsReply);
    for (const auto& chunk : chunks)
        EXPECT_EQ(chunk.header.id, id);
    EXPECT_EQ(chunks[1].header.type, NCCPMessageChunk::kTypeContinuation);
    EXPECT_EQ(chunks[1].header.flags, NCCPMessageChunk::kFlagControllerId);
    EXPECT_EQ(chunks[0].body.size(), 100u);
    EXPECT_EQ(chunks[1].body.size(), 100u);
    EXPECT_EQ(chunks[2].body.size(), 50u);
}

TEST_F(SimController, AbortDropsAHalfReceivedMessage)
{
    // Message 5 announces 150 bytes, but only 100 arrive before the abort chunk; a chunk of type 1
    // then brings the other 50.
    Feed({0x24, 0, 5, 150}, Bytes(100, 1));
    Feed({static_cast<int>(ZEL::kChunkAbort), 0, 5, 0}, {});
    Feed({1, 0, 5, 0}, Bytes(50, 1));
    // A timeout of 0 checks what is queued without waiting. Only the abort is queued, and the late
    // 50 bytes must not complete message 5.
    const auto abort = controller.WaitMessage(std::chrono::milliseconds(0));
    ASSERT_TRUE(abort);
    EXPECT_EQ(abort->type, ZEL::kChunkAbort);
    EXPECT_FALSE(controller.WaitMessage(std::chrono::milliseconds(0))) << "the rest of the message is ignored";
}

}  // namespace
}  // namespace sim::test
