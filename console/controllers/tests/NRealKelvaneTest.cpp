// The real Kelvane controller object against a station played by the test: payload filling, status
// requests and local items, transactions that end well and badly, the messages a controller starts,
// and the deadline of the stop wait.

#include "NRealKelvaneTestFixture.h"

#include "NTransactionException.h"
#include "PStatusCache.h"
#include "MachineLoad.h"

#include <chrono>
#include <future>
#include <thread>

namespace ZEL::test {
namespace {

using namespace std::chrono_literals;

// Plays the station until the future is ready: every payload is acknowledged, and each request that
// wants a reply gets answer(request chunk) delivered back (nothing when it returns an empty chunk list).
template <typename Result, typename Answer>
Result Serve(RealKelvaneTest& test, std::future<Result>& result, Answer answer,
             std::vector<ReadChunk>* seen = nullptr)
{
    // The 10 s limit goes through platform::LoadScaled. Once it has passed, the loop stops and
    // result.get() blocks until the worker finishes on its own.
    const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(10s);
    // The 1 ms wait gives the worker thread time to queue its next payload between rounds.
    while (result.wait_for(1ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline) {
        for (const ReadChunk& chunk : test.Transmit()) {
            if (seen)
                seen->push_back(chunk);
            // Only chunks marked kFlagWantsReply get an answer. Every other chunk is only
            // acknowledged by the OnTransmitDone below.
            if (chunk.header.flags & NCCPMessageChunk::kFlagWantsReply) {
                const auto reply = answer(chunk);
                if (!reply.empty())
                    test.Deliver(reply);
            }
        }
        // Every round acknowledges the last transmission, even an empty one, so the controller may
        // send its next payload.
        test.Station().OnTransmitDone(0);
    }
    return result.get();
}

// Builds a single reply chunk that carries the request's id, which is how the controller matches
// it to the waiting transaction.
std::vector<std::pair<NCCPMessageChunk, Bytes>> Reply(int id, Bytes body)
{
    return {{NCCPMessageChunk{kMessageReply, 0, id, 0}, std::move(body)}};
}

// Builds a message of the given type whose body holds the ints in the order given.
NCCPMessage Message(int type, std::initializer_list<int> values)
{
    NCCPMessage message(type);
    for (int value : values)
        message.PutInt(value);
    return message;
}

// With the link down, Post with flags 0 returns 0. Flags 4, 8 and 12 throw code 5 with an empty
// text, Ask returns false, and nothing reaches the wire.
TEST_F(RealKelvaneTest, PostingToADisconnectedControllerQueuesNothing)
{
    link.connected = false;
    EXPECT_EQ(Controller().Post(Message(0x21, {10}), 0), 0);
    for (int flags : {4, 8, 12}) {
        try {
            Controller().Post(Message(0x21, {10}), flags);
            ADD_FAILURE() << "flags " << flags;
        } catch (const NTransactionException& e) {
            EXPECT_EQ(e.GetCode(), 5);
            EXPECT_EQ(e.GetText(), "");
        }
    }
    EXPECT_FALSE(Controller().Ask(Message(0x22, {5}), 0, 1000));
    EXPECT_TRUE(TransmitBytes().empty());
}

TEST_F(RealKelvaneTest, RequestRoundTrip)
{
    // Request blocks until its reply arrives, so it runs on a worker thread while Serve plays the
    // station on this one.
    auto result = std::async(std::launch::async, [&] { return Controller().Request(Message(0x25, {3, 5}), 0, 5000); });
    std::vector<ReadChunk> seen;
    NCCPMessage reply = Serve(*this, result, [](const ReadChunk& c) { return Reply(c.header.id, Ints({0, 77})); }, &seen);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].header.type, 0x25);
    EXPECT_EQ(seen[0].body, Ints({3, 5}));
    EXPECT_EQ(reply.GetType(), kMessageReply);
    EXPECT_EQ(reply.GetInt(), 0);
    EXPECT_EQ(reply.GetInt(), 77);
    // Reading the reply releases the transaction record.
    EXPECT_EQ(Controller().GetTransactionCount(), 0u);
}

// The reply decides Ask. A status query (type 2) is true only when both returned ints are set,
// another type is true when the first int is set, and a refusal or abort gives false. SendAndWait
// with flags 4 finishes without error in every case.
TEST_F(RealKelvaneTest, AnswersDecideAskAndFailures)
{
    struct Case {
        const char* name;
        NCCPMessage request;
        std::vector<std::pair<NCCPMessageChunk, Bytes>> (*answer)(int id);
        bool asked;
        int failure;   // code of SendAndWait's exception, 0 none
    };
    const Case cases[] = {
        {"status query both set", Message(2, {41, 0}), [](int id) { return Reply(id, Ints({1, 1})); }, true, 0},
        {"status query one clear", Message(2, {41, 0}), [](int id) { return Reply(id, Ints({1, 0})); }, false, 0},
        {"other type, first set", Message(0x22, {5}), [](int id) { return Reply(id, Ints({1})); }, true, 0},
        {"refused", Message(0x22, {5}),
         [](int id) { return std::vector<std::pair<NCCPMessageChunk, Bytes>>{{{kChunkRefuse, 0, id, 0}, {}}}; },
         false, 10},
        {"aborted", Message(0x22, {5}),
         [](int id) { return std::vector<std::pair<NCCPMessageChunk, Bytes>>{{{kChunkAbort, 0, id, 0}, {}}}; },
         false, 4},
    };
    for (const auto& c : cases) {
        // The capture by reference is enough, because Serve waits for the future before the loop
        // moves on.
        auto asked = std::async(std::launch::async, [&] { return Controller().Ask(c.request, 0, 5000); });
        EXPECT_EQ(Serve(*this, asked, [&](const ReadChunk& chunk) { return c.answer(chunk.header.id); }), c.asked)
            << c.name;
        auto sent = std::async(std::launch::async, [&] {
            try {
                Controller().SendAndWait(c.request, 4, 5000);   // wants-reply is dropped: done once sent
                return 0;
            } catch (const NTransactionException& e) {
                return e.GetCode();
            }
        });
        EXPECT_EQ(Serve(*this, sent, [&](const ReadChunk& chunk) { return c.answer(chunk.header.id); }), 0) << c.name;
        // Whatever the answer, neither call leaves a record behind.
        EXPECT_EQ(Controller().GetTransactionCount(), 0u) << c.name;
    }
}

// Nobody serves the station here, so the 50 ms wait expires. It throws code 5 with the text "Timed
// out", after at least 50 ms, and removes the record before the request is ever sent.
TEST_F(RealKelvaneTest, WaitThatExpiresFailsTheWaiterAndReleasesTheRecord)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        Controller().Request(Message(0x25, {3, 2}), 0, 50);
        ADD_FAILURE() << "no reply, yet no time-out";
    } catch (const NTransactionException& e) {
        EXPECT_EQ(e.GetCode(), 5);
        EXPECT_EQ(e.GetText(), "Timed out");
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_EQ(Controller().GetTransactionCount(), 0u);
    EXPECT_TRUE(TransmitBytes().empty()) << "the released request never goes out";

    // TakeMessage of a record that is not final is a zero-time wait that expires.
    const int id = Controller().Post(Message(0x25, {3}), 4);
    bool peerWantsReply = false;
    EXPECT_THROW(Controller().TakeMessage(id, 0, peerWantsReply), NTransactionException);
    EXPECT_EQ(Controller().WaitTransactions({id, 999}, false, 0, kWaitFinal), 999) << "an unknown id is final";
}

