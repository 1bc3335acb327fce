// Save: the bytes written, the origin preamble of the origin-shift mode, partial captures and failed writes.

#include "SourceSave.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the whole file as raw bytes, so line ends come back untranslated; a file that cannot be
// opened yields an empty string.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Builds exactly size characters of job lines, cutting the last line where the length runs out, so
// it may end mid-line; size 0 gives empty text.
std::string Job(std::size_t size, const std::string& lineEnd)
{
    std::string text;
    while (text.size() < size)
        text += "G01 X" + std::to_string(text.size() % 97) + " Y1" + lineEnd;
    text.resize(size);
    return text;
}

TEST(SourceSaveTest, TextIsWrittenByteForByte)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/job.nc";
    // Sizes just under, at and over 15000, and 30000, plus empty text, each tried with CR LF, LF
    // alone and CR alone.
    for (std::size_t size : {0u, 14999u, 15000u, 15001u, 30000u}) {
        for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
            // The file starts with other contents, so a save must replace it whole: for size 0 the
            // result is an empty file, not a stale tail.
            std::ofstream(path, std::ios::binary) << "old contents";
            const std::string text = Job(size, lineEnd);
            // With default origin values and no origin-shift mode, the file must equal the text
            // exactly.
            OriginValues origin;
            std::string error;
            EXPECT_EQ(SaveSource({path, text}, origin, error), SaveResult::saved);
            EXPECT_EQ(Read(path), text) << size;
        }
    }
}

TEST(SourceSaveTest, OriginShiftWritesThePreambleFirstAndZeroesTheOffsets)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/job.nc";
    // Each value appears in the preamble times 1000: 1.5 gives D1500, -2.0 gives D-2000, 3.0 gives
    // D3000 and 4.0 gives D4000.
    OriginValues origin{1.5, -2.0, 0.0, 3.0, 4.0};
    std::string error;
    SaveRequest request{path, "M90\r\nM02\r\n"};
    request.originShiftMode = true;
    request.fileType = 1;
    ASSERT_EQ(SaveSource(request, origin, error), SaveResult::saved);
    EXPECT_EQ(Read(path), "G98 P3000 D1500\r\nG98 P3001 D-2000\r\nG98 P3009 D3000\r\nG98 P3010 D4000\r\n"
                          "G98 P3008 D0\r\nM90\r\nM02\r\n");
    // A successful save zeroes the offsets held in origin.
    EXPECT_EQ(origin.offsetX, 0.0);
    EXPECT_EQ(origin.offsetY, 0.0);
    EXPECT_EQ(origin.centreX, 0.0);
    // Unshifted: the text alone.
    ASSERT_EQ(SaveSource(request, origin, error), SaveResult::saved);
    // With origin as the first save left it, the same request, origin shift still on, writes no
    // preamble.
    EXPECT_EQ(Read(path), "M90\r\nM02\r\n");
}

TEST(SourceSaveTest, PartialCaptureIsNeverWrittenOverTheJob)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/job.nc";
    // The job holds two sheets; the capture below is only the second.
    std::ofstream(path, std::ios::binary) << "M90\r\nsheet 1\r\nM02\r\nM90\r\nsheet 2\r\nM02\r\n";
    OriginValues origin;
    std::string error;
    SaveRequest request{path, "M90\r\nsheet 2\r\nM02\r\n"};
    request.captureIsWholeFile = false;
    // A capture that is not the whole file is refused for the job's own path, and the file is left
    // untouched.
    EXPECT_EQ(SaveSource(request, origin, error), SaveResult::saveAsNeeded);
    EXPECT_EQ(Read(path), "M90\r\nsheet 1\r\nM02\r\nM90\r\nsheet 2\r\nM02\r\n");
    // Save As to a file the user chose writes it.
    request.path = folder.Path() + "/sheet2.nc";
    request.asNewFile = true;
    // With a new path and asNewFile set, the same capture is written alone.
    EXPECT_EQ(SaveSource(request, origin, error), SaveResult::saved);
    EXPECT_EQ(Read(request.path), "M90\r\nsheet 2\r\nM02\r\n");
}

TEST(SourceSaveTest, FailedWriteReportsAndKeepsTheOffsets)
{
    TempFolder folder;
    OriginValues origin{1.0, 0.0, 0.0, 0.0, 0.0};
    std::string error;
    // The parent folder does not exist, so the write cannot succeed.
    SaveRequest request{folder.Path() + "/missing/job.nc", "M90\r\n"};
    request.originShiftMode = true;
    request.fileType = 1;
    EXPECT_EQ(SaveSource(request, origin, error), SaveResult::failed);
    EXPECT_FALSE(error.empty());
    // The shift stays in origin after the failure, so a later save can still write it.
    EXPECT_EQ(origin.offsetX, 1.0);
    EXPECT_FALSE(std::filesystem::exists(request.path));
}

// A job file the user may not write: the save fails with the system's text for the caller to show, the file keeps
// its contents and mode, and an origin shift stays to be saved again.
TEST(SourceSaveTest, AReadOnlyFileIsRefusedAndLeftAsItWas)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/job.nc";
    std::ofstream(path, std::ios::binary) << "M90\r\nM02\r\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    OriginValues origin{1.5, -2.0, 0.0, 3.0, 4.0};
    std::string error;
    SaveRequest request{path, "M90\r\nG01 X1\r\nM02\r\n"};
    request.originShiftMode = true;
    request.fileType = 1;
    EXPECT_EQ(SaveSource(request, origin, error), SaveResult::failed);
    EXPECT_EQ(error, "Permission denied");
    EXPECT_EQ(Read(path), "M90\r\nM02\r\n");
    EXPECT_EQ(origin.offsetX, 1.5) << "the shift is not taken for saved";
    // Masking with perms::all compares only the permission bits, which must still be read-only for
    // everyone.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                  std::filesystem::perms::others_read);
    // The folder holds exactly one entry, job.nc itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary left";
}

}  // namespace
