// The port handle on a real comms thread: opening, line settings, waking, and stopping.
#include "PCCPPort.h"

#include "PCCPCommsThread.h"

#include "PCCPFakeController.h"
#include "PCCPFakeSerialPort.h"
#include "PCCPRecordingClient.h"
#include "PCCPStatistics.h"
#include "ScriptedPrompt.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace ZEL::test {
namespace {

using namespace std::chrono_literals;

// Waits for a condition the comms thread brings about; generous, since other builds share the machine.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s)
{
    return platform::PollUntil(condition, platform::LoadScaled(limit), 1ms);
}

// A port whose device goes: what became of it once the comms thread let it go.
struct GonePort {
    std::atomic<bool> freed{false};
    std::atomic<int> closes{0};
    std::atomic<int> failedWrites{0};

    void Watch(PCCPFakeSerialPort& port)
    {
        port.onDestroyed = [this, &port] {
            closes = port.CloseCount();
            failedWrites = port.FailedWriteCount();
            freed = true;
        };
    }
};

class PCCPPortTest : public ::testing::Test {
protected:
    // The factory hands out the prepared fake port (once; later calls get fresh ones). The comms thread
    // calls it too, when it opens a port again by itself.
    PCCPPortServices Services()
    {
        PCCPPortServices services;
        services.openPort = [this](int comNumber, std::uint32_t& error) -> std::unique_ptr<platform::ISerialPort> {
            std::lock_guard lock(factoryMutex);
            ++factoryCalls;
            openedCom = comNumber;
            if (openError) {
                error = openError;
                return nullptr;
            }
            if (next)
                return std::move(next);
            return std::make_unique<PCCPFakeSerialPort>();
        };
        services.prompt = &prompt;
        return services;
    }

    // The next port while a comms thread may be asking for one.
    void Offer(std::unique_ptr<PCCPFakeSerialPort> port, std::uint32_t error)
    {
        std::lock_guard lock(factoryMutex);
        next = std::move(port);
        openError = error;
    }

    // A port on the prepared fake device at the COM number, a controller at address 0 connected there, and
    // the device watched for when the comms thread lets it go; null when the controller did not connect.
    std::unique_ptr<PCCPPort> OpenConnected(int comNumber, GonePort& device)
    {
        fakeControllers.emplace(*fake);
        fakeControllers->At(0).present = true;
        device.Watch(*fake);
        auto port = std::make_unique<PCCPPort>(&client, Services());
        port->Configure(comNumber, 115200);
        port->EnableSlot(0, true);
        if (!port->Open() || !Eventually([&] { return port->IsSlotConnected(0); }))
            return nullptr;
        return port;
    }

    std::mutex factoryMutex;
    std::unique_ptr<PCCPFakeSerialPort> next = std::make_unique<PCCPFakeSerialPort>();
    PCCPFakeSerialPort* fake = next.get();  // valid while the port lives
    std::uint32_t openError = 0;
    std::atomic<int> factoryCalls{0};
    std::atomic<int> openedCom{0};
    std::optional<PCCPFakeController> fakeControllers;  // answering on the prepared fake device
    platform::ScriptedPrompt prompt;
    PCCPRecordingClient client;
};

TEST_F(PCCPPortTest, ConnectsAControllerAndStopsWithinASecond)
{
    PCCPFakeController controllers(*fake);
    controllers.At(0).present = true;
    auto port = std::make_unique<PCCPPort>(&client, Services());
    port->Configure(4, 115200);
    port->EnableSlot(0, true);
    ASSERT_TRUE(port->Open());
    EXPECT_EQ(openedCom, 4);
    ASSERT_TRUE(Eventually([&] { return port->IsSlotConnected(0); }));
    ASSERT_TRUE(Eventually([&] { return port->GetStatistic(0, PCCPStatistics::ClmsTransmitted) >= 2; }));

    const auto start = std::chrono::steady_clock::now();
    port.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, platform::LoadScaled(1s));
    EXPECT_EQ(client.Events(), (std::vector<std::string>{"connected 0", "closed 0"}));
    EXPECT_TRUE(prompt.Shown().empty());
}

TEST_F(PCCPPortTest, OpenAppliesEightDataBitsEvenParityOneStopBitAtTheConfiguredRate)
{
    PCCPPort port(&client, Services());
    port.Configure(2, 38400);
    ASSERT_TRUE(port.Open());
    const platform::LineSettings settings = fake->CurrentSettings();
    EXPECT_EQ(settings.baud, 38400);
    EXPECT_EQ(settings.dataBits, 8);
    EXPECT_EQ(settings.parity, platform::Parity::Even);
    EXPECT_EQ(settings.stopBits, 1);
    EXPECT_TRUE(settings.checkParity);
    EXPECT_EQ(port.GetPortNumber(), 2);
}

