/*
 * Implements the test fakes. ScriptedSerialPort logs Open, Close, Configure, Write, Read, Purge
 * and flow calls by name into a Record shared through a shared_ptr, so the test still reads the
 * calls, written bytes and settings after the link is done. Writes are cut at writeLimit, and
 * scripted reads are handed out piece by piece. TickingClock moves a stored time on at each look
 * and each pause. HurriedClock multiplies real elapsed time by a factor reduced for machine load.
 */
#include "LinkTestSupport.h"

#include "MachineLoad.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace station::test {

bool ScriptedSerialPort::Open(const std::string& device)
{
    m_record->calls.push_back("Open " + device);
    if (m_record->refuseOpen) {
        m_lastError = m_record->openError;
        return false;
    }
    m_open = true;
    return true;
}

void ScriptedSerialPort::Close()
{
    m_record->calls.push_back("Close");
    m_open = false;
}

bool ScriptedSerialPort::Configure(const platform::LineSettings& settings)
{
    m_record->calls.push_back("Configure");
    m_record->settings = settings;
    return true;
}

std::size_t ScriptedSerialPort::Write(const std::uint8_t* data, std::size_t length, int timeoutMs)
{
    m_record->calls.push_back("Write");
    const std::size_t taken = std::min(length, m_record->writeLimit);
    m_record->written.append(reinterpret_cast<const char*>(data), taken);
    // With writeLimit 4, a 10-byte write keeps 4 bytes, returns 4 and reports 110; a full write
    // resets the error to 0.
    m_lastError = taken < length ? 110 : 0;   // ETIMEDOUT
    return taken;
}

platform::ReadResult ScriptedSerialPort::Read(std::uint8_t* buffer, std::size_t maxCount, const platform::ReadTimeouts&)
{
    m_record->calls.push_back("Read");
    platform::ReadResult result;
    auto& reads = m_record->reads;
    if (reads.empty() || maxCount == 0)
        return result;
    std::string& next = reads.front();
    // With "abcdef" scripted and maxCount 4, this Read gives "abcd" and the next "ef". An empty
    // scripted read gives count 0 and TimedOut, and is then dropped.
    result.count = std::min(maxCount, next.size());
    std::memcpy(buffer, next.data(), result.count);
    next.erase(0, result.count);
    if (next.empty())
        reads.pop_front();
    result.status = result.count > 0 ? platform::ReadStatus::Interval : platform::ReadStatus::TimedOut;
    return result;
}

void ScriptedSerialPort::Purge(bool input, bool output)
{
    m_record->calls.push_back(input ? "Purge input" : "Purge output");
}

bool ScriptedSerialPort::SetHardwareFlowControl(bool on)
{
    m_record->calls.push_back(on ? "Flow on" : "Flow off");
    return true;
}

TickingClock::TimePoint TickingClock::Now() const
{
    m_now += m_step;
    return m_now;
}

void TickingClock::SleepFor(Duration d)
{
    m_now += d;
    m_slept += d;
}

HurriedClock::HurriedClock(int factor)
    : m_factor(std::max(1, static_cast<int>(factor / (platform::MachineLoadFactor() * platform::kBuildSlowdown))))
{
}

HurriedClock::TimePoint HurriedClock::Now() const
{
    return m_start + (std::chrono::steady_clock::now() - m_start) * m_factor;
}

void HurriedClock::SleepFor(Duration d)
{
    std::this_thread::sleep_for(d);
}

}  // namespace station::test
