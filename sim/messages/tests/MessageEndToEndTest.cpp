// The controller object on the real master station (engine, comms thread, termios port) against the
// message-level simulated controller on a pseudo-terminal.

#include "KelvaneMessageSimulator.h"

#include "FifoPoster.h"
#include "MessageTestBodies.h"
#include "IControllerLink.h"
#include "IPanelEvents.h"
#include "NRealKelvane.h"
#include "NTransactionException.h"
#include "PCCPMasterStation.h"
#include "PStatusCache.h"
#include "RefusingPassthroughSink.h"
#include "TermiosSerialPort.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>

namespace sim::test {
namespace {

using namespace std::chrono_literals;
// Base wait for posts and simulator messages; WaitPost scales it by machine load, NextAtSim uses
// it as is.
constexpr auto kPatience = 10s;

// What the controller directory answers: the station's view of the controller's address.
class StationLink final : public ZEL::IControllerLink {
public:
    // Connected only when the controller is a real Kelvane the station holds an address for, and
    // that address's slot is open on the port.
    bool IsConnected(const ZEL::NController& controller) const override
    {
        int address = 0;
        return Find(controller, address) && station->Port().IsSlotConnected(address);
    }
    std::uint32_t GetLinkStatistic(const ZEL::NController& controller, int id) const override
    {
        int address = 0;
        // Unknown controllers report 0 for every statistic.
        return Find(controller, address) ? station->GetStatistic(address, id) : 0;
    }
    ZEL::PCCPMasterStation* station = nullptr;

private:
    bool Find(const ZEL::NController& controller, int& address) const
    {
        const auto* real = dynamic_cast<const ZEL::NRealKelvane*>(&controller);
        return station && real && station->FindAddress(real, address);
    }
};

class KeepingPanels final : public ZEL::IPanelEvents {
public:
    // Accepts every dialog command and keeps the last one, so the chunked-message case can compare
    // its body.
    bool OnDialogCommand(ZEL::NController&, ZEL::NCCPMessage& message) override
    {
        received = message;
        return true;
    }
    void RefreshAllPanels() override {}
    std::optional<ZEL::NCCPMessage> received;
};

class MessageEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.Start()) << simulator.LastError();
        ZEL::PCCPPortServices ports;
        // The port number is ignored: every port opens the simulator's pseudo-terminal, and a
        // failed open returns null with the port's error.
        ports.openPort = [device = simulator.DevicePath()](int, std::uint32_t& error) {
            auto port = std::make_unique<platform::TermiosSerialPort>();
            if (!port->Open(device)) {
                error = port->LastError();
                return std::unique_ptr<platform::ISerialPort>();
            }
            return std::unique_ptr<platform::ISerialPort>(std::move(port));
        };
        station = std::make_unique<ZEL::PCCPMasterStation>(nullptr, ports);
        link.station = station.get();
        controller.SetMainWindow(mainWindow);
        station->Port().Configure(1, 115200);
        station->SetController(0, &controller);
        ASSERT_TRUE(station->Connect(ZEL::PCCPMasterStation::kAllAddresses, true));
        const auto connected = WaitPost(ZEL::WM_CCP_CONNECTION);
        ASSERT_TRUE(connected);
        // wParam 0 marks the connection coming up; the lost-controller case expects 1 when it
        // goes.
        EXPECT_EQ(connected->wParam, 0u);
    }

    void TearDown() override
    {
        // Off the station's address before anything of the controller goes, then the comms thread ends.
        if (station)
            station->SetController(0, nullptr);
        station.reset();
    }

    std::optional<platform::PostedMessage> WaitPost(std::uint32_t message)
    {
        // Other posts are read and dropped while waiting, so a caller sees only the first post of
        // the kind asked for within the deadline.
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(kPatience);
        while (std::chrono::steady_clock::now() < deadline)
            if (auto posted = poster.WaitForMessage(100ms); posted && posted->message == message)
                return posted;
        return std::nullopt;
    }

    SimMessageController& Sim() { return simulator.Messages(0); }

    SimMessage NextAtSim()
    {
        // On a timeout a failure is recorded and an empty message returned, so the case goes on to
        // its next checks.
        auto message = Sim().WaitMessage(kPatience);
        EXPECT_TRUE(message);
        return message ? *message : SimMessage{};
    }

    KelvaneMessageSimulator simulator{{0}};
    platform::PostTargets targets;
    platform::FifoPoster poster{targets};
    platform::PostTargetId mainWindow = targets.Register();
    StationLink link;
    KeepingPanels panels;
    ZEL::RefusingPassthroughSink passthrough;
    ZEL::NControllerServices services{poster, platform::SteadyClock::Instance(), link, panels, passthrough, nullptr};
    ZEL::NRealKelvane controller{"Kelvane00", services};
    // Declared last so it is destroyed first, before the controller it points at; TearDown also
    // resets it after unhooking the controller.
    std::unique_ptr<ZEL::PCCPMasterStation> station;
};

