// The transaction table: queueing and ids, the choice and size of chunks by priority, reassembly of
// what the controller sends, releases, link loss, and the chunks that must be dropped unread.

#include "FifoPoster.h"
#include "NCCPMessageChunk.h"
#include "NCCPMessageField.h"
#include "PTransactionTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace ZEL;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Any value will do: every post must hand it back as lParam.
constexpr std::intptr_t kControllerTag = 77;

struct WrittenChunk {
    NCCPMessageChunk header;
    Bytes body;
    bool top = false;
};

class TransactionTable : public ::testing::Test {
protected:
    // Two post targets, one of them made the main window so that controller messages are reported
    // there.
    TransactionTable() : poster(targets), mainWindow(targets.Register()), owner(targets.Register())
    {
        table.SetMainWindow(mainWindow);
    }

    NCCPMessage Message(int type, std::size_t bodyBytes)
    {
        NCCPMessage message(type);
        // Values below 60 take one coded byte each, so the message is bodyBytes long, which the
        // chunk-size tests rely on.
        for (std::size_t i = 0; i < bodyBytes; ++i)
            message.PutInt(static_cast<int>(i % 60));
        return message;
    }

    // The next chunk with the room of an empty 523-byte payload; header.type 0 when none.
    WrittenChunk Next(std::size_t room = 520)
    {
        std::vector<std::uint8_t> buffer(room);
        WrittenChunk chunk;
        const std::size_t length = table.FillChunk(buffer.data(), room, chunk.top);
        if (!length)
            return chunk;
        std::size_t pos = 0;
        EXPECT_TRUE(NCCPMessageChunk::Decode(buffer.data(), length, pos, chunk.header));
        chunk.body.assign(buffer.begin() + static_cast<std::ptrdiff_t>(pos),
                          buffer.begin() + static_cast<std::ptrdiff_t>(length));
        return chunk;
    }

    void Receive(NCCPMessageChunk header, const Bytes& body) { table.ReceiveChunk(header, body.data(), body.size()); }

    // Drains what the table has posted with a zero wait; posts from earlier steps of a test pile
    // up until drained.
    std::vector<platform::PostedMessage> Posts()
    {
        std::vector<platform::PostedMessage> posts;
        while (auto message = poster.WaitForMessage(0ms))
            posts.push_back(*message);
        return posts;
    }

    platform::PostTargets targets;
    platform::FifoPoster poster;
    platform::PostTargetId mainWindow;
    platform::PostTargetId owner;
    // Declared last, so it is built after the poster it posts to.
    PTransactionTable table{poster, kControllerTag};
};

TEST_F(TransactionTable, QueueingFlagsDecideIdsPriorityAndKeeping)
{
    struct Case {
        int flags;
        bool withOwner;
        bool hasId;
        bool sendsId;
        int priority;
        bool removable;
    };
    // Columns: flags, whether an owner window is given, whether an id comes back, whether the id
    // goes on the line, priority, and removeWhenFinal.
    const Case cases[] = {
        {0, false, false, true, 1, true},    // fire and forget
        {1, false, false, true, 0, true},
        {2, false, false, true, 2, true},
        {3, false, false, true, 3, true},
        {4, false, true, true, 1, false},    // wants reply: id sent, kept
        {8, false, true, false, 1, false},   // kept: an id of our own, not sent
        {0, true, true, false, 1, true},     // an owner window needs an id to report
    };
    for (const auto& c : cases) {
        // A fresh table per row, so every row starts from the first id.
        PTransactionTable fresh(poster, kControllerTag);
        const int id = fresh.Queue(0, Message(0x21, 1), c.withOwner ? owner : platform::kNoPostTarget, c.flags);
        EXPECT_EQ(id != 0, c.hasId) << c.flags;
        ASSERT_EQ(fresh.Count(), 1u);
        // Find(0) finds nothing, so rows without an id check only the id and the count.
        if (PTransaction* record = fresh.Find(id)) {
            EXPECT_EQ(record->sendId, c.sendsId) << c.flags;
            EXPECT_EQ(record->priority, c.priority) << c.flags;
            EXPECT_EQ(record->removeWhenFinal, c.removable) << c.flags;
            EXPECT_EQ(record->state, kTransactionQueued);
        }
    }
}

