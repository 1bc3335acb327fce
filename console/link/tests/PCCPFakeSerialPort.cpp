/*
 * Records every write, feeds reads from a queue of chunks, and counts purges, configures and
 * closes, all under one mutex. Waiting reads sleep on one condition variable, which Deliver,
 * Write, Wake, HangUp and Release notify. With no onWrite responder, each write moves the next
 * scripted reply into the input queue. With a manual clock, writes move the clock on by the line
 * time of their bytes. A read that finds nothing moves the clock on by its first-byte timeout and
 * returns at once.
 */
#include "PCCPFakeSerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace ZEL::test {

void PCCPFakeSerialPort::ScriptReply(std::vector<PCCPFakeChunk> chunks)
{
    std::lock_guard lock(m_mutex);
    m_script.push_back(std::move(chunks));
}

void PCCPFakeSerialPort::Deliver(std::vector<std::uint8_t> bytes, platform::LineErrors errors)
{
    {
        std::lock_guard lock(m_mutex);
        m_input.push_back({std::move(bytes), errors});
    }
    // Notified after the lock is dropped, so a Read blocked in WaitForInput wakes and finds the
    // chunk.
    m_changed.notify_all();
}

void PCCPFakeSerialPort::RefuseBauds(std::set<int> bauds)
{
    std::lock_guard lock(m_mutex);
    m_refusedBauds = std::move(bauds);
}

void PCCPFakeSerialPort::Release()
{
    // Notified under the lock: the released thread may free the port as soon as it runs.
    std::lock_guard lock(m_mutex);
    stuck = false;
    m_changed.notify_all();
}

void PCCPFakeSerialPort::HangUp()
{
    {
        std::lock_guard lock(m_mutex);
        m_hungUp = true;
        // Clearing input and script leaves later reads with a silent line; writes fail from here
        // on.
        m_input.clear();
        m_script.clear();
    }
    m_changed.notify_all();
}

bool PCCPFakeSerialPort::HasHungUp() const
{
    std::lock_guard lock(m_mutex);
    return m_hungUp;
}

int PCCPFakeSerialPort::FailedWriteCount() const
{
    std::lock_guard lock(m_mutex);
    return m_failedWrites;
}

std::vector<std::vector<std::uint8_t>> PCCPFakeSerialPort::Writes() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

std::vector<platform::ReadTimeouts> PCCPFakeSerialPort::ReadTimeoutsSeen() const
{
    std::lock_guard lock(m_mutex);
    return m_timeouts;
}

std::vector<std::size_t> PCCPFakeSerialPort::ReadSizesSeen() const
{
    std::lock_guard lock(m_mutex);
    return m_readSizes;
}

int PCCPFakeSerialPort::PurgeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_purges;
}

int PCCPFakeSerialPort::ConfigureCount() const
{
    std::lock_guard lock(m_mutex);
    return m_configures;
}

int PCCPFakeSerialPort::CloseCount() const
{
    std::lock_guard lock(m_mutex);
    return m_closes;
}

bool PCCPFakeSerialPort::Open(const std::string&)
{
    std::lock_guard lock(m_mutex);
    m_open = true;
    return true;
}

bool PCCPFakeSerialPort::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

void PCCPFakeSerialPort::Close()
{
    std::lock_guard lock(m_mutex);
    m_open = false;
    ++m_closes;
}

bool PCCPFakeSerialPort::Configure(const platform::LineSettings& settings)
{
    std::lock_guard lock(m_mutex);
    ++m_configures;
    // A refused rate leaves m_settings untouched, so CurrentSettings still reports the old rate.
    if (m_refusedBauds.count(settings.baud)) {
        m_lastError = platform::kErrorBaudNotTaken;
        return false;
    }
    const int oldBaud = m_settings.baud;
    m_settings = settings;
    // The new settings are kept except the rate.
    if (keepsOldBaud)
        m_settings.baud = oldBaud;
    return true;
}

platform::LineSettings PCCPFakeSerialPort::CurrentSettings() const
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

