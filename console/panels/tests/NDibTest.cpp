// Pictures from panel files: every form Windows drew decodes to the expected pixels, and every header field
// that does not fit the file is refused before it is used; a short file keeps the old picture, any later
// failure leaves the holder empty; only regular files of a bounded size are read.

#include "NDib.h"

#include "BmpBuilder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace ZEL::test {
namespace {

// Colours in 0xRRGGBB form, the same form GetPixels returns and every expected picture below is
// written in.
constexpr std::uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0x000000;
// The 2 × 2 picture most cases draw, top row first.
const std::vector<std::uint32_t> kSquare = {R, G, B, W};

using Data = std::vector<std::uint8_t>;

// Every other case starts from this layout or reuses its data, so only the fields a case sets
// differ from BmpLayout's defaults. At 24 bits a 2-pixel row takes 6 bytes and is padded to 8, so
// the 2 rows take 16 bytes.
BmpLayout Square24()
{
    // Bottom row first, each row padded to 4 bytes.
    return {.data = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0}};
}

// colourCount is what GetColourCount must report: 0 for forms without a colour table, otherwise
// the number of table entries the header declares.
struct DecodeCase {
    const char* name;
    BmpLayout layout;
    std::vector<std::uint32_t> pixels;
    int colourCount;
};

// A full table of 256 colours beginning with red, green, blue and white.
std::vector<std::uint32_t> FullPalette()
{
    // The entries after the first four are black, so a pixel that picks a wrong index shows up as
    // black instead of matching by chance.
    std::vector<std::uint32_t> palette(256, K);
    std::copy(kSquare.begin(), kSquare.end(), palette.begin());
    return palette;
}

// The top-down case keeps every field of Square24 except the height and holds the same two rows in
// the opposite order, so both cases must give kSquare.
std::vector<DecodeCase> DecodeCases()
{
    BmpLayout topDown = Square24();
    topDown.height = -2;
    topDown.data = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0};
    // With 8 bits and no used-colour count the whole 256-entry table is expected and counted; with
    // a count of 4 only 4 entries are. The RLE8 case is 4 pixels wide, so its expected picture
    // holds 8 pixels.
    return {
        {"24 bits", Square24(), kSquare, 0},
        {"24 bits, top row first", topDown, kSquare, 0},
        {"core header, 24 bits", {.headerSize = 12, .data = Square24().data}, kSquare, 0},
        {"32 bits", {.bits = 32, .data = {0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0}}, kSquare, 0},
        {"32 bits, bit fields",
         {.bits = 32, .compression = 3, .masks = std::array<std::uint32_t, 3>{0x0000FF00, 0x00FF0000, 0xFF000000},
          .data = {0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0}},
         kSquare, 0},
        {"16 bits, 5-5-5", {.bits = 16, .data = {0x1F, 0, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03}}, kSquare, 0},
        {"16 bits, 5-6-5 fields",
         {.bits = 16, .compression = 3, .masks = std::array<std::uint32_t, 3>{0xF800, 0x07E0, 0x001F},
          .data = {0x1F, 0, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07}},
         kSquare, 0},
        {"V5 header, 16 bits, 5-6-5 fields",
         {.headerSize = 124, .bits = 16, .compression = 3,
          .masks = std::array<std::uint32_t, 3>{0xF800, 0x07E0, 0x001F}, .data = {0x1F, 0, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07}},
         kSquare, 0},
        {"8 bits", {.bits = 8, .palette = FullPalette(), .data = {2, 3, 0, 0, 0, 1, 0, 0}}, kSquare, 256},
        {"8 bits, 4 colours used",
         {.bits = 8, .usedColours = 4, .palette = {R, G, B, W}, .data = {2, 3, 0, 0, 0, 1, 0, 0}}, kSquare, 4},
        {"core header, 8 bits", {.headerSize = 12, .bits = 8, .palette = FullPalette(), .data = {2, 3, 0, 0, 0, 1, 0, 0}}, kSquare, 256},
        {"4 bits", {.bits = 4, .usedColours = 4, .palette = {R, G, B, W}, .data = {0x23, 0, 0, 0, 0x01, 0, 0, 0}}, kSquare, 4},
        {"1 bit", {.bits = 1, .palette = {K, W}, .data = {0x40, 0, 0, 0, 0x80, 0, 0, 0}}, {W, K, K, W}, 2},
        // Bottom row: one blue, then W R G as an absolute run; top row: a delta to x = 2, then two greens.
        {"RLE8",
         {.width = 4, .bits = 8, .compression = 1, .usedColours = 4, .palette = {R, G, B, W},
          .data = {1, 2, 0, 3, 3, 0, 1, 0, 0, 0, 0, 2, 2, 0, 2, 1, 0, 1}},
         {R, R, G, G, B, W, R, G}, 4},
        {"RLE4",
         {.width = 4, .height = 1, .bits = 4, .compression = 2, .usedColours = 4, .palette = {R, G, B, W},
          .data = {3, 0x12, 0, 1}},
         {G, B, G, R}, 4},
    };
}

