// The directory against simulated controllers on pseudo-terminals: start-up, connection, the
// configuration query and converted status values, and lending a second port.

#include "DirectoryTestFixture.h"

#include "KelvaneMessageSimulator.h"
#include "PStatusCache.h"
#include "MachineLoad.h"
#include "PollUntil.h"
#include "TermiosSerialPort.h"

#include <chrono>
#include <functional>
#include <string>
#include <unistd.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// A controller with two axes (0 in millimetres at 1/1000 mm per count, 1 in degrees), no analog channels.
sim::SimAnswer ConfigurationAnswer(const sim::SimMessage& request)
{
    static const std::map<std::pair<int, int>, std::vector<int>> kReplies = {
        {{3, 0}, {2}},
        {{7, 0}, {0, 0}},
        {{4, 0}, {1, 1000, 1}},
        {{5, 0}, {-100000, 400000}},
        {{6, 0}, {50000}},
        {{4, 1}, {256, 1000, 1}},
        {{5, 1}, {0, 360000}},
        {{6, 1}, {90000}},
    };
    NCCPMessage fields;
    fields.Allocate(request.body.size());
    fields.Append(request.body.data(), request.body.size());
    const int subCommand = fields.GetInt();
    const int index = subCommand == 3 || subCommand == 7 ? 0 : fields.GetInt();
    NCCPMessage reply;
    auto it = kReplies.find({subCommand, index});
    for (int value : it != kReplies.end() ? it->second : std::vector<int>{0})
        reply.PutInt(value);
    sim::SimAnswer answer;
    answer.body.assign(reply.Data(), reply.Data() + reply.GetLength());
    return answer;
}

class NControllerDirectoryLinkTest : public DirectoryTestFixture {
protected:
    void SetUp() override
    {
        DirectoryTestFixture::SetUp();
        for (auto* line : {&first, &second}) {
            ASSERT_TRUE(line->Start()) << line->LastError();
            line->Messages(0).SetAnswer(kMessageConfiguration, ConfigurationAnswer);
        }
        MapPort(1, first.DevicePath());
        MapPort(2, second.DevicePath());
    }

    // Hands WM_CCP_CONNECTION notices to the directory, as the main window does, until the
    // controller's connection notice came.
    bool DeliverUntilConnected(const NController& controller)
    {
        bool connected = false;
        return DeliverUntil([&](const platform::PostedMessage& message) {
            connected = connected || (message.wParam == NControllerDirectory::kConnected &&
                                      message.lParam == controller.GetId());
            return connected;
        });
    }
    // Hands WM_CCP_CONNECTION notices to the directory until done(the last one handed on) holds.
    bool DeliverUntil(const std::function<bool(const platform::PostedMessage&)>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        while (std::chrono::steady_clock::now() < deadline) {
            auto message = poster.WaitForMessage(200ms);
            if (!message || message->message != WM_CCP_CONNECTION)
                continue;
            directory->OnConnectionMessage(message->wParam, message->lParam);
            if (done(*message))
                return true;
        }
        return false;
    }

    // Polls the cache until the item holds a valid value.
    static bool PollUntilValid(PStatusCache& cache, int itemType, int index)
    {
        return platform::PollUntil(
            [&] {
                cache.Poll();
                return cache.IsValid(itemType, index);
            },
            platform::LoadScaled(20s), 10ms);
    }

    sim::KelvaneMessageSimulator first{{0}};
    sim::KelvaneMessageSimulator second{{0}};
};

TEST_F(NControllerDirectoryLinkTest, ConfiguredControllerConnectsAndPresentsValuesInBaseUnits)
{
    first.Messages(0).SetItem(1, 0, 123456);    // actual position of axis 0, in counts
    first.Messages(0).SetItem(1, 1, 90000);     // axis 1, in thousandths of a degree
    first.Messages(0).SetItem(4, 0, 100000);    // feed override, in thousandths of a percent

    directory->Startup();
    directory->ConnectAll(true);
    NController* kelvane = directory->Find("");
    ASSERT_NE(kelvane, nullptr);
    ASSERT_TRUE(DeliverUntilConnected(*kelvane));
    EXPECT_TRUE(directory->IsConnected(*kelvane));
    EXPECT_EQ(panels.refreshes, 1);

    const PControllerConfig& config = kelvane->GetConfig();
    ASSERT_EQ(config.Axes().size(), 2u);
    EXPECT_DOUBLE_EQ(config.GetAxisScale(0), 1e-6);
    EXPECT_FALSE(config.IsLinear(1));

    PStatusCache& cache = kelvane->GetStatusCache();
    const platform::PostTargetId window = targets.Register();
    const int subscriber = cache.NewSubscriberId();
    for (auto [itemType, index] : {std::pair{1, 0}, std::pair{1, 1}, std::pair{4, 0}})
        cache.Subscribe(itemType, index, subscriber, 20, true, window, 0);
    ASSERT_TRUE(PollUntilValid(cache, 1, 0));
    ASSERT_TRUE(PollUntilValid(cache, 1, 1));
    ASSERT_TRUE(PollUntilValid(cache, 4, 0));
    EXPECT_DOUBLE_EQ(cache.GetDouble(1, 0), 0.123456);   // metres
    EXPECT_DOUBLE_EQ(cache.GetDouble(1, 1), 90.0);       // degrees
    EXPECT_DOUBLE_EQ(cache.GetDouble(4, 0), 100.0);      // percent
}

