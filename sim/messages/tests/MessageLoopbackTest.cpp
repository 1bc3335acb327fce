// The controller object against the message-level simulated controller through a station without a
// line: its own comms thread against the test's user thread. Run it under ThreadSanitizer too.

#include "LoopbackStation.h"

#include "FifoPoster.h"
#include "MessageTestBodies.h"
#include "IControllerLink.h"
#include "IPanelEvents.h"
#include "NRealKelvane.h"
#include "NTransactionException.h"
#include "PStatusCache.h"
#include "RefusingPassthroughSink.h"
#include "SimMachine.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace sim::test {
namespace {

using namespace std::chrono_literals;
// Base wait, scaled by machine load in WaitPost and the poll loops.
constexpr auto kPatience = 10s;

class AlwaysConnected final : public ZEL::IControllerLink {
public:
    // No line exists to drop, so every controller counts as connected and every link statistic is
    // 0.
    bool IsConnected(const ZEL::NController&) const override { return true; }
    std::uint32_t GetLinkStatistic(const ZEL::NController&, int) const override { return 0; }
};

// Panels that keep the dialog commands they are given (and refuse them, as no dialog is open).
class KeepingPanels final : public ZEL::IPanelEvents {
public:
    bool OnDialogCommand(ZEL::NController&, ZEL::NCCPMessage& message) override
    {
        std::lock_guard lock(mutex);
        received = message;
        // Refusing makes the controller answer a message that wanted a reply with a refusal, which
        // the chunked-message case checks for.
        return false;
    }
    void RefreshAllPanels() override {}
    std::mutex mutex;
    std::optional<ZEL::NCCPMessage> received;
};

class MessageLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before Start, so the connection post made when the station connects has a window to
        // go to.
        controller.SetMainWindow(mainWindow);
        station.Start();
        const auto connected = WaitPost(ZEL::WM_CCP_CONNECTION);
        ASSERT_TRUE(connected);
        EXPECT_EQ(connected->wParam, 0u);
    }

    std::optional<platform::PostedMessage> WaitPost(std::uint32_t message)
    {
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(kPatience);
        while (std::chrono::steady_clock::now() < deadline)
            if (auto posted = poster.WaitForMessage(100ms); posted && posted->message == message)
                return posted;
        return std::nullopt;
    }

    SimMessageController& Sim() { return station.Controller(); }

    // The next message the simulated controller got that is not a status request reply's echo.
    SimMessage NextAtSim()
    {
        auto message = Sim().WaitMessage(kPatience);
        EXPECT_TRUE(message);
        return message ? *message : SimMessage{};
    }

    platform::PostTargets targets;
    platform::FifoPoster poster{targets};
    platform::PostTargetId mainWindow = targets.Register();
    AlwaysConnected link;
    KeepingPanels panels;
    ZEL::RefusingPassthroughSink passthrough;
    ZEL::NControllerServices services{poster, platform::SteadyClock::Instance(), link, panels, passthrough, nullptr};
    ZEL::NRealKelvane controller{"Kelvane00", services};
    // Declared after the controller, so it is destroyed first and its thread stops before the
    // controller goes; the payload limit is the default 523.
    LoopbackStation station{controller};
};

TEST_F(MessageLoopback, RequestRoundTrips)
{
    Sim().SetItem(41, 0, 1);
    EXPECT_TRUE(controller.QueryStatusFlag(41, 0, 0, 5000));
    // Clearing the flag must read back as not set, so the answer reflects the current item rather
    // than an earlier one.
    Sim().SetItem(41, 0, 0);
    EXPECT_FALSE(controller.QueryStatusFlag(41, 0, 0, 5000));

    // The reply body 0x00, 0x2A decodes as the ints 0 and 42, as the request's 3 and 5 leave as
    // the bytes 0x03, 0x05.
    Sim().SetAnswer(0x25, [](const SimMessage&) { return SimAnswer{SimAnswerKind::Reply, {0x00, 0x2A}}; });
    ZEL::NCCPMessage request(0x25);
    request.PutInt(3);
    request.PutInt(5);
    ZEL::NCCPMessage reply = controller.Request(request, 0, 5000);
    EXPECT_EQ(reply.GetInt(), 0);
    EXPECT_EQ(reply.GetInt(), 42);

    // The two flag queries reached the simulator first; the third message is the request.
    NextAtSim();
    NextAtSim();
    const SimMessage seen = NextAtSim();
    EXPECT_EQ(seen.type, 0x25);
    EXPECT_TRUE(seen.wantsReply);
    EXPECT_EQ(seen.body, (Bytes{0x03, 0x05}));
}

