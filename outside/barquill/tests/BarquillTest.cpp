#include "Barquill.h"
#include "Pdf417Reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A picture as a scanner sees a printed symbol: each pixel blown up to a block, in a white margin.
std::vector<std::uint8_t> Enlarged(const BarquillImage& image, int factor, int margin, int& width, int& height)
{
    width = image.width * factor + 2 * margin;
    height = image.height * factor + 2 * margin;
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3, 255);
    for (int y = 0; y < image.height * factor; ++y)
        for (int x = 0; x < image.width * factor; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(std::size_t(y + margin) * width + x + margin) * 3 + c] =
                    image.rgb[(std::size_t(y / factor) * image.width + x / factor) * 3 + c];
    return rgb;
}

std::string JobName(std::size_t length)
{
    std::string text = "JOBS/PLATE_A/";
    for (std::size_t i = 0; text.size() < length - 4; ++i)
        text += char('A' + i % 26);
    return text.substr(0, length - 4) + ".TRJ";
}

class BarquillTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitPDF417(), 0); }
    void TearDown() override { UnInitPDF417(); }

    std::string PicturePath(const std::string& name) const
    {
        return (std::filesystem::path(::testing::TempDir()) / name).string();
    }
};

TEST_F(BarquillTest, SymbolsOfJobNamesReadBackAsTheirText)
{
    for (std::size_t length : {10u, 60u, 200u, 1000u}) {
        SCOPED_TRACE(length);
        const std::string text = JobName(length);
        BarquillImage image;
        ASSERT_EQ(Barquill(image, text.c_str(), BarquillParameters{}), 0);
        ASSERT_GT(image.width, 0);
        ASSERT_EQ(image.rgb.size(), std::size_t(image.width) * image.height * 3);
        int width = 0, height = 0;
        const std::string path = PicturePath("symbol" + std::to_string(length) + ".ppm");
        ASSERT_TRUE(barquill_test::WritePpm(path, width, height, Enlarged(image, 3, 30, width, height)));
        EXPECT_EQ(barquill_test::ReadPdf417(path), text);
    }
}

TEST_F(BarquillTest, ReadersDecodeNamesBeyondAsciiAsWritten)
{
    // Latin-1 names go unmarked; the others carry the UTF-8 marker. Either way a reader gives the text back.
    struct Case {
        const char* what;
        std::string text;
        std::string bytes;  // what the symbol holds
    };
    const Case cases[] = {
        {"Latin-1", "CAF\xC3\x89 \xC3\x9C.NC", "CAF\xC9 \xDC.NC"},
        {"Latin-1 to its last letter", "\xC3\x9E\xC3\xBF/\xC3\x80.TRJ", "\xDE\xFF/\xC0.TRJ"},
        {"Polish and Greek", "\xC5\x81\xC3\x93" "D\xC5\xB9/\xCE\xA9.NC", "\xC5\x81\xC3\x93" "D\xC5\xB9/\xCE\xA9.NC"},
        {"Polish, small letters", "\xC5\x82\xC3\x93" "D\xC5\xBA.NC", "\xC5\x82\xC3\x93" "D\xC5\xBA.NC"},
        {"the euro sign", "PLATE \xE2\x82\xAC" "5.NC", "PLATE \xE2\x82\xAC" "5.NC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BarquillImage image;
        ASSERT_EQ(Barquill(image, c.text.c_str(), BarquillParameters{}), 0);
        int width = 0, height = 0;
        const std::string path = PicturePath("named.ppm");
        ASSERT_TRUE(barquill_test::WritePpm(path, width, height, Enlarged(image, 3, 30, width, height)));
        EXPECT_EQ(barquill_test::ReadPdf417Text(path), c.text);
        EXPECT_EQ(barquill_test::ReadPdf417(path), c.bytes);
    }
}

TEST_F(BarquillTest, TheBlockAsksForSixDataColumnsAndRowsByTheData)
{
    // 17 modules a codeword: start, left indicator, six data columns, right indicator, and the 18-module stop.
    BarquillImage image;
    ASSERT_EQ(Barquill(image, "SUB/PART.TRJ", BarquillParameters{}), 0);
    EXPECT_EQ(image.width, 17 * 9 + 18);
    // A short name gives far fewer than PDF417's 90 rows; the rows are three modules tall.
    EXPECT_EQ(image.height % 3, 0);
    EXPECT_LT(image.height / 3, 30);
    // A longer text at the same block gets more rows, not a refusal.
    BarquillImage longer;
    ASSERT_EQ(Barquill(longer, JobName(200).c_str(), BarquillParameters{}), 0);
    EXPECT_GT(longer.height, image.height);
}

TEST_F(BarquillTest, RefusedTextsAnswerNonZeroAndLeaveNoPicture)
{
    struct Case {
        const char* what;
        std::string text;
        BarquillParameters parameters;
    };
    const Case cases[] = {
        {"longer than a symbol holds", std::string(3000, 'A'), {}},
        {"empty", "", {}},
        {"no UTF-8 (a Windows-1252 byte)", "CAF\xC9.NC", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BarquillImage image;
        image.width = 5;
        EXPECT_NE(Barquill(image, c.text.c_str(), c.parameters), 0);
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.rgb.empty());
    }
    BarquillImage image;
    EXPECT_NE(Barquill(image, nullptr, BarquillParameters{}), 0);
}

}  // namespace