TEST_F(MessageEndToEnd, RequestRoundTripsOverTheLine)
{
    // Flag 41 set to 1 at the simulator must read back as set through a full round trip on the
    // line.
    Sim().SetItem(41, 0, 1);
    EXPECT_TRUE(controller.QueryStatusFlag(41, 0, 0, 5000));

    Sim().SetAnswer(0x25, [](const SimMessage& request) {
        // Echoes the request body, so the reply must decode to the same int and string that were
        // put in.
        return SimAnswer{SimAnswerKind::Reply, request.body};   // the request's fields back
    });
    ZEL::NCCPMessage request(0x25);
    request.PutInt(3);
    request.PutString("PART");
    ZEL::NCCPMessage reply = controller.Request(request, 0, 5000);
    EXPECT_EQ(reply.GetInt(), 3);
    std::string text;
    reply.GetString(text);
    EXPECT_EQ(text, "PART");
}

TEST_F(MessageEndToEnd, LongMessagesAreChunkedAndReassembledOnTheFarSide)
{
    const ZEL::NCCPMessage toController = Counting(0x24, 350);
    controller.SendAndWait(toController, 0, 5000);
    SimMessage seen = NextAtSim();
    // At flags 0 chunks carry 100 bytes, so 350 bytes leave as 100, 100, 100 and 50, and are
    // reassembled whole.
    EXPECT_EQ(seen.chunkSizes, (std::vector<std::size_t>{100, 100, 100, 50}));
    EXPECT_EQ(seen.body, BodyOf(toController));

    const ZEL::NCCPMessage fromController = Counting(0x26, 300);
    // The reverse direction: 300 bytes from the simulator must arrive as one message, which
    // reaches the panels only once OnTransactionDone runs with the posted transaction number.
    Sim().SendMessage(0x26, BodyOf(fromController), false);
    const auto done = WaitPost(ZEL::WM_CCP_TRANSACTION);
    ASSERT_TRUE(done);
    controller.OnTransactionDone(static_cast<int>(done->wParam));
    ASSERT_TRUE(panels.received);
    EXPECT_EQ(panels.received->GetType(), 0x26);
    EXPECT_EQ(BodyOf(*panels.received), BodyOf(fromController));
}

TEST_F(MessageEndToEnd, SubscriptionBringsValuesAndNotices)
{
    ZEL::PStatusCache& cache = controller.GetStatusCache();
    const auto window = targets.Register();
    Sim().SetTextItem(20, 0, "PART.PLT");
    // The subscription asks for the window to be told with 2 as wParam; the poll loop drives
    // cache.Poll until the string arrives.
    cache.Subscribe(20, 0, cache.NewSubscriberId(), 10, true, window, 2);
    platform::PollUntil(
        [&] {
            if (cache.GetString(20, 0) == "PART.PLT")
                return true;
            cache.Poll();
            return false;
        },
        platform::LoadScaled(kPatience), 5ms);
    EXPECT_EQ(cache.GetString(20, 0), "PART.PLT");
    const auto changed = WaitPost(ZEL::WM_STATUS_CHANGED);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->target, window);
    EXPECT_EQ(changed->wParam, 2u);
}

TEST_F(MessageEndToEnd, TimeOutFailsTheWaiter)
{
    // A silent controller lets the 200 ms timeout run out, which throws code 5 with the text Timed
    // out.
    Sim().SetAnswer(0x25, [](const SimMessage&) { return SimAnswer{SimAnswerKind::Silent, {}}; });
    try {
        controller.Request(Counting(0x25, 2), 0, 200);
        ADD_FAILURE();
    } catch (const ZEL::NTransactionException& e) {
        EXPECT_EQ(e.GetCode(), 5);
        EXPECT_EQ(e.GetText(), "Timed out");
    }
}

TEST_F(MessageEndToEnd, LostControllerFailsItsTransactionAndIsReported)
{
    Sim().SetAnswer(0x25, [](const SimMessage&) { return SimAnswer{SimAnswerKind::Silent, {}}; });
    // Request blocks, so it runs on another thread while this one waits for it to reach the
    // simulator and then silences the link.
    auto result = std::async(std::launch::async, [&] {
        try {
            controller.Request(Counting(0x25, 2), 0, 20000);
            return 0;
        } catch (const ZEL::NTransactionException& e) {
            return e.GetCode();
        }
    });
    EXPECT_EQ(NextAtSim().type, 0x25);
    simulator.Link().ChangeFaults(0, [](SimFaultSettings& faults) { faults.SetSilent(true); });
    ASSERT_EQ(result.wait_for(kPatience), std::future_status::ready);
    // Code 2 is what the lost connection gives the waiting request, within the 10 s wait and so
    // before its 20 s timeout.
    EXPECT_EQ(result.get(), 2);
    const auto lost = WaitPost(ZEL::WM_CCP_CONNECTION);
    ASSERT_TRUE(lost);
    // wParam 1 reports the connection lost, and lParam names which controller.
    EXPECT_EQ(lost->wParam, 1u);
    EXPECT_EQ(lost->lParam, controller.GetId());
}

}  // namespace
}  // namespace sim::test