TEST_F(MessageLoopback, LongMessagesLeaveInTheChunkSizesOfTheirPriority)
{
    struct Case {
        int flags;
        std::size_t bytes;
        std::vector<std::size_t> chunks;
    };
    // Payloads of 523 bytes: a chunk has room for 521 bytes, priority 3 takes all but 20 of them.
    const Case cases[] = {
        {1, 180, {50, 50, 50, 30}},
        {0, 350, {100, 100, 100, 50}},
        {2, 350, {200, 150}},
        {3, 1200, {501, 501, 198}},
    };
    // Each chunk size follows from the priority in flags: 180 bytes at 50 give 50, 50, 50, 30; 350
    // at 200 give 200, 150; 1200 at 501 give 501, 501, 198.
    for (const auto& c : cases) {
        const ZEL::NCCPMessage message = Counting(0x24, c.bytes);
        controller.SendAndWait(message, c.flags, 5000);
        const SimMessage seen = NextAtSim();
        EXPECT_EQ(seen.chunkSizes, c.chunks) << "flags " << c.flags;
        EXPECT_EQ(seen.body, BodyOf(message)) << "flags " << c.flags;
    }
}

TEST_F(MessageLoopback, ControllerMessageInChunksIsReassembledAndRefusedWhenUnhandled)
{
    const ZEL::NCCPMessage sent = Counting(0x26, 300);
    // simId is the id the controller's refusal must carry back to the simulator.
    const int simId = Sim().SendMessage(0x26, BodyOf(sent), true);

    const auto done = WaitPost(ZEL::WM_CCP_TRANSACTION);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->target, mainWindow);
    EXPECT_EQ(done->lParam, controller.GetId());
    // Handing the posted transaction number to OnTransactionDone is what passes the message to the
    // panels, which refuse it.
    controller.OnTransactionDone(static_cast<int>(done->wParam));
    {
        std::lock_guard lock(panels.mutex);
        ASSERT_TRUE(panels.received);
        EXPECT_EQ(BodyOf(*panels.received), BodyOf(sent));
    }
    const SimMessage refusal = NextAtSim();
    EXPECT_EQ(refusal.type, ZEL::kChunkRefuse);
    EXPECT_EQ(refusal.id, simId);
    EXPECT_TRUE(refusal.controllerIssued);
}

TEST_F(MessageLoopback, RefusalAbortAndSilenceEndTheRequest)
{
    struct Case {
        SimAnswerKind answer;
        int timeoutMs;
        int code;
        const char* text;
    };
    // Refuse gives code 10 and Abort code 4, both with empty text; silence outlasts the 150 ms
    // timeout and gives 5, Timed out.
    const Case cases[] = {
        {SimAnswerKind::Refuse, 5000, 10, ""},
        {SimAnswerKind::Abort, 5000, 4, ""},
        {SimAnswerKind::Silent, 150, 5, "Timed out"},
    };
    for (const auto& c : cases) {
        // Each case replaces the answer for type 0x25, so only the current case's kind is in
        // force.
        Sim().SetAnswer(0x25, [&](const SimMessage&) { return SimAnswer{c.answer, {}}; });
        try {
            controller.Request(Counting(0x25, 2), 0, c.timeoutMs);
            ADD_FAILURE() << c.code;
        } catch (const ZEL::NTransactionException& e) {
            EXPECT_EQ(e.GetCode(), c.code);
            EXPECT_EQ(e.GetText(), c.text);
        }
        // Every case still finds its own request at the simulator, so each message read here
        // belongs to this case.
        const SimMessage request = NextAtSim();
        EXPECT_EQ(request.type, 0x25);
        if (c.answer == SimAnswerKind::Silent) {
            // The request the console gave up on is aborted on the line, then forgotten.
            const SimMessage abort = NextAtSim();
            EXPECT_EQ(abort.type, ZEL::kChunkAbort);
            EXPECT_EQ(abort.id, request.id);
        }
        // No transaction may stay pending after any of the three endings.
        EXPECT_EQ(controller.GetTransactionCount(), 0u);
    }
}

TEST_F(MessageLoopback, SubscriptionFillsTheCacheAndTellsTheWindow)
{
    ZEL::PStatusCache& cache = controller.GetStatusCache();
    const auto window = targets.Register();
    Sim().SetItem(14, 0, 7);
    // Subscribes item 14 for the window, which is to be told with 1 as wParam.
    cache.Subscribe(14, 0, cache.NewSubscriberId(), 10, true, window, 1);

    // Polls the cache until item 14 holds the value; cache.Poll is what lets the subscription ask
    // for it.
    auto pollUntil = [&](long value) {
        return platform::PollUntil(
            [&] {
                if (cache.GetLong(14, 0) == value)
                    return true;
                cache.Poll();
                return false;
            },
            platform::LoadScaled(kPatience), 2ms);
    };
    ASSERT_TRUE(pollUntil(7));
    EXPECT_TRUE(cache.IsValid(14, 0));
    // Either the simulator's last request for the item was the notifying kind, or the item was
    // asked for more than once.
    EXPECT_TRUE(Sim().LastRequestNotified(14, 0) || Sim().RequestCount(14, 0) > 1);
    const auto changed = WaitPost(ZEL::WM_STATUS_CHANGED);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->target, window);
    EXPECT_EQ(changed->wParam, 1u);

    Sim().SetItem(14, 0, 9);
    // A later change must reach the cache through the same subscription.
    EXPECT_TRUE(pollUntil(9));
}

