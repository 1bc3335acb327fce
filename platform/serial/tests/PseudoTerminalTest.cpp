/*
 * Checks the PseudoTerminal test helper. The master and an opened slave pass all 256 byte values
 * both ways unchanged, ReadMaster returns what has arrived once its time limit passes, and closing
 * the master makes the slave report a hang-up. ReadFd reads the slave side directly with poll and
 * read.
 */
#include "PseudoTerminal.h"
#include "SerialTestBytes.h"
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace platform {
namespace {

using test::AllByteValues;

// Gathers up to count bytes, asking each read only for what is still wanted. It stops early when
// poll finds no input within timeoutMs or fails, or when read returns end of file or an error, and
// returns whatever came.
std::vector<std::uint8_t> ReadFd(int fd, std::size_t count, int timeoutMs)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[512];
    while (bytes.size() < count) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0)
            break;
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, count - bytes.size()));
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

TEST(PseudoTerminalTest, MovesEveryByteValueUnchangedBothWays)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Open()) << pty.LastError();
    ASSERT_FALSE(pty.SlavePath().empty());
    // O_NOCTTY keeps the slave from becoming the test process's controlling terminal; O_NONBLOCK
    // leaves all waiting to poll inside ReadFd.
    UniqueFd slave(::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    ASSERT_TRUE(slave.Valid());

    const auto bytes = AllByteValues();
    ASSERT_EQ(pty.WriteMaster(bytes.data(), bytes.size(), 2000), bytes.size());
    EXPECT_EQ(ReadFd(slave.Get(), bytes.size(), 2000), bytes);
    EXPECT_TRUE(ReadFd(slave.Get(), 1, 50).empty()) << "no byte added on the way in";

    ASSERT_EQ(::write(slave.Get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The buffer is one byte longer than what was sent, so an echoed or added byte would make
    // received longer than bytes.
    std::vector<std::uint8_t> received(bytes.size() + 1);
    received.resize(pty.ReadMaster(received.data(), received.size(), 300));
    EXPECT_EQ(received, bytes) << "no echo, no output translation";
}

TEST(PseudoTerminalTest, ReadMasterStopsAtTimeLimitWithWhatArrived)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    UniqueFd slave(::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    const std::uint8_t two[] = {0x85, 0x43};
    ASSERT_EQ(::write(slave.Get(), two, 2), 2);

    std::uint8_t buffer[8];
    EXPECT_EQ(pty.ReadMaster(buffer, sizeof buffer, 50), 2u);
    // The second call finds nothing left and returns 0 after its 20 ms limit.
    EXPECT_EQ(pty.ReadMaster(buffer, sizeof buffer, 20), 0u);
}

TEST(PseudoTerminalTest, ClosingTheMasterHangsUpTheSlave)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    UniqueFd slave(::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    ASSERT_TRUE(slave.Valid());

    pty.CloseMaster();
    pollfd entry{slave.Get(), POLLIN, 0};
    // POLLHUP is reported even though only POLLIN was asked for, so poll returns with the one
    // entry ready.
    ASSERT_EQ(::poll(&entry, 1, 1000), 1);
    EXPECT_TRUE(entry.revents & POLLHUP);
}

}  // namespace
}  // namespace platform