// A disconnection with the second argument true fails the pending Request with code 2. It also
// posts WM_CCP_CONNECTION to the main window, with wParam 1 and the controller's id as lParam.
TEST_F(RealKelvaneTest, LostControllerFailsItsTransactionsAndIsReported)
{
    auto result = std::async(std::launch::async, [&] {
        try {
            Controller().Request(Message(0x25, {3, 2}), 0, 5000);
            return 0;
        } catch (const NTransactionException& e) {
            return e.GetCode();
        }
    });
    // Waits until the request's payload has been written, so the disconnection hits a transaction
    // that is already on the wire.
    while (Transmit().empty())
        std::this_thread::sleep_for(1ms);
    Station().OnTransmitDone(0);
    Station().OnDisconnected(0, true);
    EXPECT_EQ(result.get(), 2);

    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].target, mainWindow);
    EXPECT_EQ(posts[0].message, WM_CCP_CONNECTION);
    EXPECT_EQ(posts[0].wParam, 1u);
    EXPECT_EQ(posts[0].lParam, Controller().GetId());

    // Reconnecting posts the wParam 0 notice, and the disconnection with false posts none, so
    // exactly one post remains.
    Station().OnConnected(0);
    Station().OnDisconnected(0, false);   // shut down by the master: no notice
    const auto later = Posts();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].wParam, 0u);
}

