/*
 * Runs TermiosSerialPort against a pseudo-terminal, with the master acting as the peer at the far
 * end. The fixture opens one, opens the port on its slave and configures 115200 baud with even
 * parity checked, so PARMRK marking is on unless a test configures otherwise. Tests cover byte
 * transparency, Read's first-byte and interval time-outs, Wake, short writes, exclusive opening,
 * far-end hang-up, line settings and queue counts. Upper time bounds pass through LoadScaled so a
 * busy machine does not fail them, while lower bounds stay fixed.
 */
#include "PseudoTerminal.h"
#include "SerialTestBytes.h"
#include "TermiosSerialPort.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <termios.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Sets only baud, parity, stop bits and parity checking; every other field keeps its LineSettings
// default. The defaults here give even parity, one stop bit and checking on.
LineSettings Settings(int baud, Parity parity = Parity::Even, int stopBits = 1, bool checkParity = true)
{
    LineSettings settings;
    settings.baud = baud;
    settings.parity = parity;
    settings.stopBits = stopBits;
    settings.checkParity = checkParity;
    return settings;
}

using test::AllByteValues;

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// An upper bound on how long a call may take, stretched by the machine's load (a lower bound stays as it is).
long long ScaledBound(long long ms)
{
    return LoadScaled(milliseconds(ms)).count();
}

// Sums user and system CPU time of the calling thread alone (RUSAGE_THREAD), so peer and waker
// threads do not count. For example, 10000 µs user plus 5000 µs system gives 0.015.
double ThreadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class TermiosSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Open()) << pty.LastError();
        ASSERT_TRUE(port.Open(pty.SlavePath())) << port.LastError();
        ASSERT_TRUE(port.Configure(Settings(115200))) << port.LastError();
    }

    // The slave's termios as the device holds them (termios calls on the master reach the slave).
    termios DeviceSettings() const
    {
        termios t{};
        EXPECT_EQ(tcgetattr(pty.MasterFd(), &t), 0);
        return t;
    }

    // The master must accept the whole batch within 2 seconds.
    void SendFromPeer(const Bytes& bytes) { ASSERT_EQ(pty.WriteMaster(bytes.data(), bytes.size(), 2000), bytes.size()); }

    // Whether `count` bytes the peer sent have reached the port's input queue.
    bool InputArrived(std::size_t count)
    {
        // Polls InputWaiting with a 1 ms step for up to a load-scaled 5 seconds. Tests call it
        // before a zero-wait read or a purge so the bytes are already queued.
        return PollUntil([&] { return port.InputWaiting() >= count; }, LoadScaled(milliseconds(5000)), milliseconds(1));
    }

    Bytes ReadPort(std::size_t maxCount, ReadTimeouts timeouts, ReadResult* resultOut = nullptr)
    {
        // The buffer starts at maxCount bytes and is trimmed to result.count, so the returned
        // bytes are exactly what Read delivered.
        Bytes bytes(maxCount);
        const ReadResult result = port.Read(bytes.data(), maxCount, timeouts);
        bytes.resize(result.count);
        if (resultOut)
            *resultOut = result;
        return bytes;
    }

    PseudoTerminal pty;
    TermiosSerialPort port;
};

TEST_F(TermiosSerialPortTest, EveryByteValueCrossesBothWaysWithAndWithoutParityMarking)
{
    const Bytes bytes = AllByteValues();
    // Runs once with PARMRK on, where the driver delivers each 0xFF as 0xFF 0xFF that Read must
    // decode, and once with it off, where bytes arrive as sent.
    for (const bool checkParity : {true, false}) {
        SCOPED_TRACE(checkParity ? "parity checking on" : "parity checking off");
        ASSERT_TRUE(port.Configure(Settings(115200, Parity::Even, 1, checkParity)));

        SendFromPeer(bytes);
        SendFromPeer({0xFF});   // a last 0xFF must not be held back as the start of a mark
        ReadResult result;
        // maxCount is 257, so the read can end Complete only once the separately sent last 0xFF
        // has been delivered and not held back as the start of a mark.
        const Bytes received = ReadPort(bytes.size() + 1, {1000, 200}, &result);
        Bytes expected = bytes;
        expected.push_back(0xFF);
        EXPECT_EQ(received, expected);
        EXPECT_EQ(result.status, ReadStatus::Complete);
        EXPECT_FALSE(result.errors.Any());

        EXPECT_EQ(port.Write(bytes.data(), bytes.size(), 1000), bytes.size());
        // The buffer has room for one byte more than was written, so any added byte would show as
        // a longer result.
        Bytes atPeer(bytes.size() + 1);
        atPeer.resize(pty.ReadMaster(atPeer.data(), atPeer.size(), 300));
        EXPECT_EQ(atPeer, bytes);
    }
}