std::size_t PCCPFakeSerialPort::Write(const std::uint8_t* data, std::size_t length, int)
{
    std::vector<std::uint8_t> written(data, data + length);
    std::function<void(const std::vector<std::uint8_t>&)> responder;
    {
        std::lock_guard lock(m_mutex);
        // Once hung up, a write sends nothing and returns 0 with EIO. It is counted in
        // FailedWriteCount and is not recorded in Writes.
        if (m_hungUp) {
            ++m_failedWrites;
            m_lastError = EIO;
            return 0;
        }
        m_writes.push_back(written);
        // Copied under the lock but called after it is released: the responder may call Deliver,
        // which takes the same non-recursive mutex.
        responder = onWrite;
        // One scripted reply per write, and only when no responder is set; an empty reply adds
        // nothing, so the next read finds silence.
        if (!responder && !m_script.empty()) {
            for (PCCPFakeChunk& chunk : m_script.front())
                m_input.push_back(std::move(chunk));
            m_script.pop_front();
        }
        // The baud of at least 11 keeps baud / 11 above zero. At 115200 the byte time is 1e9 /
        // 10472 = 95492 ns, so a 7-byte write moves the clock about 668 µs.
        if (m_clock && writesTakeLineTime && m_settings.baud >= 11) {  // the line takes its time for the bytes
            const long long byteTimeNs = 1'000'000'000ll / (m_settings.baud / 11);
            m_clock->Advance(std::chrono::nanoseconds(byteTimeNs * static_cast<long long>(length)));
        }
    }
    if (responder)
        responder(written);
    m_changed.notify_all();
    return length;
}

platform::ReadResult PCCPFakeSerialPort::Read(std::uint8_t* buffer, std::size_t maxCount,
                                              const platform::ReadTimeouts& timeouts)
{
    std::unique_lock lock(m_mutex);
    m_timeouts.push_back(timeouts);
    m_readSizes.push_back(maxCount);
    // A stuck port blocks here whatever m_woken says; only Release clears it.
    m_changed.wait(lock, [this] { return !stuck; });
    // A wake stays set until ClearWake, so every read before that returns Woken without taking
    // input.
    if (m_woken)
        return {0, platform::ReadStatus::Woken, {}};
    if (m_input.empty() && !WaitForInput(lock, timeouts.firstByteMs))
        return {0, m_woken ? platform::ReadStatus::Woken : platform::ReadStatus::TimedOut, {}};
    return TakeChunk(buffer, maxCount);
}

bool PCCPFakeSerialPort::WaitForInput(std::unique_lock<std::mutex>& lock, int timeoutMs)
{
    // With a manual clock nothing can arrive while waiting, so the timeout is spent at once and
    // the read reports TimedOut.
    if (m_clock) {
        m_clock->Advance(std::chrono::milliseconds(timeoutMs));
        return false;
    }
    // A wake alone satisfies the predicate, but the trailing check makes it count as no input, and
    // Read then reports Woken.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return !m_input.empty() || m_woken; }) && !m_input.empty();
}

platform::ReadResult PCCPFakeSerialPort::TakeChunk(std::uint8_t* buffer, std::size_t maxCount)
{
    // Precondition: m_input is not empty.
    PCCPFakeChunk& chunk = m_input.front();
    const std::size_t count = std::min(maxCount, chunk.bytes.size());
    if (count > 0)
        std::memcpy(buffer, chunk.bytes.data(), count);
    // For a 3-byte chunk, maxCount 8 gives 3 bytes, Interval; maxCount 2 gives 2 bytes, Complete,
    // and leaves 1 byte at the front for the next read.
    platform::ReadResult result{count, count == maxCount ? platform::ReadStatus::Complete : platform::ReadStatus::Interval,
                                chunk.errors};
    chunk.bytes.erase(chunk.bytes.begin(), chunk.bytes.begin() + static_cast<long>(count));
    // Line errors are reported once, with the first part taken from the chunk.
    chunk.errors = {};
    if (chunk.bytes.empty())
        m_input.pop_front();
    return result;
}

void PCCPFakeSerialPort::Purge(bool input, bool)
{
    std::lock_guard lock(m_mutex);
    ++m_purges;
    // Only the input side is emptied; the output flag is ignored.
    if (input)
        m_input.clear();
}

void PCCPFakeSerialPort::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        // Sticky: stays set until ClearWake.
        m_woken = true;
    }
    m_changed.notify_all();
}

void PCCPFakeSerialPort::ClearWake()
{
    std::lock_guard lock(m_mutex);
    m_woken = false;
}

std::uint32_t PCCPFakeSerialPort::LastError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

}  // namespace ZEL::test