TEST_F(PCCPPortTest, OpenAloneDoesNotPollAnIdleAddress)
{
    PCCPPort port(&client, Services());
    ASSERT_TRUE(port.Open());
    // An Open of the open port has the comms thread apply the settings again between two polls. Once it has
    // done so twice, the thread has been round its loop with the port at least once: a poll would have gone out.
    for (int round = 0; round < 2; ++round) {
        const int configured = fake->ConfigureCount();
        ASSERT_TRUE(port.Open());
        ASSERT_TRUE(Eventually([&] { return fake->ConfigureCount() > configured; }));
    }
    EXPECT_TRUE(fake->Writes().empty());
    port.EnableSlot(1, true);  // switching on wakes the thread
    EXPECT_TRUE(Eventually([&] { return !fake->Writes().empty(); }));
}

TEST_F(PCCPPortTest, RefusedBaudRateClosesThePortAndALaterOpenTriesAgain)
{
    for (const bool silently : {false, true}) {
        SCOPED_TRACE(silently ? "rate read back unchanged" : "rate refused");
        next = std::make_unique<PCCPFakeSerialPort>();
        fake = next.get();
        if (silently)
            fake->keepsOldBaud = true;
        else
            fake->RefuseBauds({57600});
        int closes = 0;
        factoryCalls = 0;
        fake->onDestroyed = [&closes, port = fake] { closes = port->CloseCount(); };

        PCCPPort port(&client, Services());
        port.Configure(1, 57600);
        EXPECT_FALSE(port.Open());
        EXPECT_EQ(port.GetLastError(), platform::kErrorBaudNotTaken);
        EXPECT_EQ(closes, 1);  // closed, then dropped
        EXPECT_TRUE(port.Open());  // a fresh port from the factory takes the rate
        EXPECT_EQ(factoryCalls, 2);
    }
}

TEST_F(PCCPPortTest, FailedOpenReportsTheSystemError)
{
    openError = ENOENT;
    PCCPPort port(&client, Services());
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.GetLastError(), static_cast<std::uint32_t>(ENOENT));
}

TEST_F(PCCPPortTest, OpenOnAnOpenPortLeavesThePortWithTheRunningThread)
{
    PCCPFakeController controllers(*fake);
    controllers.At(0).present = true;
    PCCPPort port(&client, Services());
    port.Configure(1, 115200);
    port.EnableSlot(0, true);
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(Eventually([&] { return port.IsSlotConnected(0); }));

    // The thread applies the new rate between two polls.
    port.Configure(1, 19200);
    EXPECT_TRUE(port.Open());
    EXPECT_TRUE(Eventually([&] { return fake->CurrentSettings().baud == 19200; }));

    // A refused rate leaves the port open at its old rate, and the link goes on.
    fake->RefuseBauds({9600});
    const int configures = fake->ConfigureCount();
    port.Configure(1, 9600);
    EXPECT_TRUE(port.Open());
    EXPECT_TRUE(Eventually([&] { return fake->ConfigureCount() > configures; }));
    EXPECT_EQ(fake->CurrentSettings().baud, 19200);
    EXPECT_EQ(factoryCalls, 1);
    EXPECT_EQ(fake->CloseCount(), 0);
    const auto polls = port.GetStatistic(0, PCCPStatistics::ClmsTransmitted);
    EXPECT_TRUE(Eventually([&] { return port.GetStatistic(0, PCCPStatistics::ClmsTransmitted) > polls + 2; }));
    EXPECT_TRUE(port.IsSlotConnected(0));
}

TEST_F(PCCPPortTest, PortWhoseDeviceWentIsClosedAndOpenedAgainByItselfOnceTheDeviceIsBack)
{
    GonePort first;
    const std::unique_ptr<PCCPPort> port = OpenConnected(3, first);
    ASSERT_NE(port, nullptr);

    // The device goes: the controller is told it was lost, and the port is closed and let go, so that
    // nothing more is written to it. While the device is away, opening it fails now and then.
    Offer(nullptr, ENOENT);
    fake->HangUp();
    ASSERT_TRUE(Eventually([&] { return first.freed.load(); }));
    EXPECT_EQ(first.closes, 1);
    EXPECT_LE(first.failedWrites, 8) << "only the polls that find the address lost";
    EXPECT_FALSE(port->IsSlotConnected(0));
    EXPECT_EQ(client.Events(), (std::vector<std::string>{"connected 0", "lost 0"}));
    EXPECT_EQ(port->GetStatistic(0, PCCPStatistics::Disconnections), 1u);
    ASSERT_TRUE(Eventually([&] { return factoryCalls >= 3; }, 10s)) << "tried, found nothing, tried again";
    EXPECT_EQ(openedCom, 3);

    // The device answers again (on its old path, or on the one the port map names by now): the comms
    // thread opens it by itself, and the lost address is probed and connected there.
    auto back = std::make_unique<PCCPFakeSerialPort>();
    PCCPFakeController again(*back);
    again.At(0).present = true;
    Offer(std::move(back), 0);
    ASSERT_TRUE(Eventually([&] { return port->IsSlotConnected(0); }, 10s));
    EXPECT_EQ(client.Events(), (std::vector<std::string>{"connected 0", "lost 0", "connected 0"}));

    // A live port is left as it is.
    const int calls = factoryCalls;
    EXPECT_TRUE(port->Open());
    EXPECT_EQ(factoryCalls, calls);
}