// Repeated RequestItem calls for one item produce a single status request until its reply has been
// read. A call with notify true sends a new request at once.
TEST_F(RealKelvaneTest, StatusRequestsAreSentOnceUnlessNotifyIsNew)
{
    Controller().RequestItem(41, 0, false);
    Controller().RequestItem(41, 0, false);
    EXPECT_EQ(TransmitBytes(), (Bytes{0x03, 0x04, 0xA4, 0x01}));
    Station().OnTransmitDone(0);
    Controller().RequestItem(41, 0, false);
    EXPECT_TRUE(TransmitBytes().empty()) << "no new request before the reply was read";

    Controller().RequestItem(41, 0, true);
    EXPECT_EQ(TransmitBytes(), (Bytes{0x03, 0x04, 0xA5, 0x01}));
}

TEST_F(RealKelvaneTest, RepliesAreReadOnceAndALostLinkReadsOnceMore)
{
    Controller().RequestItem(1, 2, false);
    ASSERT_EQ(Transmit().size(), 1u);
    Station().OnTransmitDone(0);
    // Reply chunk of type 3: the item word (item type shifted left by 2, with the low bit set),
    // then the index, then the value.
    Deliver({{NCCPMessageChunk{3, 0, 0, 0}, Ints({(1 << 2) | 1, 2, -123456})}});

    bool valid = false;
    std::int32_t value = 0;
    ASSERT_TRUE(Controller().ReadItem(1, 2, valid, &value, sizeof value));
    EXPECT_TRUE(valid);
    EXPECT_EQ(value, -123456);
    // The value was already read, and no new reply has come, so ReadItem reports nothing.
    EXPECT_FALSE(Controller().ReadItem(1, 2, valid, &value, sizeof value));

    // After a lost link the next read returns true with valid false, and the request goes out
    // again.
    Station().OnDisconnected(0, true);
    ASSERT_TRUE(Controller().ReadItem(1, 2, valid, &value, sizeof value));
    EXPECT_FALSE(valid);
    const auto resent = Transmit();
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(resent[0].body, Ints({(1 << 2) | 1, 2})) << "sent again with the notify bit";
    Station().OnTransmitDone(0);
    Deliver({{NCCPMessageChunk{3, 0, 0, 0}, Ints({(1 << 2) | 1, 2, 8})}});
    ASSERT_TRUE(Controller().ReadItem(1, 2, valid, &value, sizeof value));
    EXPECT_EQ(value, 8);
    Controller().RequestItem(1, 2, false);
    const auto next = Transmit();
    ASSERT_EQ(next.size(), 1u);
    // Once the reply to the notify request is read, the following request for the item goes out
    // without the low bit.
    EXPECT_EQ(next[0].body, Ints({1 << 2, 2})) << "the re-request mark goes with the acknowledgement";
    Station().OnTransmitDone(0);

    // A reply for an item never asked for is ignored; a buffer of the wrong size gets nothing.
    Deliver({{NCCPMessageChunk{3, 0, 0, 0}, Ints({(2 << 2) | 1, 0, 5})}});
    EXPECT_FALSE(Controller().ReadItem(2, 0, valid, &value, sizeof value));
    Deliver({{NCCPMessageChunk{3, 0, 0, 0}, Ints({(1 << 2) | 1, 2, 9})}});
    std::int16_t small = 0;
    ASSERT_TRUE(Controller().ReadItem(1, 2, valid, &small, sizeof small));
    EXPECT_FALSE(valid);
    EXPECT_EQ(small, 0);
}