TEST_F(TransactionTable, IdsCountUpWrapAndSkipIdsInUse)
{
    const int first = table.Queue(0, Message(0x21, 1), platform::kNoPostTarget, 8);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(table.Queue(0, Message(0x21, 1), platform::kNoPostTarget, 8), 2);
    // Run the counter round to just before 1 and 2: the next ids skip both.
    for (int i = 3; i <= NCCPMessageChunk::kMaxTransactionId; ++i)
        table.Erase(table.Queue(0, Message(0x21, 1), platform::kNoPostTarget, 8));
    EXPECT_EQ(table.Queue(0, Message(0x21, 1), platform::kNoPostTarget, 8), 3);
}

TEST_F(TransactionTable, LongRequestAtPriorityOneLeavesInTwoChunks)
{
    // 150 one-byte values at priority 1 against a limit of 100 out of 500 usable bytes, so the
    // request splits into 100 and 50.
    const int id = table.Queue(0, Message(0x25, 150), platform::kNoPostTarget, 0);
    EXPECT_EQ(id, 0);   // fire and forget has no id until it needs one

    const WrittenChunk first = Next();
    EXPECT_EQ(first.header.type, 0x25);
    EXPECT_EQ(first.header.totalLength, 150);
    EXPECT_NE(first.header.id, 0);
    EXPECT_EQ(first.body.size(), 100u);
    EXPECT_EQ(Next().header.type, 0) << "one chunk per record and payload";

    // Clears inPayload; the record is still Sending with 50 bytes left, so it is eligible again.
    table.OnPayloadSent();
    const WrittenChunk second = Next();
    EXPECT_EQ(second.header.type, NCCPMessageChunk::kTypeContinuation);
    EXPECT_EQ(second.header.id, first.header.id);
    EXPECT_EQ(second.header.totalLength, 0);
    EXPECT_EQ(second.body.size(), 50u);
    // Removed by the sweep inside FillChunk, with no OnPayloadSent in between.
    EXPECT_EQ(table.Count(), 0u) << "a fire-and-forget record goes with its last chunk";
}

TEST_F(TransactionTable, ChunkSizesFollowPriorityAndRoom)
{
    struct Case {
        int flags;
        std::size_t room;
        std::size_t body;
    };
    // Flags 1 gives priority 0 with limit 50, flags 0 priority 1 with 100, flags 2 priority 2 with
    // 200, and flags 3 all 500 usable bytes; room 120 caps priority 2 at 100, and room 110 caps
    // priority 1 at 90.
    const Case cases[] = {
        {1, 520, 50}, {0, 520, 100}, {2, 520, 200}, {3, 520, 500}, {2, 120, 100}, {0, 110, 90},
    };
    for (const auto& c : cases) {
        PTransactionTable fresh(poster, kControllerTag);
        fresh.Queue(0, Message(0x21, 600), platform::kNoPostTarget, c.flags);
        std::vector<std::uint8_t> buffer(c.room);
        bool top = false;
        const std::size_t length = fresh.FillChunk(buffer.data(), c.room, top);
        std::size_t pos = 0;
        NCCPMessageChunk header;
        ASSERT_TRUE(NCCPMessageChunk::Decode(buffer.data(), length, pos, header));
        EXPECT_EQ(length - pos, c.body) << "flags " << c.flags << " room " << c.room;
        EXPECT_LE(length, c.room);
        EXPECT_EQ(top, (c.flags & 3) == 3);
    }
}

TEST_F(TransactionTable, HighestPriorityGoesFirstAndPriorityThreeEndsThePayload)
{
    table.Queue(0, Message(0x21, 1), platform::kNoPostTarget, 1);   // priority 0
    table.Queue(0, Message(0x22, 1), platform::kNoPostTarget, 0);   // priority 1
    table.Queue(0, Message(0x23, 1), platform::kNoPostTarget, 3);   // priority 3
    table.Queue(0, Message(0x24, 1), platform::kNoPostTarget, 2);   // priority 2

    // ChooseNext walks from priority 0 to the later 1 to the later 3 and stops there; with 0x23
    // sent, the next walk goes 0, 1, 2 and picks 0x24, and so on down.
    const WrittenChunk first = Next();
    EXPECT_EQ(first.header.type, 0x23);
    EXPECT_TRUE(first.top);
    const WrittenChunk second = Next();
    EXPECT_EQ(second.header.type, 0x24);
    EXPECT_FALSE(second.top);
    EXPECT_EQ(Next().header.type, 0x22);
    EXPECT_EQ(Next().header.type, 0x21);
}

