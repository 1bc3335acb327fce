/*
 * Computes virtual line times from one byte time. MasterBytesRead must run for each chunk before
 * ScheduleAnswer is called for that chunk's replies, since both use m_chunkStart.
 */
#include "SimLinePacer.h"

#include <algorithm>
#include <cstdint>

namespace sim {

namespace {

constexpr long long kBitsPerByte = 11;   // start bit, 8 data bits, parity, stop bit

}  // namespace

SimLinePacer::SimLinePacer(int baud)
{
    // Example: 9600 baud gives 11 × 10^9 / 9600 = 1,145,833 ns per byte; a baud of 0 or less
    // leaves the byte time zero and pacing off.
    if (baud > 0)
        m_byteTime = std::chrono::duration_cast<Clock::duration>(
            std::chrono::nanoseconds(kBitsPerByte * 1'000'000'000LL / baud));
}

void SimLinePacer::MasterBytesRead(std::size_t count, Clock::time_point now)
{
    // A chunk read while the previous one is still crossing starts crossing when that one ends.
    m_chunkStart = std::max(m_masterWireFree, now);
    m_masterWireFree = m_chunkStart + m_byteTime * static_cast<Clock::rep>(count);
}

SimLinePacer::Clock::time_point SimLinePacer::ScheduleAnswer(std::size_t after, std::size_t length,
                                                             Clock::time_point now)
{
    if (!IsPacing())
        return now;
    const auto frameArrived = m_chunkStart + m_byteTime * static_cast<Clock::rep>(after);
    const auto answerStart = std::max(frameArrived, m_answerWireFree);
    m_answerWireFree = answerStart + m_byteTime * static_cast<Clock::rep>(length);
    return answerStart;
}

std::size_t SimLinePacer::SliceLength() const
{
    if (!IsPacing())
        return SIZE_MAX;
    // At least one byte per slice, even when a byte takes longer than a millisecond, which happens
    // below 11000 baud.
    return static_cast<std::size_t>(std::max<Clock::rep>(1, std::chrono::milliseconds(1) / m_byteTime));
}

}  // namespace sim