// Each case is built into bytes and loaded into a fresh holder. The height is compared by absolute
// value because a negative height only marks rows stored top first.
TEST(NDibTest, EveryAcceptedFormDecodesToItsPixels)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        NDib dib;
        // ASSERT_TRUE returns from the whole test body, so a case that fails to load also skips
        // every case after it.
        ASSERT_TRUE(dib.LoadBytes(BuildBmp(c.layout)));
        EXPECT_EQ(dib.GetWidth(), c.layout.width);
        EXPECT_EQ(dib.GetHeight(), std::abs(c.layout.height));
        EXPECT_EQ(dib.GetPixels(), c.pixels);
        EXPECT_EQ(dib.GetColourCount(), c.colourCount);
    }
}

TEST(NDibTest, AShortFileKeepsTheOldPictureAndALaterFailureEmptiesTheHolder)
{
    NDib dib;
    const std::string square = BuildBmp(Square24());
    ASSERT_TRUE(dib.LoadBytes(square));
    // 13 bytes is one short of the 14-byte file header, and this refusal comes before the old
    // picture is touched.
    EXPECT_FALSE(dib.LoadBytes(square.substr(0, 13)));
    EXPECT_EQ(dib.GetPixels(), kSquare) << "fewer than 14 bytes: the old picture stays";
    // One byte short of the full file still holds complete headers, so the failure comes while the
    // bits are read, after the old picture was already dropped.
    EXPECT_FALSE(dib.LoadBytes(square.substr(0, square.size() - 1)));
    EXPECT_TRUE(dib.IsEmpty()) << "bits cut short";
    EXPECT_EQ(dib.GetColourCount(), 0);
}