TEST_F(TermiosSerialPortTest, FirstByteTimeOutOnASilentLine)
{
    const auto start = Clock::now();
    ReadResult result;
    // The first byte may take up to 150 ms; the 10 ms interval plays no part while no byte
    // arrives.
    EXPECT_TRUE(ReadPort(16, {150, 10}, &result).empty());
    EXPECT_EQ(result.status, ReadStatus::TimedOut);
    EXPECT_GE(MillisecondsSince(start), 145);
    EXPECT_LT(MillisecondsSince(start), ScaledBound(1500));
}

TEST_F(TermiosSerialPortTest, ZeroFirstByteTimeOutReturnsWhatIsThere)
{
    ReadResult result;
    const auto start = Clock::now();
    // With both time-outs zero and an empty queue, the read returns at once as TimedOut.
    ReadPort(16, {0, 0}, &result);
    EXPECT_EQ(result.status, ReadStatus::TimedOut);
    EXPECT_LT(MillisecondsSince(start), ScaledBound(100));

    SendFromPeer({0x85, 0x43});
    // Waits until both bytes are in the input queue, because a zero-wait read could otherwise miss
    // bytes still on their way.
    ASSERT_TRUE(InputArrived(2));
    EXPECT_EQ(ReadPort(16, {0, 0}, &result), (Bytes{0x85, 0x43}));
    // Two bytes are fewer than the 16 asked for, so the read ends on its zero interval rather than
    // as Complete.
    EXPECT_EQ(result.status, ReadStatus::Interval);
}

