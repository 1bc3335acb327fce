/*
 * Per-address link counters kept as an array of atomics, updated with relaxed operations by the
 * comms thread and read by the user interface. Get derives the two average sizes from the byte and
 * count counters at read time, Name maps an id to its display text, and Overall folds the eight
 * addresses into one figure.
 */
#include "PCCPStatistics.h"

namespace ZEL {

namespace {

// Indexed by Id, so the order must follow the enum exactly, with kCount entries.
constexpr std::array<std::string_view, PCCPStatistics::kCount> kNames = {
    "Re-synchronizations",
    "Disconnections",
    "Synchronization CIMs transmitted",
    "CLMs transmitted",
    "Poll timeouts",
    "Valid poll responses",
    "Invalid poll responses",
    "Invalid CDM responses",
    "Invalid CDM acknowledgements",
    "Synchronization requests",
    "Transmitted CDMs",
    "Transmitted CDM first resends",
    "Transmitted CDM second resends",
    "Transmitted CDM bytes",
    "Transmitted CDM bytes total",
    "Transmitted CDM largest size",
    "Transmitted CDM average size",
    "Immediate acknowledgements",
    "First-time acknowledgements",
    "Second-time acknowledgements",
    "Transmitted CDM failures",
    "Received CDMs",
    "Received CDM bytes",
    "Received CDM bytes total",
    "Received CDM largest size",
    "Received CDM average size",
    "Received CDM packet errors",
    "Received CDM packet size errors",
    "Received CDM stuffing errors",
    "Received CDM CRC errors",
    "Parity errors",
    "Framing errors",
    "Overrun errors",
    "Break errors",
    "CDM transmission interruptions",
    "Max time between CCP services",
    "Connection CIMs transmitted",
};

bool IsKnown(int id) { return id >= 0 && id < PCCPStatistics::kCount; }

// An average over no items is 0, not a division by zero.
std::uint32_t Average(std::uint32_t total, std::uint32_t count) { return count == 0 ? 0 : total / count; }

}  // namespace

void PCCPStatistics::Add(Id id, std::uint32_t amount)
{
    m_counters[id].fetch_add(amount, std::memory_order_relaxed);
}

void PCCPStatistics::RaiseTo(Id id, std::uint32_t value)
{
    std::uint32_t current = m_counters[id].load(std::memory_order_relaxed);
    // A failed exchange reloads current, and the loop ends once the counter is at least value:
    // counter 300 with value 500 becomes 500, with value 200 stays 300.
    while (current < value && !m_counters[id].compare_exchange_weak(current, value, std::memory_order_relaxed)) {
    }
}

std::uint32_t PCCPStatistics::Get(int id) const
{
    auto counter = [this](Id which) { return m_counters[which].load(std::memory_order_relaxed); };
    switch (id) {
    // Averages are computed from their counters, so the stored average slots are never read: 1000
    // bytes over 4 CDMs gives 250.
    case TransmittedCdmAverage:
        return Average(counter(TransmittedCdmBytes), counter(TransmittedCdms));
    case ReceivedCdmAverage:
        return Average(counter(ReceivedCdmBytes), counter(ReceivedCdms));
    default:
        return IsKnown(id) ? counter(static_cast<Id>(id)) : 0;
    }
}

std::string_view PCCPStatistics::Name(int id)
{
    // Clearing the overall flag makes 0x1000 + 15 name the same counter as 15.
    id &= ~kOverall;
    return IsKnown(id) ? kNames[static_cast<std::size_t>(id)] : std::string_view();
}

std::uint32_t PCCPStatistics::Overall(const std::array<const PCCPStatistics*, kAddresses>& addresses, int id)
{
    id &= ~kOverall;
    std::uint32_t result = 0;
    // Every one of the eight pointers is dereferenced, so none may be null.
    for (const PCCPStatistics* statistics : addresses) {
        const std::uint32_t value = statistics->Get(id);
        if (id == TransmittedCdmLargest || id == ReceivedCdmLargest)
            result = value > result ? value : result;
        else
            result += value;
    }
    // The mean of the per-address averages, including addresses with no CDMs: one address at 300
    // and seven at 0 gives 300 / 8 = 37.
    if (id == TransmittedCdmAverage || id == ReceivedCdmAverage)
        result /= kAddresses;
    return result;
}

}  // namespace ZEL
