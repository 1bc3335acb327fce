// The lending commands without a controller line: receiving from the passthrough buffers, closing, and
// the raw COM port on a pseudo-terminal and on a port that holds its writes.

#include "LendingTestFixture.h"

#include "PseudoTerminal.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// Bytes run 0, 7, 14, ... modulo 256, so i = 37 gives 259, which wraps to 3.
AtomBytes Pattern(std::size_t count)
{
    AtomBytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

std::string Text(std::size_t count, char c = 'x')
{
    return std::string(count, c);
}

class LendingInterfaceTest : public LendingTestFixture {
protected:
    void Fill(NRealKelvane& controller, const std::string& bytes)
    {
        NCCPMessage message = PassthroughMessage(bytes);
        ASSERT_TRUE(passthrough.AppendPassthroughData(controller, message));
    }
    // Command 7 decoded: the controller's name and the bytes, or nothing for result 0.
    std::optional<AtomData> Receive(const std::string& name, std::size_t n)
    {
        // An empty name goes as atom 0, meaning any controller; the byte limit sits in the high 16
        // bits and the name atom in the low bits, so Receive("Mill", 10) sends 10 << 16 | the atom
        // of "Mill".
        const std::uint32_t nameAtom = name.empty() ? 0 : request.Add(name);
        const std::uint32_t value = Command(7, static_cast<std::uint32_t>(n) << 16 | nameAtom);
        if (value == 0)
            return std::nullopt;
        // A non-zero result is the atom where the answer's name and bytes are encoded; a result
        // that does not decode is recorded as a failure.
        auto data = DecodeAtomData(reply, value);
        EXPECT_TRUE(data);
        return data;
    }
};

TEST_F(LendingInterfaceTest, ReceiveTakesAtMostNBytesAndLeavesTheRest)
{
    NRealKelvane* controller = directory->GetOrCreate("Mill");
    ASSERT_NE(controller, nullptr);
    Fill(*controller, "0123456789abcdefghijklmno");   // 25 bytes

    // Ten of the 25 bytes are taken first; the other 15 stay buffered for the second call, and the
    // third finds the buffer empty.
    auto first = Receive("Mill", 10);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "Mill");
    EXPECT_EQ(std::string(first->bytes.begin(), first->bytes.end()), "0123456789");
    auto rest = Receive("Mill", 100);
    ASSERT_TRUE(rest);
    EXPECT_EQ(std::string(rest->bytes.begin(), rest->bytes.end()), "abcdefghijklmno");
    EXPECT_FALSE(Receive("Mill", 100));
}

TEST_F(LendingInterfaceTest, ReceiveFromAnyControllerTakesTheFirstInDirectoryOrderThatHasData)
{
    NRealKelvane* first = directory->GetOrCreate("First");
    NRealKelvane* second = directory->GetOrCreate("Second");
    Fill(*second, "from second");
    // Only Second has data at first, so the any-controller receive skips First; once both have
    // data, First comes out before Second, each call taking one controller's data.
    auto data = Receive("", 100);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "Second");
    Fill(*first, "from first");
    Fill(*second, "again");
    EXPECT_EQ(Receive("", 100)->name, "First");
    EXPECT_EQ(Receive("", 100)->name, "Second");
    EXPECT_FALSE(Receive("", 100));
    // A name the directory lacks answers nothing rather than falling back to any controller.
    EXPECT_FALSE(Receive("Nobody", 100));
}

TEST_F(LendingInterfaceTest, DataBeyondWhatTheAnswerCarriesStaysForTheNextCall)
{
    NRealKelvane* controller = directory->GetOrCreate("Mill");
    Fill(*controller, Text(13000, 'A'));
    // Even with a limit of 0xFFFF, the answer stops at kMaxEncodedAtomData bytes of the 13000, and
    // the rest waits for the next call.
    auto first = Receive("Mill", 0xFFFF);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bytes.size(), kMaxEncodedAtomData);
    auto rest = Receive("Mill", 0xFFFF);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->bytes.size(), 13000 - kMaxEncodedAtomData);
}

TEST_F(LendingInterfaceTest, OnlyPassthroughDataMessagesAreTaken)
{
    NRealKelvane* controller = directory->GetOrCreate("Mill");
    // A first int of 2 instead of 1 makes the message something other than passthrough data, so it
    // is refused and nothing is buffered.
    NCCPMessage other = PassthroughMessage("abc", 2);
    EXPECT_FALSE(passthrough.AppendPassthroughData(*controller, other));
    EXPECT_EQ(other.GetPosition(), 0u);   // left as it came, for the refusal
    EXPECT_FALSE(passthrough.HasPassthroughData(*controller));
}