TEST_F(TransactionTable, ReleasingCancelsQueuedAndAbortsHalfSent)
{
    const int queued = table.Queue(0, Message(0x21, 1), owner, 4 | 8);
    // Still Queued with nothing received, so it is cancelled and erased rather than aborted.
    EXPECT_FALSE(table.Release(queued, false));
    EXPECT_EQ(table.Find(queued), nullptr);
    EXPECT_EQ(Next().header.type, 0) << "nothing goes on the line for a cancelled request";

    const int halfSent = table.Queue(0, Message(0x25, 150), platform::kNoPostTarget, 8);
    // The split first chunk put the kept record's id on the line, so an abort can name it.
    EXPECT_EQ(Next().body.size(), 100u);
    table.OnPayloadSent();
    // Not waiting: the record is marked to go once final, and an abort is requested.
    EXPECT_FALSE(table.Release(halfSent, false));
    const WrittenChunk abort = Next();
    EXPECT_EQ(abort.header.type, kChunkAbort);
    EXPECT_EQ(abort.header.id, halfSent);
    // The abort chunk is the header alone, and writing it makes the record Cancelled, which the
    // sweep in FillChunk removes.
    EXPECT_TRUE(abort.body.empty());
    EXPECT_EQ(table.Find(halfSent), nullptr) << "the aborted record goes once final";
    EXPECT_EQ(Next().header.type, 0);
}

TEST_F(TransactionTable, ReplyCompletesTheRequestAndTellsItsOwner)
{
    const int id = table.Queue(0, Message(0x25, 2), owner, 4);
    const WrittenChunk request = Next();
    // Only the wants-reply flag is set, because our ids carry no controller mark.
    EXPECT_EQ(request.header.flags, NCCPMessageChunk::kFlagWantsReply);
    table.OnPayloadSent();
    // The whole request fit in one chunk, so once the payload is sent the record waits for its
    // reply.
    EXPECT_EQ(table.Find(id)->state, kTransactionAwaitingReply);

    // A reply with total 0 is complete in its single chunk; it becomes Done, which is the only
    // state of the exchange that posts.
    Receive({kMessageReply, 0, id, 0}, {0x01, 0x02});
    PTransaction* record = table.Find(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, kTransactionDone);
    EXPECT_EQ(record->received.GetType(), kMessageReply);
    EXPECT_EQ(record->received.GetInt(), 1);

    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].target, owner);
    EXPECT_EQ(posts[0].message, WM_CCP_TRANSACTION);
    EXPECT_EQ(posts[0].wParam, static_cast<std::uintptr_t>(id));
    EXPECT_EQ(posts[0].lParam, kControllerTag);
}

TEST_F(TransactionTable, ControllerMessagesAreFiledAndReportedToTheMainWindow)
{
    // Without an id: filed under a fresh console id.
    Receive({0x26, 0, 0, 0}, {0x05});
    // A controller-issued id in two chunks.
    Bytes whole(150, 0x11);
    // The first 100 of an announced 150 bytes: filed under 9 | kControllerIdBit and left
    // Receiving.
    Receive({0x24, NCCPMessageChunk::kFlagControllerId | NCCPMessageChunk::kFlagWantsReply, 9, 150},
            Bytes(whole.begin(), whole.begin() + 100));
    EXPECT_EQ(table.Find(9 | PTransaction::kControllerIdBit)->state, kTransactionReceiving);
    // Type 1, the continuation, completes the message with the remaining 50 bytes.
    Receive({1, NCCPMessageChunk::kFlagControllerId, 9, 0}, Bytes(whole.begin() + 100, whole.end()));

    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].target, mainWindow);
    // The message without an id was done on arrival, so the first post names the id issued for it.
    const int freshId = static_cast<int>(posts[0].wParam);
    EXPECT_GE(freshId, 1);
    EXPECT_EQ(table.Find(freshId)->received.GetType(), 0x26);
    EXPECT_EQ(posts[1].wParam, static_cast<std::uintptr_t>(9 | PTransaction::kControllerIdBit));
    PTransaction* record = table.Find(9 | PTransaction::kControllerIdBit);
    EXPECT_TRUE(record->peerWantsReply);
    EXPECT_EQ(record->received.GetLength(), 150u);
    // The 0x24 record is the only match, so continuing the walk after it yields 0.
    EXPECT_EQ(table.FindByType(0x24, 0), record->id);
    EXPECT_EQ(table.FindByType(0x24, record->id), 0);
}

