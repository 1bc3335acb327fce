#pragma once
// A serial port for the engine's tests. What the far end sends arrives as chunks (a chunk is what
// one read can get before the line goes quiet), put there by the test or by a responder that sees
// every write. With a manual clock reads never block: a read with nothing to take times out at once
// and moves the clock on. Without one (real comms thread) reads wait on a condition variable.

#include "ISerialPort.h"
#include "PCCPManualClock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace ZEL::test {

struct PCCPFakeChunk {
    std::vector<std::uint8_t> bytes;
    platform::LineErrors errors;
};

class PCCPFakeSerialPort : public platform::ISerialPort {
public:
    explicit PCCPFakeSerialPort(PCCPManualClock* clock = nullptr) : m_clock(clock) {}
    ~PCCPFakeSerialPort() override
    {
        if (onDestroyed)
            onDestroyed();
    }

    // Lets a test learn when the comms thread that owns the port has let it go.
    std::function<void()> onDestroyed;

    // Called with each write, outside the port's lock; it may Deliver() the far end's answer.
    std::function<void(const std::vector<std::uint8_t>&)> onWrite;
    // One reply per write, taken in order (an empty reply is silence); used when onWrite is not set.
    void ScriptReply(std::vector<PCCPFakeChunk> chunks);
    void ScriptReply(std::vector<std::uint8_t> bytes) { ScriptReply({PCCPFakeChunk{std::move(bytes), {}}}); }
    void ScriptSilence() { ScriptReply(std::vector<PCCPFakeChunk>{}); }

    void Deliver(std::vector<std::uint8_t> bytes, platform::LineErrors errors = {});

    // Faults.
    void RefuseBauds(std::set<int> bauds);  // Configure fails for these, old rate kept
    bool keepsOldBaud = false;        // Configure succeeds but the rate read back is the old one
    bool stuck = false;               // reads block and ignore Wake() until Release()
    bool writesTakeLineTime = true;   // false: a write returns at once, its bytes still to go out
    void Release();
    // The device goes away: writes fail at once, reads find a silent line, HasHungUp() says so.
    void HangUp();

    // What happened.
    std::vector<std::vector<std::uint8_t>> Writes() const;
    std::vector<platform::ReadTimeouts> ReadTimeoutsSeen() const;
    std::vector<std::size_t> ReadSizesSeen() const;
    int PurgeCount() const;
    int ConfigureCount() const;
    int CloseCount() const;
    int FailedWriteCount() const;

    bool Open(const std::string& device) override;
    bool IsOpen() const override;
    void Close() override;
    bool Configure(const platform::LineSettings& settings) override;
    platform::LineSettings CurrentSettings() const override;
    std::size_t Write(const std::uint8_t* data, std::size_t length, int timeoutMs) override;
    platform::ReadResult Read(std::uint8_t* buffer, std::size_t maxCount, const platform::ReadTimeouts& timeouts) override;
    void Purge(bool input, bool output) override;
    void Wake() override;
    void ClearWake() override;
    std::uint32_t LastError() const override;
    bool HasHungUp() const override;

private:
    bool WaitForInput(std::unique_lock<std::mutex>& lock, int timeoutMs);
    platform::ReadResult TakeChunk(std::uint8_t* buffer, std::size_t maxCount);

    PCCPManualClock* m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<PCCPFakeChunk> m_input;
    std::deque<std::vector<PCCPFakeChunk>> m_script;
    std::set<int> m_refusedBauds;
    std::vector<std::vector<std::uint8_t>> m_writes;
    std::vector<platform::ReadTimeouts> m_timeouts;
    std::vector<std::size_t> m_readSizes;
    platform::LineSettings m_settings{.baud = 1200};
    bool m_open = true;
    bool m_woken = false;
    int m_purges = 0;
    int m_configures = 0;
    int m_closes = 0;
    bool m_hungUp = false;
    int m_failedWrites = 0;
    std::uint32_t m_lastError = 0;
};

}  // namespace ZEL::test