// Releasing twice sends a single chunk with the low bit set. The reply to it deletes the request,
// so nothing can be read afterwards.
TEST_F(RealKelvaneTest, ReleasedItemIsSentWithNotifyAndDeletedOnAcknowledgement)
{
    Controller().RequestItem(9, 3, false);
    Transmit();
    Station().OnTransmitDone(0);
    Controller().ReleaseItem(9, 3);
    Controller().ReleaseItem(9, 3);
    const auto chunks = Transmit();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].body, Ints({(9 << 2) | 1, 3}));
    Station().OnTransmitDone(0);
    Deliver({{NCCPMessageChunk{3, 0, 0, 0}, Ints({(9 << 2) | 1, 3, 1})}});
    bool valid = false;
    bool value = false;
    EXPECT_FALSE(Controller().ReadItem(9, 3, valid, &value, sizeof value)) << "the request is gone";
}

// With 140-byte payloads, the large post fills the first payload alone and the pending status
// request waits. The next payload carries two chunks, and the status request is the last of them.
TEST_F(RealKelvaneTest, PayloadsLeaveStatusRequestsOutWhenLittleRoomIsLeft)
{
    Controller().RequestItem(41, 0, false);
    NCCPMessage big(0x21);
    for (int i = 0; i < 200; ++i)
        big.PutInt(1);
    Controller().Post(big, 2);   // priority 2: up to 200 bytes, here room - 20
    const auto first = Transmit(140);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].header.type, 0x21);
    Station().OnTransmitDone(0);
    const auto second = Transmit(140);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].header.type, NCCPMessageChunk::kTypeStatusRequest);

    // More requests than one payload holds go in the following payloads, each payload filled.
    for (int i = 0; i < 30; ++i)
        Controller().RequestItem(1, i, false);
    Station().OnTransmitDone(0);
    std::size_t sent = 0;
    // The 30 requests need several 40-byte payloads. Each payload is checked to be at least 36
    // bytes full, and at most 10 rounds are allowed before the count must reach 30.
    for (int round = 0; round < 10 && sent < 30; ++round) {
        const Bytes payload = TransmitBytes(40);
        EXPECT_GE(payload.size(), 36u);
        sent += Parse(payload).size();
        Station().OnTransmitDone(0);
    }
    EXPECT_EQ(sent, 30u);
}

TEST_F(RealKelvaneTest, LocalItemsAreComputedAndNeverSent)
{
    auto job = std::make_shared<DescribedJob>();
    Controller().SetJob(job);
    struct Case {
        int itemType;
        int index;
        bool valid;
        double value;
    };
    // Requests one local item and reads it into a buffer of the wire type's size, since ReadItem
    // rejects a buffer of any other size.
    auto read = [&](const Case& c) {
        Controller().RequestItem(c.itemType, c.index, false);
        bool valid = false;
        double value = 0;
        const StatusValueType wire = GetStatusWireType(c.itemType, c.index);
        if (wire == kValueFloat) {
            float f = -1;
            if (Controller().ReadItem(c.itemType, c.index, valid, &f, sizeof f))
                value = f;
        } else if (wire == kValueBool) {
            bool b = false;
            if (Controller().ReadItem(c.itemType, c.index, valid, &b, sizeof b))
                value = b;
        } else {
            std::uint32_t u = 0;
            if (Controller().ReadItem(c.itemType, c.index, valid, &u, sizeof u))
                value = u;
        }
        EXPECT_EQ(valid, c.valid) << c.itemType << "/" << c.index;
        EXPECT_DOUBLE_EQ(value, c.value) << c.itemType << "/" << c.index;
    };
    // No job: 40/8 stays 0 and not valid (nothing changed, nothing to read).
    read({40, 8, false, 0});
    // Even without a job, 28/22 reads 1, 28/23 reads 0 and 17/5 reads 4242, all valid.
    read({28, 22, true, 1});
    read({28, 23, true, 0});
    read({17, 5, true, 4242});

    // With a running job, the 40/x and 28/x items follow the job's fields: for example 300 for
    // 40/0 and 40/2, and 1200 for 40/3. 40/1 and 40/7 stay invalid.
    job->Set({true, true, 0, 300, 1200, "JOB"});
    const Case running[] = {
        {40, 0, true, 300}, {40, 1, false, 0}, {40, 2, true, 300}, {40, 3, true, 1200},
        {40, 6, true, 25.0}, {40, 7, false, 0}, {40, 8, true, 25.0}, {28, 23, true, 1},
        {28, 24, true, 0}, {28, 25, true, 1},
    };
    for (const auto& c : running)
        read(c);
    // None of these local requests put a byte on the wire.
    EXPECT_TRUE(TransmitBytes().empty());
}