// A port whose device is not there when the console starts (a USB adapter plugged in late) is named on the status
// line while it is waited for, and its controller connects as soon as the device appears, without a second start.
TEST_F(NControllerDirectoryLinkTest, APortMissingAtStartConnectsWhenItsDeviceAppears)
{
    const std::string late = Folder() + "/late-adapter";
    MapPort(1, late);
    std::vector<std::string> said;
    directory->SetStatusLine([&said](const NController&, const std::string& text, bool) { said.push_back(text); });
    directory->Startup();
    directory->ConnectAll(true);
    NController* kelvane = directory->Find("");
    ASSERT_NE(kelvane, nullptr);
    EXPECT_FALSE(directory->IsConnected(*kelvane));
    EXPECT_EQ(said, (std::vector<std::string>{"Com 1 cannot be opened (No such file or directory): waiting for it to appear"}));

    ASSERT_EQ(::symlink(first.DevicePath().c_str(), late.c_str()), 0);
    ASSERT_TRUE(DeliverUntilConnected(*kelvane));
    EXPECT_TRUE(directory->IsConnected(*kelvane));
    EXPECT_EQ(panels.refreshes, 1);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "Kelvane00 connected on Com 1");
}

// A port another program holds open (a second console, a terminal program) is there all along: the status line says
// it is held, not that it is missing, and the controller connects once that program lets it go.
TEST_F(NControllerDirectoryLinkTest, APortHeldByAnotherProgramIsNamedAsHeldAndConnectsWhenLetGo)
{
    auto holder = std::make_unique<platform::TermiosSerialPort>();
    ASSERT_TRUE(holder->Open(first.DevicePath())) << holder->LastError();
    std::vector<std::string> said;
    directory->SetStatusLine([&said](const NController&, const std::string& text, bool) { said.push_back(text); });
    directory->Startup();
    directory->ConnectAll(true);
    NController* kelvane = directory->Find("");
    ASSERT_NE(kelvane, nullptr);
    EXPECT_FALSE(directory->IsConnected(*kelvane));
    EXPECT_EQ(said, (std::vector<std::string>{"Com 1 is held by another program: waiting for it to be let go"}));

    holder.reset();
    ASSERT_TRUE(DeliverUntilConnected(*kelvane));
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "Kelvane00 connected on Com 1");
}

// A controller switched off before the console starts (its port opens, nothing answers) is named on the status line
// as a lost one is, and said to be connected once it answers.
TEST_F(NControllerDirectoryLinkTest, AControllerSilentFromTheStartIsNamedUntilItAnswers)
{
    first.Link().ChangeFaults(0, [](sim::SimFaultSettings& faults) { faults.SetSilent(true); });
    std::vector<std::string> said;
    directory->SetStatusLine([&said](const NController&, const std::string& text, bool) { said.push_back(text); });
    directory->Startup();
    directory->ConnectAll(true);
    NController* kelvane = directory->Find("");
    ASSERT_NE(kelvane, nullptr);
    ASSERT_TRUE(DeliverUntil([&](const platform::PostedMessage&) { return !said.empty(); }));
    EXPECT_EQ(said, (std::vector<std::string>{"Kelvane00 does not answer: waiting for it to answer on Com 1"}));
    EXPECT_FALSE(directory->IsConnected(*kelvane));

    first.Link().ChangeFaults(0, [](sim::SimFaultSettings& faults) { faults.SetSilent(false); });
    ASSERT_TRUE(DeliverUntilConnected(*kelvane));
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "Kelvane00 connected on Com 1");
}

TEST_F(NControllerDirectoryLinkTest, LendingASecondPortLeavesTheConfiguredControllerAlone)
{
    directory->Startup();
    directory->ConnectAll(true);
    NController* kelvane = directory->Find("");
    ASSERT_NE(kelvane, nullptr);
    ASSERT_TRUE(DeliverUntilConnected(*kelvane));

    NRealKelvane* lent = directory->OpenTemporary(2, 115200);
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(lent->GetName(), "**TMP** 2");
    ASSERT_TRUE(DeliverUntilConnected(*lent));
    EXPECT_TRUE(directory->IsConnected(*lent));
    EXPECT_EQ(lent->GetConfig().Axes().size(), 2u);   // a lent controller is asked for its configuration too
    EXPECT_EQ(directory->StationCount(), 2u);

    directory->CloseTemporary(lent);
    EXPECT_EQ(directory->StationCount(), 1u);
    EXPECT_EQ(directory->Find("**TMP** 2"), nullptr);
    EXPECT_TRUE(directory->IsConnected(*kelvane));

    // The configured controller still answers.
    first.Messages(0).SetItem(4, 0, 50000);
    PStatusCache& cache = kelvane->GetStatusCache();
    cache.Subscribe(4, 0, cache.NewSubscriberId(), 20, true, targets.Register(), 0);
    ASSERT_TRUE(PollUntilValid(cache, 4, 0));
    EXPECT_DOUBLE_EQ(cache.GetDouble(4, 0), 50.0);
}

}  // namespace
}  // namespace ZEL