TEST_F(LendingInterfaceTest, CloseLeavesConfiguredControllersAndTheRawPortAlone)
{
    directory->GetOrCreate("Mill");
    // A configured controller stays in the directory after command 8, unlike the temporary
    // controller closed in the end-to-end test.
    EXPECT_EQ(Command(8, request.Add("Mill")), 0u);
    EXPECT_NE(directory->Find("Mill"), nullptr);
}

TEST_F(LendingInterfaceTest, SendThatCannotReachAControllerAnswersZero)
{
    directory->GetOrCreate("Mill");   // configured, but on no line
    // Send answers 0 both for a controller with no line and for a name the directory lacks.
    EXPECT_EQ(Send("Mill", {0x41}), 0u);
    EXPECT_EQ(Send("Nobody", {0x41}), 0u);
}

TEST_F(LendingInterfaceTest, UnknownCommandsAnswerZero)
{
    // The commands exercised elsewhere are 5, 6, 7, 8 and 10; these others around them answer 0.
    for (std::uint32_t command : {0u, 3u, 4u, 9u, 11u})
        EXPECT_EQ(Command(command, 0), 0u) << command;
}

TEST_F(LendingInterfaceTest, RawProgressIsIdleWithoutATransfer)
{
    // Command 10 reads raw progress; 0x7FFF is its answer while no transfer has run.
    EXPECT_EQ(Command(10, 0), 0x7FFFu);
}

class RawPortTest : public LendingInterfaceTest {
protected:
    void SetUp() override
    {
        // COM3 is pointed at a fresh pseudo-terminal for each test, after the fixture's own
        // set-up.
        LendingInterfaceTest::SetUp();
        ASSERT_TRUE(pty.Open()) << pty.LastError();
        MapPort(3, pty.SlavePath());
    }
    platform::PseudoTerminal pty;
};

TEST_F(RawPortTest, FourKilobytesArriveWholeAndProgressCountsThem)
{
    // An open text starting with 1 answers with kRawPortMarker, where one starting with 0 made a
    // temporary controller.
    const std::uint32_t marker = Open("1 3 115200 8 1 n 0");
    EXPECT_EQ(reply.Find(static_cast<std::uint16_t>(marker)), kRawPortMarker);
    EXPECT_FALSE(rawPort.IsOpen());   // opened at the first send
    EXPECT_EQ(Command(10, 0), 0x7FFFu);

    const AtomBytes bytes = Pattern(4096);
    AtomBytes arrived(bytes.size());
    std::size_t count = 0;
    // The reader starts before the send so the pseudo-terminal is drained while the lender writes.
    std::thread reader([&] { count = pty.ReadMaster(arrived.data(), arrived.size(), 10000); });
    EXPECT_EQ(Send(kRawPortMarker, bytes), 1u);
    EXPECT_TRUE(rawPort.IsOpen());

    std::uint32_t progress = 0;
    std::uint32_t last = 0;
    const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(10s);
    while (progress != 4096 && std::chrono::steady_clock::now() < deadline) {
        progress = Command(10, 0);
        // The low 16 bits of each reading carry the bytes written so far; they must never pass
        // 4096 or go down between readings.
        ASSERT_LE(progress & 0xFFFF, 4096u);
        EXPECT_GE(progress & 0xFFFF, last);
        last = progress & 0xFFFF;
        std::this_thread::sleep_for(1ms);
    }
    reader.join();
    EXPECT_EQ(progress, 4096u);
    // After 4096 has been read once, the next reading is the idle 0x7FFF.
    EXPECT_EQ(Command(10, 0), 0x7FFFu);
    ASSERT_EQ(count, bytes.size());
    EXPECT_EQ(arrived, bytes);

    // Closing with the marker keeps the port; the next open closes it.
    EXPECT_EQ(Command(8, request.Add(kRawPortMarker)), 0u);
    // Closing with the marker answers 0 but keeps the port open; a fresh open then closes it.
    EXPECT_TRUE(rawPort.IsOpen());
    Open("1 3 115200 8 1 n 0");
    EXPECT_FALSE(rawPort.IsOpen());
}

TEST_F(RawPortTest, SendWithoutBytesClosesThePort)
{
    Open("1 3 115200 8 1 n 0");
    ASSERT_EQ(Send(kRawPortMarker, {0x41}), 1u);
    ASSERT_TRUE(rawPort.IsOpen());
    // An empty send closes the port and still answers 1.
    EXPECT_EQ(Send(kRawPortMarker, {}), 1u);
    EXPECT_FALSE(rawPort.IsOpen());
}

