/*
 * Tests ModuleDownload's pure parts without any link. These are the progress shares Acknowledged
 * reports against total, the outcome read from the machine's reply, and which module images Header
 * accepts as an M frame header.
 */
#include "ComtrellWire.h"
#include "ModuleDownload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ModuleDownloadTest, ProgressRisesThroughTheAcknowledgedShareAndNeverReachesAHundredOnTheWay) {
    ModuleDownload download;
    download.total = 2500;
    std::vector<short> reported;
    // Each value adds to the acknowledged count, so the totals are 10, 25, 1025, 2025 and 2500 of
    // 2500. 1025 and 2025 give exactly 41 and 81, and the leading 0 reports nothing.
    for (std::size_t bytes : {0u, 10u, 15u, 1000u, 1000u, 475u}) {
        if (auto share = download.Acknowledged(bytes)) reported.push_back(*share);
    }
    // 10 bytes are 0.4 %: reported as 1; 25 bytes stay at 1 and are not reported again; all of it is 99.
    EXPECT_EQ(reported, (std::vector<short>{1, 41, 81, 99}));
    // Acknowledging past the total reports no share.
    EXPECT_FALSE(download.Acknowledged(5000));

    ModuleDownload empty;
    // With total never set, even 0 bytes report no share.
    EXPECT_FALSE(empty.Acknowledged(0));
    EXPECT_EQ(ModuleDownload::OutcomeOf("0"), ModuleDownload::kStored);
    EXPECT_EQ(ModuleDownload::OutcomeOf("the store failed"), ModuleDownload::kFailed);
    EXPECT_EQ(ModuleDownload::OutcomeOf(""), ModuleDownload::kFailed);
}

TEST(ModuleDownloadTest, AHeaderIsRefusedWhenAFieldWouldBreakItOrItDoesNotFitAFrame) {
    // Negative numbers and blanks are kept. The size field is the data length, 70000, even though
    // that exceeds any frame's payload.
    EXPECT_EQ(ModuleDownload::Header({{"MOTION", -3, "2.1 beta", 0}, "RQ32", std::string(70000, 'x')}),
              "MOTION\t-3\t2.1 beta\t70000\tRQ32");
    const DbiModuleImage bad[] = {
        {{"", 1, "1", 0}, "RQ32", ""},
        {{"MO\tTION", 1, "1", 0}, "RQ32", ""},
        {{"MOTION", 1, "1\r", 0}, "RQ32", ""},
        {{"MOTION", 1, "1", 0}, "RQ\n32", ""},
        {{"MOTION", 1, std::string(comtrell::kMaxPayload, 'v'), 0}, "RQ32", ""},
    };
    // Refused images: an empty name, a tab in the name, a carriage return in the version, a line
    // feed in the family, and a version so long the header cannot fit kMaxPayload.
    for (const DbiModuleImage& image : bad) EXPECT_FALSE(ModuleDownload::Header(image)) << image.module.name;
}

}  // namespace
