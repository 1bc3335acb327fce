/*
 * Tests PCCPMasterStation's bookkeeping without a live link. FakeServices hands it a factory that
 * returns a fresh fake port, or fails with a given error. The tests cover which addresses Connect
 * enables and disables and how a failed open is reported. They also check that callbacks reach
 * only the controller set at their address. And they check that taking a controller off waits for
 * a callback to it that is still running.
 */
#include "PCCPMasterStation.h"

#include "PCCPFakeSerialPort.h"
#include "PCCPRecordingClient.h"
#include "ScriptedPrompt.h"

#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace ZEL::test {
namespace {

// Whether a thread of this process sleeps in the kernel's wait of a lock (a futex).
bool SleepsOnALock(pid_t thread)
{
    // On Linux this file begins with the number of the system call the thread is blocked in. A
    // running thread shows no number, so the read fails and the answer is false.
    std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    return (call >> number) && number == SYS_futex;
}

PCCPPortServices FakeServices(std::uint32_t openError, platform::IPrompt* prompt = nullptr)
{
    PCCPPortServices services;
    // The COM number is ignored; a nonzero openError makes every open fail with that error.
    services.openPort = [openError](int, std::uint32_t& error) -> std::unique_ptr<platform::ISerialPort> {
        if (openError) {
            error = openError;
            return nullptr;
        }
        return std::make_unique<PCCPFakeSerialPort>();
    };
    services.prompt = prompt;
    return services;
}

TEST(PCCPMasterStationTest, ConnectOpensOnlyAddressesWithAController)
{
    PCCPRecordingClient controllerA, controllerB;
    PCCPMasterStation station(nullptr, FakeServices(0));
    station.SetController(1, &controllerA);
    station.SetController(6, &controllerB);

    // Only addresses with a controller are switched on, here 1 and 6.
    EXPECT_TRUE(station.Connect(PCCPMasterStation::kAllAddresses, true));
    for (int address = 0; address < 8; ++address)
        EXPECT_EQ(station.Port().IsSlotEnabled(address), address == 1 || address == 6) << address;

    EXPECT_TRUE(station.Connect(3, true));  // no controller there: the port opens, the address stays off
    EXPECT_FALSE(station.Port().IsSlotEnabled(3));
}

TEST(PCCPMasterStationTest, CloseDisablesTheNamedAddressWhateverSitsThere)
{
    PCCPRecordingClient controller;
    PCCPMasterStation station(nullptr, FakeServices(0));
    station.SetController(2, &controller);
    station.Connect(2, true);
    // Address 5 is switched on directly, with no controller behind it.
    station.Port().EnableSlot(5, true);

    EXPECT_TRUE(station.Connect(5, false));
    EXPECT_FALSE(station.Port().IsSlotEnabled(5));
    EXPECT_TRUE(station.Port().IsSlotEnabled(2));
    EXPECT_TRUE(station.Connect(PCCPMasterStation::kAllAddresses, false));
    EXPECT_FALSE(station.Port().IsSlotEnabled(2));
}

TEST(PCCPMasterStationTest, FailedOpenIsReportedWhenTheMainWindowIsVisible)
{
    struct Case {
        std::uint32_t error;
        const char* text;
    };
    const Case cases[] = {
        {platform::kErrorBaudNotTaken, "PanelDeck error E0010000 on comms startup"},
        {platform::kErrorPortCapabilities, "PanelDeck error E0010001 on comms startup"},
        {ENOENT, "The following error occurred while trying to open Com 3:\n\nNo such file or directory"},
        {EBUSY, "The following error occurred while trying to open Com 3:\n\nDevice or resource busy"},
    };
    for (const Case& c : cases) {
        platform::ScriptedPrompt prompt;
        PCCPMasterStation station(&prompt, FakeServices(c.error));
        // COM 3 is set so that the system-error texts name Com 3.
        station.Port().Configure(3, 9600);
        EXPECT_FALSE(station.Connect(PCCPMasterStation::kAllAddresses, true));
        ASSERT_EQ(prompt.Shown().size(), 1u) << c.text;
        EXPECT_EQ(prompt.Shown()[0].text, c.text);
        EXPECT_EQ(prompt.Shown()[0].style & platform::MB_ICONMASK, platform::MB_ICONSTOP);
    }
}

TEST(PCCPMasterStationTest, FailedOpenIsNotShownWithoutAVisibleMainWindow)
{
    // With no prompt there is nothing to show, and Connect still reports the failure.
    PCCPMasterStation station(nullptr, FakeServices(ENOENT));
    EXPECT_FALSE(station.Connect(PCCPMasterStation::kAllAddresses, true));
}

TEST(PCCPMasterStationTest, FindsItsControllersAndForwardsCallbacksToThem)
{
    PCCPRecordingClient controller, stranger;
    PCCPMasterStation station(nullptr, FakeServices(0));
    station.SetController(4, &controller);

    int address = -1;
    EXPECT_TRUE(station.FindAddress(&controller, address));
    EXPECT_EQ(address, 4);
    EXPECT_FALSE(station.FindAddress(&stranger, address));
    EXPECT_FALSE(station.FindAddress(nullptr, address));

    station.OnConnected(4);
    // No controller at 5: the call is dropped, and GetTransmitData for 5 below returns 0.
    station.OnConnected(5);  // nobody there: dropped
    const std::uint8_t data[] = {1, 2};
    station.OnDataReceived(4, data, 2);
    controller.QueuePayload(4, {9, 9, 9});
    std::uint8_t buffer[8] = {};
    // The 3 queued bytes fit the 8-byte buffer, so all 3 are handed over.
    EXPECT_EQ(station.GetTransmitData(4, buffer, 8), 3);
    EXPECT_EQ(station.GetTransmitData(5, buffer, 8), 0);
    station.OnTransmitDone(4);
    station.OnDisconnected(4, true);
    // OnDisconnected with true is recorded as "lost 4", and nothing for address 5 appears.
    EXPECT_EQ(controller.Events(), (std::vector<std::string>{"connected 4", "data 4", "done 4", "lost 4"}));
}

// A controller whose data callback holds the comms thread until the test lets it go.
class BlockingClient : public PCCPRecordingClient {
public:
    // Signals entry, then holds the calling thread until the test fulfils release.
    void OnDataReceived(int address, const std::uint8_t* data, int length) override
    {
        entered.set_value();
        release.get_future().wait();
        PCCPRecordingClient::OnDataReceived(address, data, length);
    }
    std::promise<void> entered;
    std::promise<void> release;
};

TEST(PCCPMasterStationTest, TakingAControllerOffWaitsForItsCallbackInProgress)
{
    BlockingClient controller;
    PCCPMasterStation station(nullptr, FakeServices(0));
    station.SetController(2, &controller);

    const std::uint8_t data[] = {7};
    std::thread comms([&] { station.OnDataReceived(2, data, 1); });
    // From here the comms thread is inside the controller's callback.
    controller.entered.get_future().wait();

    std::atomic<bool> removed{false};
    std::atomic<pid_t> userThread{0};
    std::thread user([&] {
        // The thread id lets SleepsOnALock read this thread's syscall file.
        userThread = ::gettid();
        station.SetController(2, nullptr);
        removed = true;
    });
    // Either the taking off returns (wrongly, while the callback runs) or it sleeps on a lock: the latter
    // proves it had its chance to return.
    EXPECT_TRUE(platform::PollUntil(
        [&] { return removed || (userThread != 0 && SleepsOnALock(userThread)); },
        platform::LoadScaled(std::chrono::seconds(10)), std::chrono::milliseconds(1)));
    EXPECT_FALSE(removed) << "the controller could be deleted while its callback still runs";

    // Once the callback ends, SetController can finish, so removed becomes true and address 2 is
    // empty.
    controller.release.set_value();
    comms.join();
    user.join();
    EXPECT_TRUE(removed);
    EXPECT_EQ(station.GetController(2), nullptr);
}

}  // namespace
}  // namespace ZEL::test