// A case changes the Square24 layout before it is built, damages the built bytes, or does both.
TEST(NDibTest, HeaderFieldsThatDoNotFitTheFileAreRefused)
{
    struct RejectCase {
        const char* name;
        std::function<void(BmpLayout&)> change;
        std::function<void(std::string&)> damage;
    };
    // Used as the damage step by cases that only change the layout.
    const auto none = [](std::string&) {};
    // Worked sizes: 8 bits with no used-colour count needs 256 four-byte entries, 1024 bytes, but
    // only two entries are written; 2^31 four-byte entries is 2^33 bytes, which wraps to 0 in
    // 32-bit arithmetic; offset 20 lies inside the 14-byte file header plus 40-byte info header; 3
    // rows of 8 bytes need 24 bytes but 16 are written; 16384 × 2048 is exactly 32 M pixels, so
    // 2049 rows go one row over; RLE bitmaps can only be stored bottom-up.
    const RejectCase cases[] = {
        {"a colour table longer than the room before the bits", [](BmpLayout& s) { s.bits = 8; s.palette = {R, G}; s.data.resize(8); }, none},
        {"a used-colour count of 2^31", [](BmpLayout& s) { s.bits = 8; s.usedColours = 0x80000000u; s.data.resize(8); }, none},
        {"bits offset inside the header", [](BmpLayout& s) { s.bitsOffset = 20; }, none},
        {"bits offset beyond the file", [](BmpLayout& s) { s.bitsOffset = 4000; }, none},
        {"rows beyond the bits", [](BmpLayout& s) { s.height = 3; }, none},
        {"bit count 3", [](BmpLayout& s) { s.bits = 3; }, none},
        {"unknown compression", [](BmpLayout& s) { s.compression = 7; }, none},
        {"bit fields of 24 bits", [](BmpLayout& s) { s.compression = 3; s.masks = std::array<std::uint32_t, 3>{1, 2, 4}; }, none},
        {"RLE run past the image",
         [](BmpLayout& s) { s.width = 4; s.height = 1; s.bits = 8; s.compression = 1; s.palette = {R}; s.usedColours = 1;
                          s.data = {5, 0, 0, 1}; }, none},
        {"RLE delta past the image",
         [](BmpLayout& s) { s.width = 4; s.height = 1; s.bits = 8; s.compression = 1; s.palette = {R}; s.usedColours = 1;
                          s.data = {0, 2, 0, 3, 0, 1}; }, none},
        {"RLE absolute run cut short",
         [](BmpLayout& s) { s.width = 8; s.height = 1; s.bits = 8; s.compression = 1; s.palette = {R}; s.usedColours = 1;
                          s.data = {0, 6, 0, 0}; }, none},
        {"RLE top row first",
         [](BmpLayout& s) { s.height = -1; s.bits = 8; s.compression = 1; s.palette = {R}; s.usedColours = 1;
                          s.data = {2, 0, 0, 1}; }, none},
        {"width 16385", [](BmpLayout& s) { s.width = 16385; }, none},
        {"height 0", [](BmpLayout& s) { s.height = 0; }, none},
        {"more than 32 M pixels", [](BmpLayout& s) { s.width = 16384; s.height = 2049; }, none},
        {"negative width", [](BmpLayout& s) { s.width = -2; }, none},
        {"header of 16 bytes", [](BmpLayout& s) { s.headerSize = 16; }, none},
        {"header longer than the file", [](BmpLayout& s) { s.headerSize = 124; }, [](std::string& f) { f.resize(60); }},
        {"bit fields without their masks",
         [](BmpLayout& s) { s.bits = 16; s.compression = 3; s.data.clear(); }, [](std::string& f) { f.resize(56); }},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout layout = Square24();
        c.change(layout);
        std::string file = BuildBmp(layout);
        // Damage runs on the built bytes, so header fields can claim more than the file keeps. A
        // 124-byte header needs 14 + 124 = 138 bytes, but the file is cut to 60. With bit fields,
        // the three 4-byte masks end at 14 + 40 + 12 = 66, past the 56 bytes kept.
        c.damage(file);
        NDib dib;
        // A good picture is loaded first, so IsEmpty afterwards shows the failed load cleared it,
        // not that it was never filled.
        ASSERT_TRUE(dib.LoadBytes(BuildBmp(Square24())));
        EXPECT_FALSE(dib.LoadBytes(file));
        EXPECT_TRUE(dib.IsEmpty());
    }
}

TEST(NDibTest, OnlyRegularFilesOfBoundedSizeAreRead)
{
    TempFolder folder;
    // The first file is a valid picture and proves the path-based Load reads what LoadBytes reads.
    const std::string picture = folder / "lamp.bmp";
    WriteBytes(picture, BuildBmp(Square24()));
    NDib dib;
    ASSERT_TRUE(dib.Load(picture));
    EXPECT_EQ(dib.GetPixels(), kSquare);

    const std::string fifo = folder / "fifo.bmp";
    // Opening a FIFO for reading blocks until a writer opens it, so this test would hang if Load
    // opened the path before checking that it is a regular file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = folder / "huge.bmp";
    WriteBytes(huge, BuildBmp(Square24()));
    // The file is extended with zero bytes to one byte past kMaxFileSize, so the size check alone
    // must refuse it.
    std::filesystem::resize_file(huge, NDib::kMaxFileSize + 1);
    // /dev/zero is a character device that never ends, folder.Path() is a directory, and the last
    // path does not exist.
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder.Path(), huge, folder / "missing.bmp"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(dib.Load(path));
        // The same holder is reused for every path, so each refusal must leave the lamp picture in
        // place.
        EXPECT_EQ(dib.GetPixels(), kSquare) << "a file that cannot be opened leaves the old picture";
    }
}

}  // namespace
}  // namespace ZEL::test