TEST_F(MessageLoopback, TheSimulatedMachineAnswersTheConfigurationQuery)
{
    // The machine answers through the simulated controller, so config.Query reads its axes and
    // signal tables over the loopback.
    SimMachine machine{Sim()};
    ZEL::PControllerConfig& config = controller.GetConfig();
    config.Query();
    ASSERT_EQ(config.Axes().size(), 3u);
    const struct {
        double low, high, velocity;
    } axes[] = {{0.0, 0.6, 0.05}, {0.0, 0.4, 0.05}, {-0.15, 0.0, 0.02}};   // metres and metres per second
    for (std::size_t i = 0; i < 3; ++i) {
        const ZEL::PAxisInfo& axis = config.Axes()[i];
        EXPECT_TRUE(axis.linear);
        EXPECT_DOUBLE_EQ(axis.scale, 1e-6) << "1 µm per count";
        EXPECT_NEAR(axis.low, axes[i].low, 1e-12) << i;
        EXPECT_NEAR(axis.high, axes[i].high, 1e-12) << i;
        EXPECT_NEAR(axis.maximumVelocity, axes[i].velocity, 1e-12) << i;
    }
    ASSERT_EQ(config.Outputs().size(), 1u);
    ASSERT_EQ(config.Inputs().size(), 1u);
    EXPECT_EQ(config.Outputs()[0].unitGroup, 9);   // voltage
    EXPECT_DOUBLE_EQ(config.Outputs()[0].fullScale, 10.0);
    EXPECT_DOUBLE_EQ(config.Inputs()[0].fullScale, 10.0);

    // The cache turns the machine's counts into base units through those tables.
    ZEL::PStatusCache& cache = controller.GetStatusCache();
    const auto window = targets.Register();
    cache.Subscribe(1, 0, cache.NewSubscriberId(), 10, true, window, 1);
    cache.Subscribe(4, 0, cache.NewSubscriberId(), 10, true, window, 2);
    platform::PollUntil(
        [&] {
            if (cache.IsValid(1, 0) && cache.IsValid(4, 0))
                return true;
            cache.Poll();
            return false;
        },
        platform::LoadScaled(kPatience), 2ms);
    // At 1 µm per count, X at 100 mm is 100000 counts, which the cache turns into 0.1 m.
    EXPECT_NEAR(cache.GetDouble(1, 0), 0.1, 1e-12) << "X at 100 mm";
    EXPECT_NEAR(cache.GetDouble(4, 0), 100.0, 1e-9) << "feed override 100 %";
}

TEST_F(MessageLoopback, LostControllerFailsTheWaiterAndIsReported)
{
    // Request blocks, so it runs on its own thread while this one sees it arrive and then drops
    // the station.
    Sim().SetAnswer(0x25, [](const SimMessage&) { return SimAnswer{SimAnswerKind::Silent, {}}; });
    auto result = std::async(std::launch::async, [&] {
        try {
            controller.Request(Counting(0x25, 2), 0, 10000);
            return 0;
        } catch (const ZEL::NTransactionException& e) {
            return e.GetCode();
        }
    });
    EXPECT_EQ(NextAtSim().type, 0x25);
    station.Stop(true);
    // Stop(true) reports a lost connection, which fails the waiting request with code 2.
    EXPECT_EQ(result.get(), 2);
    const auto lost = WaitPost(ZEL::WM_CCP_CONNECTION);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->wParam, 1u);
    // wParam 1 marks the connection lost and lParam carries the controller's id; the station's
    // destructor does not stop it again, as the thread is already joined.
    EXPECT_EQ(lost->lParam, controller.GetId());
}

// Requests, status polls, controller messages and item changes all at once, from three threads
// besides the comms thread.
TEST_F(MessageLoopback, ConcurrentTrafficStaysConsistent)
{
    std::atomic<bool> stop{false};
    // Changes item 1 and sends a controller message every millisecond until told to stop.
    std::thread changer([&] {
        for (int i = 0; !stop; ++i) {
            Sim().SetItem(1, 0, i);
            Sim().SendMessage(0x26, {0x01}, false);
            std::this_thread::sleep_for(1ms);
        }
    });
    ZEL::PStatusCache& cache = controller.GetStatusCache();
    // Item 1 is subscribed so its changes flow through the cache while the requests run.
    cache.Subscribe(1, 0, cache.NewSubscriberId(), 5, true, targets.Register(), 0);
    int answered = 0;
    for (int i = 0; i < 40; ++i) {
        Sim().SetItem(41, 0, i % 2);
        // Each query alternates the flag, so answered counts the queries whose result matched what
        // was just set.
        answered += controller.QueryStatusFlag(41, 0, 0, 5000) == (i % 2 == 1);
        cache.Poll();
        // Drains posts without waiting and completes each transaction, so the changer's controller
        // messages are delivered to the panels.
        while (auto posted = poster.WaitForMessage(0ms))
            if (posted->message == ZEL::WM_CCP_TRANSACTION)
                controller.OnTransactionDone(static_cast<int>(posted->wParam));
    }
    stop = true;
    changer.join();
    EXPECT_EQ(answered, 40);
    // No chunk may be dropped under the mixed load.
    EXPECT_EQ(controller.GetDroppedChunkCount(), 0u);
}

}  // namespace
}  // namespace sim::test