// A message started by the controller is posted to the main window as WM_CCP_TRANSACTION, with its
// transaction id as wParam, and is handled in OnTransactionDone. An unhandled one is answered by a
// refusal that carries the controller's id and only the kFlagControllerId flag.
TEST_F(RealKelvaneTest, ControllerMessagesAreDispatchedAndUnhandledOnesRefused)
{
    struct Case {
        const char* name;
        int type;
        Bytes body;
        bool acceptDialogs;
        bool refused;
    };
    const Case cases[] = {
        {"dialog command refused by the panels", 0x26, Ints({1}), false, true},
        {"dialog command taken", 0x26, Ints({1}), true, false},
        {"unknown type", 0x30, Ints({1}), false, true},
        {"passthrough taken", 0x24, {0x01, 0x02, 'h', 'i'}, false, false},
        {"configuration changed never counts as handled", 0x23, Ints({7}), false, true},
    };
    // Each case uses a new controller id, so every refusal is matched against its own message.
    int controllerId = 1;
    for (const auto& c : cases) {
        panels.acceptDialogs = c.acceptDialogs;
        Deliver({{NCCPMessageChunk{c.type, NCCPMessageChunk::kFlagControllerId | NCCPMessageChunk::kFlagWantsReply,
                                   controllerId, 0},
                  c.body}});
        const auto posts = Posts();
        ASSERT_EQ(posts.size(), 1u) << c.name;
        EXPECT_EQ(posts[0].message, WM_CCP_TRANSACTION);
        EXPECT_EQ(posts[0].target, mainWindow);
        EXPECT_EQ(posts[0].lParam, Controller().GetId());
        Controller().OnTransactionDone(static_cast<int>(posts[0].wParam));
        const auto chunks = Transmit();
        if (c.refused) {
            ASSERT_EQ(chunks.size(), 1u) << c.name;
            EXPECT_EQ(chunks[0].header.type, kChunkRefuse);
            EXPECT_EQ(chunks[0].header.id, controllerId);
            EXPECT_EQ(chunks[0].header.flags, NCCPMessageChunk::kFlagControllerId);
        } else {
            EXPECT_TRUE(chunks.empty()) << c.name;
        }
        Station().OnTransmitDone(0);
        EXPECT_EQ(Controller().GetTransactionCount(), 0u) << c.name;
        ++controllerId;
    }
    // The passthrough receives the body after its first two bytes. Both dialog commands reach the
    // panels, the refused one included.
    EXPECT_EQ(passthrough.data, "hi");
    EXPECT_EQ(panels.dialogCommands, 2);
}

// The station refuses a notified post. OnTransactionDone then throws the refusal's code 10, and
// the record is removed all the same.
TEST_F(RealKelvaneTest, FailedTransactionsThrowFromOnTransactionDoneAndAreReleased)
{
    const int id = Controller().PostNotify(Message(0x25, {3}), mainWindow, 4);
    Transmit();
    Station().OnTransmitDone(0);
    Deliver({{NCCPMessageChunk{kChunkRefuse, 0, id, 0}, {}}});
    ASSERT_EQ(Posts().size(), 1u);
    try {
        Controller().OnTransactionDone(id);
        ADD_FAILURE();
    } catch (const NTransactionException& e) {
        EXPECT_EQ(e.GetCode(), 10);
    }
    EXPECT_EQ(Controller().GetTransactionCount(), 0u);
}

TEST_F(RealKelvaneTest, StopWaitAsksAgainWhileBusyThenAbortsAndHasADeadline)
{
    // Answers the single status query on the wire and then completes the posted transaction, as
    // the main window would.
    auto answerQuery = [&](Bytes reply) {
        const auto chunks = Transmit();
        Station().OnTransmitDone(0);
        ASSERT_EQ(chunks.size(), 1u);
        ASSERT_EQ(chunks[0].header.type, kMessageStatusQuery);
        Deliver(Reply(chunks[0].header.id, std::move(reply)));
        const auto posts = Posts();
        ASSERT_EQ(posts.size(), 1u);
        Controller().OnTransactionDone(static_cast<int>(posts[0].wParam));
    };
    auto isAbort = [](const std::vector<ReadChunk>& chunks) {
        return chunks.size() == 1 && chunks[0].header.type == kMessageExecution && chunks[0].body == Ints({10});
    };

    // A busy answer (both ints set) sends another query, while a stopped answer sends the
    // execution message with body 10.
    Controller().PostNotify(Message(2, {41, 0}), mainWindow, 4);
    answerQuery(Ints({1, 1}));   // busy: asked again
    answerQuery(Ints({0, 0}));   // stopped: abort
    EXPECT_TRUE(isAbort(Transmit()));
    Station().OnTransmitDone(0);

    Controller().PostNotify(Message(2, {41, 0}), mainWindow, 4);
    answerQuery(Ints({1, 1}));
    // Once kStopWaitLimit has passed on the test clock, even a busy answer leads to the execution
    // message with body 10.
    clock.Advance(NRealKelvane::kStopWaitLimit);
    answerQuery(Ints({1, 1}));   // still busy, but the time is up
    EXPECT_TRUE(isAbort(Transmit()));
}

