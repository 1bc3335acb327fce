// Load Configuration's sending side against a simulated controller on a pseudo-terminal: the file
// arrives whole in one configuration message, and a file that cannot be read or a controller that is
// not connected fails.

#include "PConfigurationSender.h"

#include "DirectoryTestFixture.h"
#include "KelvaneMessageSimulator.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

class PConfigurationSenderTest : public DirectoryTestFixture {
protected:
    void SetUp() override
    {
        DirectoryTestFixture::SetUp();
        ASSERT_TRUE(simulator.Start()) << simulator.LastError();
        MapPort(1, simulator.DevicePath());
        directory->Startup();
        controller = directory->FindReal("");
        ASSERT_NE(controller, nullptr);
        file = std::string(std::getenv("CNCSUITE_HOME")) + "/machine.ini";
    }

    bool Connect() { return ConnectAllAndWait(*controller); }

    sim::KelvaneMessageSimulator simulator{{0}};
    NRealKelvane* controller = nullptr;
    std::string file;
};

TEST_F(PConfigurationSenderTest, FileArrivesWholeInOneConfigurationMessage)
{
    // Longer than a chunk, with the bytes a text read would change.
    std::string contents = "[Axis0]\r\nScale=1000\r\n";
    for (int i = 0; i < 40; ++i)
        contents += "Limit" + std::to_string(i) + "=\x1a\xff\x00\r\n";
    contents.push_back('\0');
    std::ofstream(file, std::ios::binary) << contents;
    ASSERT_TRUE(Connect());

    ASSERT_TRUE(PConfigurationSender::Send(*controller, file));

    const auto message = simulator.Messages(0).WaitMessage(5s);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->type, kMessageConfiguration);
    NCCPMessage received;
    received.Allocate(message->body.size());
    received.Append(message->body.data(), message->body.size());
    EXPECT_EQ(received.GetInt(), 1);
    std::string bytes;
    received.GetBytes(bytes);
    EXPECT_EQ(bytes, contents);
    EXPECT_EQ(received.Remaining(), 0u);
}

TEST_F(PConfigurationSenderTest, MissingFileSendsNothing)
{
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(PConfigurationSender::Send(*controller, file + ".missing"));
    EXPECT_FALSE(simulator.Messages(0).WaitMessage(300ms).has_value());
}

TEST_F(PConfigurationSenderTest, ControllerThatIsNotConnectedFails)
{
    std::ofstream(file) << "[Axis0]\n";
    EXPECT_FALSE(PConfigurationSender::Send(*controller, file));
}

TEST(PConfigurationSenderFolderTest, FolderIsThePathUpToTheLastSeparator)
{
    EXPECT_EQ(PConfigurationSender::FolderOf("/home/op/configs/machine.ini"), "/home/op/configs");
    EXPECT_EQ(PConfigurationSender::FolderOf("machine.ini"), "");
}

}  // namespace
}  // namespace ZEL