TEST_F(TransactionTable, AnswersToControllerIdsCarryItsMark)
{
    // An answer under controller id 9, which the table does not hold: a record is appended under
    // that id at priority 2, neither kept nor wanting a reply.
    table.Queue(9 | PTransaction::kControllerIdBit, NCCPMessage(kChunkRefuse), platform::kNoPostTarget, 2);
    const WrittenChunk chunk = Next();
    EXPECT_EQ(chunk.header.type, kChunkRefuse);
    // The mark leaves the id and travels as a flag instead.
    EXPECT_EQ(chunk.header.id, 9);
    EXPECT_EQ(chunk.header.flags, NCCPMessageChunk::kFlagControllerId);
    EXPECT_EQ(table.Count(), 0u) << "an answer is removed once sent";
}

TEST_F(TransactionTable, ChunksNamingUnknownTransactionsAreDroppedAndCounted)
{
    const int id = table.Queue(0, Message(0x25, 2), owner, 4);
    struct Case {
        const char* name;
        NCCPMessageChunk header;
    };
    // One drop reason per row, counted one at a time: unknown ids for continuations, replies,
    // aborts and refusals, a continuation of a record that is not Receiving, pieces without an id,
    // ids out of range or marked but 0, and totals that are too large, negative or shorter than
    // the chunk.
    const Case cases[] = {
        {"continuation of nothing", {1, 0, 42, 0}},
        {"reply to an id never issued", {kMessageReply, 0, 42, 0}},
        {"abort of an unknown id", {static_cast<int>(kChunkAbort), 0, 42, 0}},
        {"refusal of an unknown controller id", {static_cast<int>(kChunkRefuse), 1, 42, 0}},
        {"continuation of a record not receiving", {1, 0, id, 0}},
        {"pieces without an id", {0x26, 0, 0, 150}},
        {"id out of range", {kMessageReply, 0, 0x8001, 0}},
        {"negative id", {kMessageReply, 0, -3, 0}},
        {"controller mark without id", {0x26, 1, 0, 0}},
        {"total length beyond any message", {kMessageReply, 0, id, PTransactionTable::kMaxMessageLength + 1}},
        {"negative total length", {kMessageReply, 0, id, -5}},
        {"total shorter than the chunk", {kMessageReply, 0, id, 1}},
    };
    unsigned expected = 0;
    for (const auto& c : cases) {
        Receive(c.header, {0x01, 0x02});
        EXPECT_EQ(table.DroppedChunks(), ++expected) << c.name;
    }
    // Every row was rejected before any state change, and nothing was posted.
    EXPECT_EQ(table.Find(id)->state, kTransactionQueued) << "the real record is untouched";
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_TRUE(Posts().empty());
}

TEST_F(TransactionTable, ControllerAbortAndRefusalEndTheRequest)
{
    const int aborted = table.Queue(0, Message(0x25, 2), owner, 4);
    const int refused = table.Queue(0, Message(0x25, 2), owner, 4);
    // Neither request was sent, yet the abort and the refusal reach them through Find because
    // neither is receiving.
    Receive({static_cast<int>(kChunkAbort), 0, aborted, 0}, {});
    Receive({static_cast<int>(kChunkRefuse), 0, refused, 0}, {});
    EXPECT_EQ(table.Find(aborted)->state, kTransactionAborted);
    EXPECT_EQ(table.Find(refused)->state, kTransactionRefused);
    EXPECT_EQ(Posts().size(), 2u) << "failures of requests that wanted a reply reach the owner";
}

TEST_F(TransactionTable, LinkLossEndsEverythingButWhatIsDone)
{
    const int waiting = table.Queue(0, Message(0x25, 2), platform::kNoPostTarget, 4);
    table.Queue(0, Message(0x21, 2), platform::kNoPostTarget, 0);
    Receive({0x26, 0, 0, 0}, {0x05});   // done, waits for the main window
    // The reply-wanting request is kept, the request with id 0 turns LinkLost and is swept, and
    // the finished controller message stays Done.
    table.OnLinkLost();
    EXPECT_EQ(table.Find(waiting)->state, kTransactionLinkLost);
    EXPECT_EQ(table.Count(), 2u) << "the removable record is gone";
    EXPECT_EQ(Next().header.type, 0) << "nothing is sent for a lost transaction";
}