TEST_F(TermiosSerialPortTest, IntervalOfQuietEndsTheReadAfterTheLastByte)
{
    // Bytes 20 ms apart stay in one read under a 150 ms interval (longer on a busy machine, where a 20 ms
    // pause can take longer); the read ends about an interval after the last one, long before the first-byte
    // time-out.
    const auto interval = static_cast<int>(ScaledBound(150));
    // Sends five single bytes 20 ms apart, so the last goes about 80 ms after the first, with gaps
    // well inside the interval.
    std::thread peer([this] {
        for (std::uint8_t byte = 1; byte <= 5; ++byte) {
            pty.WriteMaster(&byte, 1, 1000);
            std::this_thread::sleep_for(milliseconds(20));
        }
    });
    ReadResult result;
    const auto start = Clock::now();
    const Bytes received = ReadPort(64, {static_cast<int>(ScaledBound(5000)), interval}, &result);
    const auto elapsed = MillisecondsSince(start);
    peer.join();
    EXPECT_EQ(received, (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(result.status, ReadStatus::Interval);
    // The read cannot end until an interval after the last byte. With an unloaded interval of 150
    // ms the floor is 80 + 150 - 10 = 220 ms.
    EXPECT_GE(elapsed, 80 + interval - 10);
    EXPECT_LT(elapsed, ScaledBound(2500));
}

TEST_F(TermiosSerialPortTest, ReadEndsAtOnceWhenTheCountIsReached)
{
    SendFromPeer({1, 2, 3, 4, 5, 6});
    ReadResult result;
    const auto start = Clock::now();
    // Four of the six queued bytes fill the request, so Read returns Complete without waiting on
    // either time-out.
    EXPECT_EQ(ReadPort(4, {2000, 2000}, &result), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(result.status, ReadStatus::Complete);
    EXPECT_LT(MillisecondsSince(start), ScaledBound(1000));
    // The two bytes left behind come back from the next read, which ends on its 50 ms interval.
    EXPECT_EQ(ReadPort(4, {2000, 50}), (Bytes{5, 6}));
}

TEST_F(TermiosSerialPortTest, WakeInterruptsABlockedReadAndStaysSetUntilCleared)
{
    // Wake comes 100 ms into a read that would otherwise wait 10 seconds for its first byte.
    std::thread waker([this] {
        std::this_thread::sleep_for(milliseconds(100));
        port.Wake();
    });
    ReadResult result;
    const auto start = Clock::now();
    ReadPort(16, {10000, 10}, &result);
    const auto elapsed = MillisecondsSince(start);
    waker.join();
    EXPECT_EQ(result.status, ReadStatus::Woken);
    EXPECT_LT(elapsed, ScaledBound(2000));

    // The wake is latched: a second read returns Woken without a new Wake.
    ReadPort(16, {10000, 10}, &result);
    EXPECT_EQ(result.status, ReadStatus::Woken) << "the wake stays set";

    // Only ClearWake lowers the wake; the next read then runs out its 50 ms time-out.
    port.ClearWake();
    ReadPort(16, {50, 10}, &result);
    EXPECT_EQ(result.status, ReadStatus::TimedOut);
}

TEST_F(TermiosSerialPortTest, WakeInterruptsAWriteBlockedOnAFullLine)
{
    // The peer reads nothing, so the line's buffers fill and the write blocks.
    const Bytes lots(4 << 20, 0x55);
    // Wake comes 100 ms into a write allowed 10 seconds.
    std::thread waker([this] {
        std::this_thread::sleep_for(milliseconds(100));
        port.Wake();
    });
    const auto start = Clock::now();
    const std::size_t written = port.Write(lots.data(), lots.size(), 10000);
    const auto elapsed = MillisecondsSince(start);
    waker.join();
    // A short count together with ECANCELED marks a woken write; a write that ran out of time
    // reports ETIMEDOUT instead, as the next test shows.
    EXPECT_LT(written, lots.size());
    EXPECT_LT(elapsed, ScaledBound(5000));
    EXPECT_EQ(port.LastError(), static_cast<std::uint32_t>(ECANCELED));
}

TEST_F(TermiosSerialPortTest, WriteTimeOutReportsAShortWrite)
{
    const Bytes lots(4 << 20, 0x55);
    // 100 ms is far too short to push 4 MiB into a peer that never reads, so the write returns the
    // count queued by then.
    const std::size_t written = port.Write(lots.data(), lots.size(), 100);
    EXPECT_LT(written, lots.size());
    EXPECT_EQ(port.LastError(), static_cast<std::uint32_t>(ETIMEDOUT));
}

TEST_F(TermiosSerialPortTest, SecondOpenOfTheSameDeviceIsRefusedUntilTheFirstCloses)
{
    TermiosSerialPort second;
    // The first port's exclusive hold makes the second open fail with EBUSY and leaves the second
    // port closed.
    EXPECT_FALSE(second.Open(pty.SlavePath()));
    EXPECT_EQ(second.LastError(), static_cast<std::uint32_t>(EBUSY));
    EXPECT_FALSE(second.IsOpen());

    port.Close();
    // Close releases the hold, so the same device opens again.
    EXPECT_TRUE(second.Open(pty.SlavePath())) << second.LastError();
}

TEST_F(TermiosSerialPortTest, ClosedFarEndIsSilenceWithoutSpinning)
{
    // Closing the master hangs up the slave that the port holds.
    pty.CloseMaster();
    // The second round checks that a port which has already met the hang-up still sleeps through
    // the whole time-out.
    for (int round = 0; round < 2; ++round) {
        const double cpuBefore = ThreadCpuSeconds();
        const auto start = Clock::now();
        ReadResult result;
        ReadPort(16, {200, 10}, &result);
        const auto elapsed = MillisecondsSince(start);
        const double cpu = ThreadCpuSeconds() - cpuBefore;
        EXPECT_EQ(result.status, ReadStatus::TimedOut);
        // At least the 200 ms first-byte time-out must pass, allowing 10 ms below it.
        EXPECT_GE(elapsed, 190);
        EXPECT_LT(elapsed, ScaledBound(2000));
        // Under 50 ms of CPU in a 200 ms read shows the thread slept in poll rather than looping
        // on the hang-up event.
        EXPECT_LT(cpu, 0.05) << "a read on a hung-up line must sleep, not spin";
    }

    const Bytes bytes = {0x85, 0x43};
    EXPECT_EQ(port.Write(bytes.data(), bytes.size(), 100), 0u) << "nothing can be written to a hung-up line";
    EXPECT_NE(port.LastError(), 0u);
}

TEST_F(TermiosSerialPortTest, ClosedFarEndIsReportedAsHungUpUntilTheNextOpen)
{
    const Bytes bytes = {0x85, 0x43};
    ASSERT_EQ(port.Write(bytes.data(), bytes.size(), 100), bytes.size());
    // A zero-wait read also meets the live line; neither this call nor the write may report a
    // hang-up.
    ReadPort(16, {0, 0});
    EXPECT_FALSE(port.HasHungUp()) << "a live line is not hung up";

    // Either call may be the first to meet the closed far end.
    for (const bool byWrite : {false, true}) {
        SCOPED_TRACE(byWrite ? "found by a write" : "found by a read");
        // Each round closes the master of the pseudo-terminal opened before it: SetUp's in the
        // first round, the one opened at the end of the first round in the second.
        pty.CloseMaster();
        if (byWrite)
            port.Write(bytes.data(), bytes.size(), 100);
        else
            ReadPort(16, {50, 10});
        EXPECT_TRUE(port.HasHungUp());

        // A new far end on a new device: the port is whole again once it is opened there.
        port.Close();
        // Close clears the hang-up flag before any new device is opened.
        EXPECT_FALSE(port.HasHungUp());
        // pty.Open makes a new pseudo-terminal with its own slave path, which the port then opens.
        ASSERT_TRUE(pty.Open()) << pty.LastError();
        ASSERT_TRUE(port.Open(pty.SlavePath())) << port.LastError();
        EXPECT_EQ(port.Write(bytes.data(), bytes.size(), 100), bytes.size());
        EXPECT_FALSE(port.HasHungUp());
    }
}

TEST_F(TermiosSerialPortTest, ClosedFarEndStillLetsWakeThrough)
{
    pty.CloseMaster();
    std::thread waker([this] {
        std::this_thread::sleep_for(milliseconds(50));
        port.Wake();
    });
    ReadResult result;
    const auto start = Clock::now();
    // The port is hung up, yet Wake still ends a read that could wait 5 s, because the wake
    // descriptor is polled even when the port no longer is.
    ReadPort(16, {5000, 10}, &result);
    waker.join();
    EXPECT_EQ(result.status, ReadStatus::Woken);
    EXPECT_LT(MillisecondsSince(start), ScaledBound(2000));
}

TEST_F(TermiosSerialPortTest, ConfigureSetsTheLineAsAsked)
{
    // A pseudo-terminal keeps no parity and forces 8 data bits, so only the rest is seen on the device.
    struct Case {
        LineSettings settings;
        speed_t speed;
        bool marks;
    };
    // Each case's speed constant is what cfgetospeed must read back. marks expects INPCK and
    // PARMRK both set only where parity checking was asked for; the third case has neither.
    const Case cases[] = {
        {Settings(115200, Parity::Even, 1, true), B115200, true},
        {Settings(9600, Parity::Odd, 2, true), B9600, true},
        {Settings(19200, Parity::None, 1, false), B19200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.baud);
        ASSERT_TRUE(port.Configure(c.settings)) << port.LastError();
        const termios t = DeviceSettings();
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(t.c_iflag & (INPCK | PARMRK), c.marks ? static_cast<tcflag_t>(INPCK | PARMRK) : 0u);
        // CLOCAL on, CRTSCTS off, and the cleared input, local and output flags are together the
        // raw mode that each Configure must leave on the device.
        EXPECT_TRUE(t.c_cflag & CLOCAL);
        EXPECT_FALSE(t.c_cflag & CRTSCTS);
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | IXANY | ISTRIP | IGNBRK | BRKINT | ICRNL));
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_FALSE(t.c_oflag & OPOST);
        // CurrentSettings returns parity and stop bits as requested, even though the
        // pseudo-terminal keeps no parity.
        EXPECT_EQ(port.CurrentSettings().baud, c.settings.baud);
        EXPECT_EQ(port.CurrentSettings().parity, c.settings.parity);
        EXPECT_EQ(port.CurrentSettings().stopBits, c.settings.stopBits);
    }
}

TEST_F(TermiosSerialPortTest, ConfigureRefusesWhatTheLineCannotTakeAndKeepsTheOldSettings)
{
    struct Case {
        LineSettings settings;
        std::uint32_t error;
    };
    LineSettings nineDataBits = Settings(9600);
    nineDataBits.dataBits = 9;
    // 12345 is not a standard termios speed, and 0 is not taken either; both report
    // kErrorBaudNotTaken. Three stop bits and nine data bits are refused with EINVAL.
    const Case cases[] = {
        {Settings(12345), kErrorBaudNotTaken},
        {Settings(0), kErrorBaudNotTaken},
        {Settings(9600, Parity::Even, 3), static_cast<std::uint32_t>(EINVAL)},
        {nineDataBits, static_cast<std::uint32_t>(EINVAL)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.baud);
        EXPECT_FALSE(port.Configure(c.settings));
        EXPECT_EQ(port.LastError(), c.error);
        const termios t = DeviceSettings();
        // After each refusal, both the device and CurrentSettings still hold SetUp's 115200 baud.
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
        EXPECT_EQ(port.CurrentSettings().baud, 115200);
    }
}

TEST_F(TermiosSerialPortTest, PurgeDiscardsWhatIsWaiting)
{
    SendFromPeer({1, 2, 3});
    ASSERT_TRUE(InputArrived(3));   // else bytes still on their way would arrive after the purge
    // Both queues are flushed, so the 50 ms read that follows finds nothing.
    port.Purge(true, true);
    ReadResult result;
    EXPECT_TRUE(ReadPort(16, {50, 10}, &result).empty());
    EXPECT_EQ(result.status, ReadStatus::TimedOut);
}

TEST_F(TermiosSerialPortTest, QueuesCountWhatWaitsInEachDirection)
{
    SendFromPeer({1, 2, 3, 4, 5});
    // Its result is not asserted here; the count check that follows reports any shortfall itself.
    InputArrived(5);
    EXPECT_EQ(port.InputWaiting(), 5u);
    EXPECT_EQ(ReadPort(16, {0, 0}).size(), 5u);
    EXPECT_EQ(port.InputWaiting(), 0u);
    // Nothing has been written, so the output queue is empty.
    EXPECT_EQ(port.OutputWaiting(), 0u);
}

// A pseudo-terminal has no modem lines: switching them and the flow control succeeds, nothing holds
// output back, and bytes pass as before, also after the line is configured again.
TEST_F(TermiosSerialPortTest, ModemLinesAndFlowControlOnALineWithoutThemChangeNothing)
{
    // Flow control and the modem lines are switched on a pseudo-terminal that has neither, and
    // both calls still report success.
    EXPECT_TRUE(port.SetHardwareFlowControl(true)) << port.LastError();
    EXPECT_TRUE(port.SetModemLines(true, true)) << port.LastError();
    EXPECT_TRUE(port.Configure(Settings(9600, Parity::None))) << port.LastError();
    EXPECT_NE(DeviceSettings().c_cflag & CRTSCTS, 0u);   // configuring the line again keeps the flow control
    // With no CTS or DSR line behind the device, neither reports output held back.
    EXPECT_FALSE(port.OutputHeldByCts());
    EXPECT_FALSE(port.OutputHeldByDsr());
    // A NUL and a 0xFF must still pass unaltered with flow control on.
    const Bytes bytes = {'a', 'b', 0, 0xFF};
    EXPECT_EQ(port.Write(bytes.data(), bytes.size(), 1000), bytes.size());
    Bytes received(bytes.size());
    EXPECT_EQ(pty.ReadMaster(received.data(), received.size(), 2000), bytes.size());
    EXPECT_EQ(received, bytes);
    EXPECT_TRUE(port.SetHardwareFlowControl(false));
    EXPECT_EQ(DeviceSettings().c_cflag & CRTSCTS, 0u);
    EXPECT_TRUE(port.SetModemLines(false, false));
    // A port opened again starts without flow control, as the console's link expects.
    EXPECT_TRUE(port.SetHardwareFlowControl(true));
    port.Close();
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    EXPECT_EQ(DeviceSettings().c_cflag & CRTSCTS, 0u);
}

TEST(TermiosSerialPortOpenTest, RefusesWhatIsNotATerminalAndWorksOnlyWhenOpen)
{
    TermiosSerialPort port;
    // A missing device fails with ENOENT. /dev/null opens but is refused as not a terminal, with
    // ENOTTY.
    EXPECT_FALSE(port.Open("/nonexistent/ttyS99"));
    EXPECT_EQ(port.LastError(), static_cast<std::uint32_t>(ENOENT));
    EXPECT_FALSE(port.Open("/dev/null"));
    EXPECT_EQ(port.LastError(), static_cast<std::uint32_t>(ENOTTY));
    EXPECT_FALSE(port.IsOpen());

    std::uint8_t buffer[4];
    // On a port that never opened, Read reports Failed, Write sends nothing, and Configure fails
    // with EBADF.
    EXPECT_EQ(port.Read(buffer, sizeof buffer, {10, 10}).status, ReadStatus::Failed);
    EXPECT_EQ(port.Write(buffer, sizeof buffer, 10), 0u);
    EXPECT_FALSE(port.Configure(LineSettings{}));
    EXPECT_EQ(port.LastError(), static_cast<std::uint32_t>(EBADF));
}

}  // namespace
}  // namespace platform
