#include "KelvaneSimulator.h"

#include "MasterFrames.h"
#include "UniqueFd.h"
#include "MachineLoad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace sim::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The master's end of the line, opened as a port would open it.
class SlaveEnd {
public:
    explicit SlaveEnd(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}

    bool Valid() const { return m_fd.Valid(); }
    void Write(const Bytes& bytes)
    {
        ASSERT_EQ(::write(m_fd.Get(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    Bytes Read(std::size_t count, std::chrono::milliseconds timeout)
    {
        Bytes bytes;
        const auto deadline = Clock::now() + platform::LoadScaled(timeout);
        while (bytes.size() < count && Clock::now() < deadline) {
            pollfd entry{m_fd.Get(), POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            std::uint8_t buffer[256];
            const ssize_t n = ::read(m_fd.Get(), buffer, std::min(sizeof buffer, count - bytes.size()));
            if (n > 0)
                bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }

private:
    platform::UniqueFd m_fd;
};

TEST(KelvaneSimulator, AnswersOnAPseudoTerminalAndStopsQuickly)
{
    KelvaneSimulator simulator({0, 3});
    ASSERT_TRUE(simulator.Start()) << simulator.LastError();
    SlaveEnd port(simulator.DevicePath());
    ASSERT_TRUE(port.Valid());

    port.Write({0x87, 0x70, 0x00});
    EXPECT_EQ(port.Read(3, 5s), (Bytes{0x87, 0x00, 0x00}));
    port.Write(MasterCdm(0x81, 0, true, {0x85, 0x80}));
    EXPECT_EQ(simulator.Controller().WaitReceived(0, 5s), (Bytes{0x85, 0x80}));
    simulator.Controller().Send(0, {0x42});
    port.Write(Clm(0, false));
    EXPECT_EQ(port.Read(6, 5s).size(), 6u) << "a CDM of one payload byte";

    const auto before = Clock::now();
    simulator.Stop();
    EXPECT_LT(Clock::now() - before, 1s);
}

TEST(KelvaneSimulator, PacedAnswersKeepTheLineTime)
{
    constexpr int kBaud = 115200;
    KelvaneSimulator simulator({0}, kBaud);
    ASSERT_TRUE(simulator.Start()) << simulator.LastError();
    SlaveEnd port(simulator.DevicePath());

    // 1000 bytes of line noise and a connection CIM behind them in one write: the answer comes when
    // all of them and the answer itself have crossed the line, about 96 ms at 115200 baud.
    const auto start = Clock::now();
    port.Write(Join({Bytes(1000, 0x11), ConnectionCim(0)}));
    EXPECT_EQ(port.Read(3, 5s).size(), 3u);
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, 1005 * SimLinePacer(kBaud).ByteTime());
    EXPECT_LT(elapsed, 2s);
}

// Full duplex: a CDM the master sends while a long answer is still crossing the other way is taken
// in as it arrives, not after the answer.
TEST(KelvaneSimulator, TakesTheMastersBytesWhileALongAnswerGoesOut)
{
    constexpr int kBaud = 9600;   // a 2000-byte answer takes 2.3 s of line time
    KelvaneSimulator simulator({0}, kBaud);
    ASSERT_TRUE(simulator.Start()) << simulator.LastError();
    SlaveEnd port(simulator.DevicePath());
    port.Write(ConnectionCim(0));
    ASSERT_EQ(port.Read(3, 5s).size(), 3u);
    ASSERT_TRUE(simulator.Controller().Stream(0, Bytes(2000, 0x5A)));

    const auto start = Clock::now();
    port.Write(Join({Clm(0, true), MasterCdm(0x81, 0, true, {1, 2, 3})}));
    const auto received = simulator.Controller().WaitReceived(0, 5s);
    const auto elapsed = Clock::now() - start;
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, (Bytes{1, 2, 3}));
    EXPECT_LT(elapsed, 1s) << "the answer alone takes 2.3 s";
    const auto stopping = Clock::now();
    simulator.Stop();
    EXPECT_LT(Clock::now() - stopping, 1s);
}

}  // namespace
}  // namespace sim::test