TEST_F(RawPortTest, PortThatCannotBeOpenedFailsTheSendAndStaysClosed)
{
    MapPort(5, "/nonexistent/tty");
    // A missing device, and output flow control (CTS, XON/XOFF) that the serial layer cannot give.
    for (const char* text : {"1 5 115200 8 1 n 0", "1 3 115200 8 1 n 1", "1 3 115200 8 1 n 2"}) {
        // Each failed send answers 0, leaves the port closed and leaves progress idle, so no
        // half-started transfer remains.
        Open(text);
        EXPECT_EQ(Send(kRawPortMarker, {0x41}), 0u) << text;
        EXPECT_FALSE(rawPort.IsOpen()) << text;
        EXPECT_EQ(Command(10, 0), 0x7FFFu) << text;
    }
}

// A port whose writes wait until the test lets them go, as a line held back by flow control does.
class HeldPort final : public platform::ISerialPort {
public:
    // Open always succeeds and records the state in the public flag that IsOpen reads.
    bool Open(const std::string&) override { return open = true; }
    bool IsOpen() const override { return open; }
    void Close() override { open = false; }
    bool Configure(const platform::LineSettings&) override { return true; }
    platform::LineSettings CurrentSettings() const override { return {}; }
    // Write waits up to timeoutMs for Release or Wake; a timeout fails with ETIMEDOUT and a wake
    // with ECANCELED, both writing nothing, and a wake wins even after a release.
    std::size_t Write(const std::uint8_t* data, std::size_t length, int timeoutMs) override
    {
        std::unique_lock lock(m_lock);
        if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_released || m_woken; })) {
            m_error = ETIMEDOUT;
            return 0;
        }
        if (m_woken) {
            m_error = ECANCELED;
            return 0;
        }
        written.insert(written.end(), data, data + length);
        return length;
    }
    platform::ReadResult Read(std::uint8_t*, std::size_t, const platform::ReadTimeouts&) override { return {}; }
    void Purge(bool, bool) override {}
    // Wake and Release set their flag under the lock and notify, so a Write already waiting sees
    // it; ClearWake resets only the wake flag.
    void Wake() override { Set(m_woken); }
    void ClearWake() override { std::lock_guard lock(m_lock); m_woken = false; }
    std::uint32_t LastError() const override { return static_cast<std::uint32_t>(m_error); }

    void Release() { Set(m_released); }
    // Returns a copy taken under the lock, since Write may append while the test reads.
    AtomBytes Written()
    {
        std::lock_guard lock(m_lock);
        return written;
    }

    bool open = false;

private:
    void Set(bool& flag)
    {
        std::lock_guard lock(m_lock);
        flag = true;
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_woken = false;
    int m_error = 0;
    AtomBytes written;
};

TEST(RawPortLenderTest, SendDuringAWriteIsRefusedAndTheBufferOnTheLineStaysWhole)
{
    HeldPort* port = nullptr;
    RawPortLender lender(
        [&] {
            auto made = std::make_unique<HeldPort>();
            port = made.get();
            return made;
        },
        [](int) { return std::string("/dev/held"); });
    lender.Configure(RawPortSettings{});
    const AtomBytes first = Pattern(1000);
    ASSERT_TRUE(lender.Send(first));
    // Once a piece has waited out its time, the output shows as held back with nothing written.
    std::uint32_t progress = 0;
    // 1u << 16 is that held-back reading: a 1 above the low 16 bits, which hold the 0 bytes
    // written.
    EXPECT_TRUE(platform::PollUntil([&] { return (progress = lender.Progress()) == 1u << 16; },
                                    platform::LoadScaled(10s), 1ms))
        << std::hex << progress;
    // While the first 1000 bytes are pending, a second send is refused, so its 0x55 bytes never
    // mix into the buffer on the line.
    EXPECT_FALSE(lender.Send(AtomBytes(1000, 0x55)));

    // After Release the held write completes; progress reaches 1000 and the port holds exactly the
    // first pattern.
    port->Release();
    EXPECT_TRUE(platform::PollUntil([&] { return (progress = lender.Progress()) == 1000; },
                                    platform::LoadScaled(10s), 1ms));
    EXPECT_EQ(progress, 1000u);
    EXPECT_EQ(port->Written(), first);
    EXPECT_TRUE(lender.Send(AtomBytes(10, 0x55)));   // free again once collected
    lender.Close();
    EXPECT_FALSE(lender.IsOpen());
}

TEST(RawPortLenderTest, CloseStopsAWriteThatIsHeldBack)
{
    RawPortLender lender([] { return std::make_unique<HeldPort>(); }, [](int) { return std::string("/dev/held"); });
    // No Configure is called here, yet the send is still accepted and its write blocks in
    // HeldPort.
    ASSERT_TRUE(lender.Send(Pattern(100)));
    const auto start = std::chrono::steady_clock::now();
    // Close has to wake the held write rather than wait out its timeout, so it returns within the
    // load-scaled 2 s and progress goes back to kIdle.
    lender.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, platform::LoadScaled(2s));
    EXPECT_EQ(lender.Progress(), RawPortLender::kIdle);
}

}  // namespace
}  // namespace ZEL