// A message the controller started and never finished is told to nobody: nothing may keep its record.
TEST_F(TransactionTable, InterruptedAbortedAndRefusedControllerMessagesLeaveNoRecord)
{
    enum class Ending { LinkLost, Aborted, Refused };
    const std::pair<const char*, Ending> cases[] = {
        {"link lost", Ending::LinkLost}, {"aborted", Ending::Aborted}, {"refused", Ending::Refused}};
    for (const auto& [name, ending] : cases) {
        // 1000 messages spread over 40 wire ids, each left half-arrived and then ended; any record
        // left behind for a message would show in the count.
        for (int i = 0; i < 1000; ++i) {
            const int wireId = 1 + i % 40;
            Receive({0x24, NCCPMessageChunk::kFlagControllerId | NCCPMessageChunk::kFlagWantsReply, wireId, 150},
                    Bytes(100, 0x11));
            if (ending == Ending::LinkLost)
                table.OnLinkLost();
            else
                Receive({static_cast<int>(ending == Ending::Aborted ? kChunkAbort : kChunkRefuse),
                         NCCPMessageChunk::kFlagControllerId, wireId, 0},
                        {});
        }
        // SetState marks each failed controller-started record removeWhenFinal, and the sweep
        // takes it.
        EXPECT_EQ(table.Count(), 0u) << name;
        EXPECT_EQ(table.DroppedChunks(), 0u) << name << ": each ending found its message";
        // Controller-started records never set wantsReply, so their failures are never posted.
        EXPECT_TRUE(Posts().empty()) << name;
    }
}

TEST_F(TransactionTable, EndingAControllerMessageLeavesTheFinishedOnesAndOurRequests)
{
    const int request = table.Queue(0, Message(0x25, 2), owner, 4);
    // Complete on arrival: Done under 5 | kControllerIdBit and posted to the main window.
    Receive({0x26, NCCPMessageChunk::kFlagControllerId, 5, 0}, {0x01});   // whole: waits for the main window
    // The finished record is not Receiving, so this start leaves it in place and appends a second
    // record under the same id.
    Receive({0x26, NCCPMessageChunk::kFlagControllerId, 5, 150}, Bytes(100, 0x22));
    // FindReceiving picks the message still arriving; it turns Aborted and is swept.
    Receive({static_cast<int>(kChunkAbort), NCCPMessageChunk::kFlagControllerId, 5, 0}, {});
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table.Find(5 | PTransaction::kControllerIdBit)->state, kTransactionDone)
        << "the abort ended the message still arriving, not the finished one under the same id";
    table.OnLinkLost();
    EXPECT_EQ(table.Find(request)->state, kTransactionLinkLost) << "kept for the caller that holds its id";
    // One post goes to the main window for the finished message, and one to the owner for the
    // request's LinkLost, because that request wanted a reply.
    EXPECT_EQ(Posts().size(), 2u) << "the finished message and the failed request, each to its window";
}

TEST_F(TransactionTable, MessageRestartedUnderTheSameIdReplacesTheUnfinishedOne)
{
    const Bytes whole(150, 0x33);
    Receive({0x24, NCCPMessageChunk::kFlagControllerId, 9, 150}, Bytes(100, 0x44));
    // The second start finds the first message still Receiving and controller-started, so it
    // removes that message before filing the new one.
    Receive({0x24, NCCPMessageChunk::kFlagControllerId, 9, 150}, Bytes(whole.begin(), whole.begin() + 100));
    Receive({1, NCCPMessageChunk::kFlagControllerId, 9, 0}, Bytes(whole.begin() + 100, whole.end()));
    ASSERT_EQ(table.Count(), 1u);
    PTransaction* record = table.Find(9 | PTransaction::kControllerIdBit);
    EXPECT_EQ(record->state, kTransactionDone);
    // The copy is rewound to 0, so the bytes are read from the start without moving the record's
    // own cursor.
    NCCPMessage received = record->received;
    received.SetPosition(0);
    Bytes bytes(150);
    ASSERT_EQ(received.ReadRaw(bytes.data(), bytes.size()), 150u);
    // Only the restarted message's bytes arrive here, none of the abandoned 0x44 ones.
    EXPECT_EQ(bytes, whole);
}

TEST_F(TransactionTable, WaitersWakeByMode)
{
    struct Case {
        int mode;
        int state;
        bool wakes;
    };
    // Columns: wait mode, state entered, and whether the waiter is released; for example kWaitSent
    // ignores Sending but wakes on AwaitingReply, and Queued wakes nobody.
    const Case cases[] = {
        {kWaitFinal, kTransactionSending, false},     {kWaitFinal, kTransactionReceiving, false},
        {kWaitFinal, kTransactionDone, true},         {kWaitSending, kTransactionSending, true},
        {kWaitSent, kTransactionSending, false},      {kWaitSent, kTransactionAwaitingReply, true},
        {kWaitSent, kTransactionReceiving, true},     {kWaitFinal, kTransactionRefused, true},
        {kWaitSending, kTransactionQueued, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PTransaction::StateWakes(c.state, c.mode), c.wakes) << c.mode << " " << c.state;
}

}  // namespace
