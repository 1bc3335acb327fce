#pragma once
// The link counters of one address. The comms thread counts while the user interface reads, so every
// counter is a single atomic word.

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

namespace ZEL {

class PCCPStatistics {
public:
    enum Id {
        ReSynchronizations = 0,
        Disconnections = 1,
        SyncCimsTransmitted = 2,
        ClmsTransmitted = 3,
        PollTimeouts = 4,
        ValidPollResponses = 5,
        InvalidPollResponses = 6,
        InvalidCdmResponses = 7,
        InvalidCdmAcknowledgements = 8,
        SynchronizationRequests = 9,
        TransmittedCdms = 10,
        TransmittedFirstResends = 11,
        TransmittedSecondResends = 12,
        TransmittedCdmBytes = 13,
        TransmittedCdmBytesTotal = 14,
        TransmittedCdmLargest = 15,
        TransmittedCdmAverage = 16,
        ImmediateAcknowledgements = 17,
        FirstTimeAcknowledgements = 18,
        SecondTimeAcknowledgements = 19,
        TransmittedCdmFailures = 20,
        ReceivedCdms = 21,
        ReceivedCdmBytes = 22,
        ReceivedCdmBytesTotal = 23,
        ReceivedCdmLargest = 24,
        ReceivedCdmAverage = 25,
        ReceivedPacketErrors = 26,
        ReceivedPacketSizeErrors = 27,
        ReceivedStuffingErrors = 28,
        ReceivedCrcErrors = 29,
        ParityErrors = 30,
        FramingErrors = 31,
        OverrunErrors = 32,
        BreakErrors = 33,
        TransmissionInterruptions = 34,
        MaxTimeBetweenServices = 35,
        ConnectionCimsTransmitted = 36,
    };
    static constexpr int kCount = 37;
    // Added to an id, reads the counter over all eight addresses.
    static constexpr int kOverall = 0x1000;
    static constexpr int kAddresses = 8;

    void Add(Id id, std::uint32_t amount = 1);
    void RaiseTo(Id id, std::uint32_t value);
    // The counter, or the computed average for the two average ids; 0 for an unknown id.
    std::uint32_t Get(int id) const;

    // The name shown to the user; the overall flag is ignored. Empty for an unknown id.
    static std::string_view Name(int id);
    // The counter over all addresses: the sum, the largest for the largest sizes, and the mean of the
    // per-address averages (idle addresses included) for the average sizes.
    static std::uint32_t Overall(const std::array<const PCCPStatistics*, kAddresses>& addresses, int id);

private:
    std::array<std::atomic<std::uint32_t>, kCount> m_counters{};
};

}  // namespace ZEL