// Nobody wants a line whose every address was switched off: its device is not looked for any more.
TEST_F(PCCPPortTest, PortWhoseAddressesAreAllOffIsNotOpenedAgain)
{
    GonePort first;
    const std::unique_ptr<PCCPPort> port = OpenConnected(1, first);
    ASSERT_NE(port, nullptr);

    Offer(nullptr, ENOENT);
    port->EnableSlot(0, false);
    fake->HangUp();
    ASSERT_TRUE(Eventually([&] { return first.freed.load(); }));
    const int calls = factoryCalls;
    // Long enough for a few tries, were they made.
    std::this_thread::sleep_for(4 * PCCPCommsThread::kReopenInterval);
    EXPECT_LE(factoryCalls, calls + 1);
}

TEST_F(PCCPPortTest, PortWhoseDeviceWentIsReplacedWhileItsAddressesAreStillBeingFoundLost)
{
    GonePort first;
    const std::unique_ptr<PCCPPort> port = OpenConnected(1, first);
    ASSERT_NE(port, nullptr);

    // Open soon after the hang-up, most likely before the address was given up: the new port takes
    // over the polls, and the controller is connected there.
    fake->HangUp();
    auto replacement = std::make_unique<PCCPFakeSerialPort>();
    PCCPFakeController again(*replacement);
    again.At(0).present = true;
    Offer(std::move(replacement), 0);
    ASSERT_TRUE(Eventually([&] {
        port->Open();
        return factoryCalls == 2;
    }));
    ASSERT_TRUE(Eventually([&] { return first.freed.load(); }));
    EXPECT_EQ(first.closes, 1);
    ASSERT_TRUE(Eventually([&] { return port->IsSlotConnected(0); }));
    const auto polls = port->GetStatistic(0, PCCPStatistics::ValidPollResponses);
    EXPECT_TRUE(Eventually([&] { return port->GetStatistic(0, PCCPStatistics::ValidPollResponses) > polls + 2; }));
}

TEST_F(PCCPPortTest, PortWhoseDeviceWentStopsAtOnce)
{
    GonePort first;
    std::unique_ptr<PCCPPort> port = OpenConnected(1, first);
    ASSERT_NE(port, nullptr);
    fake->HangUp();
    ASSERT_TRUE(Eventually([&] { return first.freed.load(); }));

    const auto start = std::chrono::steady_clock::now();
    port.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, platform::LoadScaled(1s));
    EXPECT_EQ(client.Events(), (std::vector<std::string>{"connected 0", "lost 0"}));
    EXPECT_TRUE(prompt.Shown().empty());
}

TEST_F(PCCPPortTest, ThreadThatDoesNotStopIsReportedAndLeftWithWhatItUses)
{
    fake->stuck = true;  // reads block and ignore the wake
    std::promise<void> portGone;
    fake->onDestroyed = [&portGone] { portGone.set_value(); };
    PCCPFakeSerialPort* stuckPort = fake;

    PCCPPortServices services = Services();
    services.stopWait = 20ms;
    services.forcedStopWait = 20ms;
    auto port = std::make_unique<PCCPPort>(&client, services);
    port->EnableSlot(0, true);
    ASSERT_TRUE(port->Open());
    ASSERT_TRUE(Eventually([&] { return !stuckPort->Writes().empty(); }));
    port.reset();

    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "Unable to terminate comms thread !");
    EXPECT_EQ(prompt.Shown()[0].style & platform::MB_ICONMASK, platform::MB_ICONSTOP);

    // Once the read returns, the thread ends by itself and frees its port; the station is not called.
    const auto eventsBefore = client.Events();
    stuckPort->Release();
    EXPECT_EQ(portGone.get_future().wait_for(platform::LoadScaled(5s)), std::future_status::ready);
    EXPECT_EQ(client.Events(), eventsBefore);
}

}  // namespace
}  // namespace ZEL::test