TEST_F(RealKelvaneTest, ClosingWhileTransmittingAsksAndStopsWithinItsDeadline)
{
    auto job = std::make_shared<DescribedJob>();
    Controller().SetJob(job);
    // With no job running, CanClose returns true at once.
    EXPECT_TRUE(Controller().CanClose());
    job->Set({true, true, 0, 10, 100, "PART.PLT"});

    // The prompt answers in script order: IDYES makes CanClose return false, and IDNO makes it
    // return true.
    prompt.Script(platform::IDYES);
    prompt.Script(platform::IDNO);
    EXPECT_FALSE(Controller().CanClose());
    EXPECT_TRUE(Controller().CanClose());
    const auto shown = prompt.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "PanelDeck is currently transmitting data from job \"PART.PLT\".\n\nFinish transmission ?");
    EXPECT_EQ(shown[0].style, platform::MB_YESNO | platform::MB_ICONEXCLAMATION);

    // A controller that stays busy for ever: each answer costs 10 s of the clock.
    auto closed = std::async(std::launch::async, [&] {
        Controller().OnClose();
        return true;
    });
    std::vector<ReadChunk> seen;
    Serve(*this, closed, [&](const ReadChunk& c) {
        clock.Advance(10s);
        return Reply(c.header.id, Ints({1, 1}));
    }, &seen);
    // The final execution message asks for no reply, so Serve may return before it is out. Three
    // more rounds collect it.
    for (int round = 0; round < 3; ++round) {   // the abort is posted last, without a reply
        for (const auto& chunk : Transmit())
            seen.push_back(chunk);
        Station().OnTransmitDone(0);
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().header.type, kMessageExecution);
    EXPECT_EQ(seen.front().body, Ints({1}));
    EXPECT_EQ(seen.back().header.type, kMessageExecution);
    EXPECT_EQ(seen.back().body, Ints({10}));
    // At most 8 chunks are allowed: the 10 s steps must reach the deadline within a few queries.
    EXPECT_LE(seen.size(), 8u) << "the busy answers ran into the deadline";
    EXPECT_EQ(job->Aborts(), 1);
}

TEST_F(RealKelvaneTest, MalformedPayloadsAndStrayChunksAreDroppedAndCounted)
{
    const Bytes malformed[] = {
        {0x09, 0x04},               // entry longer than the payload
        {0x01, 0x81},               // header cut inside
        {0x02, 0x04, 0xA4},         // a status request from the controller
        {0x03, 0x4B, 0x01, 0x07},   // flags word present but cut
    };
    unsigned expected = 0;
    // Each malformed payload is dropped whole and raises the dropped-chunk count by one.
    for (const auto& payload : malformed) {
        Station().OnDataReceived(0, payload.data(), static_cast<int>(payload.size()));
        EXPECT_EQ(Controller().GetDroppedChunkCount(), ++expected);
    }
    // A chunk of type 1 and a reply for an id that has no record are both dropped, and neither
    // creates a record nor posts a message.
    Deliver({{NCCPMessageChunk{1, 0, 321, 0}, {1, 2, 3}}, {NCCPMessageChunk{kMessageReply, 0, 654, 0}, {1}}});
    EXPECT_EQ(Controller().GetDroppedChunkCount(), expected + 2);
    EXPECT_EQ(Controller().GetTransactionCount(), 0u);
    EXPECT_TRUE(Posts().empty());
}

}  // namespace
}  // namespace ZEL::test
