/*
 * Checks PCCPStatistics through its public calls. It covers the display name of each counter id,
 * with and without the kOverall bit, and byte averages derived from CDM counts and byte totals by
 * integer division. It also covers RaiseTo keeping the maximum, and Overall combining eight
 * per-address sets by summing, taking the maximum or averaging the averages.
 */
#include "PCCPStatistics.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace ZEL {
namespace {

using Stat = PCCPStatistics;

TEST(PCCPStatisticsTest, NamesAreTheTextsShownToTheUser)
{
    const std::array<const char*, Stat::kCount> expected = {
        "Re-synchronizations", "Disconnections", "Synchronization CIMs transmitted", "CLMs transmitted",
        "Poll timeouts", "Valid poll responses", "Invalid poll responses", "Invalid CDM responses",
        "Invalid CDM acknowledgements", "Synchronization requests", "Transmitted CDMs",
        "Transmitted CDM first resends", "Transmitted CDM second resends", "Transmitted CDM bytes",
        "Transmitted CDM bytes total", "Transmitted CDM largest size", "Transmitted CDM average size",
        "Immediate acknowledgements", "First-time acknowledgements", "Second-time acknowledgements",
        "Transmitted CDM failures", "Received CDMs", "Received CDM bytes", "Received CDM bytes total",
        "Received CDM largest size", "Received CDM average size", "Received CDM packet errors",
        "Received CDM packet size errors", "Received CDM stuffing errors", "Received CDM CRC errors",
        "Parity errors", "Framing errors", "Overrun errors", "Break errors", "CDM transmission interruptions",
        "Max time between CCP services", "Connection CIMs transmitted"};
    // Each id must give the same text whether or not kOverall is set, so setting the bit must not
    // change the name.
    for (int id = 0; id < Stat::kCount; ++id) {
        EXPECT_EQ(Stat::Name(id), expected[static_cast<std::size_t>(id)]) << "id " << id;
        EXPECT_EQ(Stat::Name(id | Stat::kOverall), expected[static_cast<std::size_t>(id)]) << "overall id " << id;
    }
    // 37 is the first id past the 37 names and -1 lies below them; both must give an empty name
    // rather than fail.
    EXPECT_TRUE(Stat::Name(37).empty());
    EXPECT_TRUE(Stat::Name(-1).empty());
}

TEST(PCCPStatisticsTest, AveragesOfNothingAreZero)
{
    Stat statistics;
    // No CDM has been counted, so each average divides by zero CDMs; both must read 0, as must the
    // unknown id 99.
    EXPECT_EQ(statistics.Get(Stat::TransmittedCdmAverage), 0u);
    EXPECT_EQ(statistics.Get(Stat::ReceivedCdmAverage), 0u);
    EXPECT_EQ(statistics.Get(99), 0u);
}

TEST(PCCPStatisticsTest, AveragesAreBytesPerCdm)
{
    Stat statistics;
    statistics.Add(Stat::TransmittedCdms, 3);
    statistics.Add(Stat::TransmittedCdmBytes, 100);
    statistics.Add(Stat::ReceivedCdms, 4);
    statistics.Add(Stat::ReceivedCdmBytes, 10);
    // Integer division truncates: 100 / 3 gives 33 and 10 / 4 gives 2.
    EXPECT_EQ(statistics.Get(Stat::TransmittedCdmAverage), 33u);
    EXPECT_EQ(statistics.Get(Stat::ReceivedCdmAverage), 2u);
}

TEST(PCCPStatisticsTest, LargestOnlyGrows)
{
    Stat statistics;
    statistics.RaiseTo(Stat::ReceivedCdmLargest, 50);
    // A lower value afterwards leaves the recorded 50 in place.
    statistics.RaiseTo(Stat::ReceivedCdmLargest, 20);
    EXPECT_EQ(statistics.Get(Stat::ReceivedCdmLargest), 50u);
}

TEST(PCCPStatisticsTest, OverallSumsTakesLargestAndAveragesOverAllEightAddresses)
{
    std::array<Stat, 8> perAddress;
    perAddress[0].Add(Stat::ClmsTransmitted, 5);
    perAddress[3].Add(Stat::ClmsTransmitted, 7);
    perAddress[0].RaiseTo(Stat::TransmittedCdmLargest, 90);
    perAddress[3].RaiseTo(Stat::TransmittedCdmLargest, 300);
    // Address 3 averages 200, address 5 averages 40; the six idle addresses average 0.
    perAddress[3].Add(Stat::TransmittedCdms, 2);
    perAddress[3].Add(Stat::TransmittedCdmBytes, 400);
    perAddress[5].Add(Stat::TransmittedCdms, 1);
    perAddress[5].Add(Stat::TransmittedCdmBytes, 40);
    std::array<const Stat*, 8> all{};
    for (std::size_t a = 0; a < 8; ++a)
        all[a] = &perAddress[a];

    // Plain counters sum over the addresses: 5 + 7 = 12.
    EXPECT_EQ(Stat::Overall(all, Stat::ClmsTransmitted | Stat::kOverall), 12u);
    EXPECT_EQ(Stat::Overall(all, Stat::TransmittedCdmLargest | Stat::kOverall), 300u);
    // The overall average is the mean of the eight per-address averages. Total bytes over total
    // CDMs would instead give 440 / 3 = 146.
    EXPECT_EQ(Stat::Overall(all, Stat::TransmittedCdmAverage | Stat::kOverall), 30u);  // (200 + 40) / 8
    EXPECT_EQ(Stat::Overall(all, Stat::ReceivedCdmAverage | Stat::kOverall), 0u);      // no CDM anywhere
}

}  // namespace
}  // namespace ZEL
