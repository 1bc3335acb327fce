/*
 * Parses a BMP file from a byte view and decodes it into a top-row-first 0x00RRGGBB pixel vector.
 * ReadHeader reads the fields, rejects formats and sizes not accepted, and checks that the colour
 * table and the start of the bits lie inside the file. ReadPalette then fills the Image's palette,
 * and either the uncompressed or the run-length decoder writes rows into it bottom-up. Image flips
 * rows as it stores them, and Take moves the pixels out at the end. Every multi-byte read goes
 * through Bytes, little-endian, after a Has check covering it.
 */
#include "BmpDecoder.h"

#include "NDib.h"

#include <algorithm>
#include <array>
#include <bit>

namespace ZEL {

namespace {

constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kInfoHeaderWithMasks = 52;  // V2 and later headers hold the masks themselves

class Bytes {
public:
    explicit Bytes(std::string_view bytes) : m_bytes(bytes) {}
    std::size_t Size() const { return m_bytes.size(); }
    // Compares count with the space left instead of computing at + count, so huge offsets cannot
    // wrap round.
    bool Has(std::uint64_t at, std::uint64_t count) const { return at <= m_bytes.size() && count <= m_bytes.size() - at; }
    std::uint8_t U8(std::size_t at) const { return static_cast<std::uint8_t>(m_bytes[at]); }
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(U8(at) | U8(at + 1) << 8); }
    std::uint32_t U32(std::size_t at) const { return U16(at) | std::uint32_t{U16(at + 2)} << 16; }

private:
    std::string_view m_bytes;
};

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kUncompressed;
    std::uint32_t usedColours = 0;
    // Offset of the colour table, 14 bytes of file header plus the info header, plus 12 when the
    // masks follow a 40-byte header.
    std::size_t tableAt = 0;
    // Core headers store 3-byte table entries, later headers 4-byte ones.
    std::size_t entrySize = 4;
    std::size_t bitsAt = 0;
    std::array<std::uint32_t, 3> masks{};  // red, green, blue
};

bool ReadInfoFields(const Bytes& b, std::size_t headerSize, Header& h)
{
    if (headerSize == kCoreHeaderSize) {
        if (!b.Has(14, kCoreHeaderSize))
            return false;
        // Core headers hold 16-bit unsigned sizes and always store the picture bottom-up.
        h.width = b.U16(18);
        h.height = b.U16(20);
        h.bits = b.U16(24);
        h.entrySize = 3;
        h.tableAt = 14 + kCoreHeaderSize;
        return true;
    }
    if (headerSize < kInfoHeaderSize || !b.Has(14, headerSize))
        return false;
    h.width = static_cast<std::int32_t>(b.U32(18));
    // A negative height marks a top-down picture; widening to 64 bits lets even the lowest 32-bit
    // height be negated.
    const std::int64_t height = static_cast<std::int32_t>(b.U32(22));
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    h.bits = b.U16(28);
    h.compression = b.U32(30);
    h.usedColours = b.U32(46);
    h.tableAt = 14 + headerSize;
    if (h.compression == kBitFields) {
        std::size_t masksAt = 14 + kInfoHeaderSize;
        // A 40-byte header keeps the three masks just after it, before the colour table, so the
        // table moves 12 bytes on.
        if (headerSize < kInfoHeaderWithMasks) {
            if (!b.Has(h.tableAt, 12))
                return false;
            masksAt = h.tableAt;
            h.tableAt += 12;
        }
        h.masks = {b.U32(masksAt), b.U32(masksAt + 4), b.U32(masksAt + 8)};
    }
    return true;
}

bool IsAcceptedFormat(const Header& h)
{
    // Both sides are at most 2^31 here and held in 64 bits, so the product cannot overflow.
    if (h.width <= 0 || h.height <= 0 || h.width > NDib::kMaxSide || h.height > NDib::kMaxSide ||
        h.width * h.height > NDib::kMaxPixels)
        return false;
    switch (h.compression) {
    case kUncompressed: return h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32;
    // Run-length data is only accepted bottom-up.
    case kRle8: return h.bits == 8 && !h.topDown;
    case kRle4: return h.bits == 4 && !h.topDown;
    case kBitFields: return h.bits == 16 || h.bits == 32;
    default: return false;
    }
}

int ColourCount(const Header& h)
{
    if (h.usedColours != 0)
        return static_cast<int>(std::min<std::uint32_t>(h.usedColours, 0x7FFFFFFF));
    // No count given: 2^bits for palette formats (256 for 8 bits), 0 for direct colour.
    return h.bits <= 8 ? 1 << h.bits : 0;
}

std::optional<Header> ReadHeader(const Bytes& b)
{
    if (!b.Has(0, 14 + 4))
        return std::nullopt;
    Header h;
    if (!ReadInfoFields(b, b.U32(14), h) || !IsAcceptedFormat(h))
        return std::nullopt;
    // The colour table must fit between the header and the bits, and the bits start inside the file.
    const std::uint64_t entries = h.usedColours != 0 ? h.usedColours : (h.bits <= 8 ? 1u << h.bits : 0u);
    const std::uint64_t tableEnd = h.tableAt + entries * h.entrySize;
    const std::uint64_t bitsAt = b.U32(10);
    // Since the table ends at or before bitsAt, and bitsAt is inside the file, ReadPalette can
    // read table entries without its own checks.
    if (tableEnd > bitsAt || bitsAt > b.Size())
        return std::nullopt;
    h.bitsAt = static_cast<std::size_t>(bitsAt);
    return h;
}

std::vector<std::uint32_t> ReadPalette(const Bytes& b, const Header& h)
{
    std::vector<std::uint32_t> palette;
    if (h.bits > 8)
        return palette;
    // Capped at 2^bits, so the read never passes the table that ReadHeader checked.
    const std::size_t count = std::min<std::size_t>(ColourCount(h), std::size_t{1} << h.bits);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = h.tableAt + i * h.entrySize;
        // Entries are stored blue, green, red; this reorders them to 0x00RRGGBB.
        palette.push_back(std::uint32_t{b.U8(at + 2)} << 16 | std::uint32_t{b.U8(at + 1)} << 8 | b.U8(at));
    }
    return palette;
}

std::uint32_t Channel(std::uint32_t value, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t top = mask >> shift;
    // Scales the field to 0..255: for the 5-bit mask 0x7C00, shift is 10 and top 31, so a field of
    // 16 gives 16*255/31 = 131.
    return static_cast<std::uint32_t>(((value & mask) >> shift) * 255 / top);
}

class Image {
public:
    Image(const Header& h, std::vector<std::uint32_t> palette)
        : m_width(static_cast<std::size_t>(h.width)),
          m_height(static_cast<std::size_t>(h.height)),
          m_palette(std::move(palette)),
          m_pixels(m_width * m_height, Colour(0))
    {
    }
    std::uint32_t Colour(std::size_t index) const { return index < m_palette.size() ? m_palette[index] : 0; }
    // Row 0 is the bottom row of the picture.
    void Set(std::size_t x, std::size_t rowFromBottom, std::uint32_t pixel)
    {
        // Stored top row first, so the bottom row (0) goes to the last row of the vector.
        m_pixels[(m_height - 1 - rowFromBottom) * m_width + x] = pixel;
    }
    std::size_t Width() const { return m_width; }
    std::size_t Height() const { return m_height; }
    std::vector<std::uint32_t> Take() { return std::move(m_pixels); }

private:
    std::size_t m_width;
    std::size_t m_height;
    std::vector<std::uint32_t> m_palette;
    std::vector<std::uint32_t> m_pixels;
};

std::uint32_t DecodeUncompressedPixel(const Bytes& b, const Header& h, const Image& image, std::size_t row,
                                      std::size_t x)
{
    switch (h.bits) {
    // Bits are packed with the leftmost pixel in the highest bit; 4-bit pixels put the left one in
    // the high nibble.
    case 1: return image.Colour(b.U8(row + x / 8) >> (7 - x % 8) & 1);
    case 4: return image.Colour(b.U8(row + x / 2) >> (x % 2 ? 0 : 4) & 0xF);
    case 8: return image.Colour(b.U8(row + x));
    case 24: return std::uint32_t{b.U8(row + 3 * x + 2)} << 16 | std::uint32_t{b.U8(row + 3 * x + 1)} << 8 |
                    b.U8(row + 3 * x);
    default: break;
    }
    const bool fields = h.compression == kBitFields;
    const std::uint32_t value = h.bits == 16 ? b.U16(row + 2 * x) : b.U32(row + 4 * x);
    // Without bit fields, 16-bit pixels are 5-5-5 and 32-bit pixels ignore the top byte.
    const auto masks = fields ? h.masks
                       : h.bits == 16 ? std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                      : std::array<std::uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
    return Channel(value, masks[0]) << 16 | Channel(value, masks[1]) << 8 | Channel(value, masks[2]);
}

bool DecodeUncompressed(const Bytes& b, const Header& h, Image& image)
{
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits is 72 bits, rounded to 96, so a
    // stride of 12 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(h.width) * h.bits + 31) / 32 * 4;
    // One check covers every row, so the pixel reads below need none.
    if (!b.Has(h.bitsAt, stride * image.Height()))
        return false;
    for (std::size_t r = 0; r < image.Height(); ++r) {
        const std::size_t row = h.bitsAt + r * stride;
        // Top-down files store the top row first, so their row index is flipped into the bottom-up
        // numbering Set expects.
        const std::size_t fromBottom = h.topDown ? image.Height() - 1 - r : r;
        for (std::size_t x = 0; x < image.Width(); ++x)
            image.Set(x, fromBottom, DecodeUncompressedPixel(b, h, image, row, x));
    }
    return true;
}

// RLE8 and RLE4: runs, absolute runs, line ends and deltas, bottom row first. A run or delta past the picture
// fails it; data that ends without the end mark ends the picture there.
bool DecodeRunLength(const Bytes& b, const Header& h, Image& image)
{
    const bool four = h.compression == kRle4;
    std::size_t x = 0;
    std::size_t y = 0;
    auto put = [&](std::size_t index) {
        // A pixel outside the picture fails the decode, so runs cannot write out of bounds.
        if (x >= image.Width() || y >= image.Height())
            return false;
        image.Set(x++, y, image.Colour(index));
        return true;
    };
    std::size_t at = h.bitsAt;
    while (b.Has(at, 2)) {
        const std::size_t count = b.U8(at);
        const std::uint8_t value = b.U8(at + 1);
        at += 2;
        if (count > 0) {
            for (std::size_t i = 0; i < count; ++i) {
                // In RLE4 a run alternates the two nibbles of its value, high nibble first.
                if (!put(four ? (i % 2 ? value & 0xF : value >> 4) : value))
                    return false;
            }
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (!b.Has(at, 2))
                return false;
            x += b.U8(at);
            y += b.U8(at + 1);
            at += 2;
            // Landing exactly on the width or height is allowed; only a later pixel there fails in
            // put.
            if (x > image.Width() || y > image.Height())
                return false;
        } else {
            // In RLE4 two pixels share a byte: 5 pixels take 3 bytes, which the padding below
            // rounds to 4.
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            if (!b.Has(at, bytes))
                return false;
            for (std::size_t i = 0; i < value; ++i) {
                const std::uint8_t byte = b.U8(at + (four ? i / 2 : i));
                if (!put(four ? (i % 2 ? byte & 0xF : byte >> 4) : byte))
                    return false;
            }
            at += bytes + bytes % 2;  // absolute runs end on a word
        }
    }
    return true;
}

}  // namespace

std::optional<DecodedBmp> DecodeBmp(std::string_view bytes)
{
    const Bytes b(bytes);
    const std::optional<Header> header = ReadHeader(b);
    if (!header)
        return std::nullopt;
    Image image(*header, ReadPalette(b, *header));
    // The compression picks the decoder; bit-field and plain formats share the uncompressed path.
    const bool decoded = header->compression == kRle8 || header->compression == kRle4
                             ? DecodeRunLength(b, *header, image)
                             : DecodeUncompressed(b, *header, image);
    if (!decoded)
        return std::nullopt;
    return DecodedBmp{static_cast<int>(header->width), static_cast<int>(header->height), ColourCount(*header),
                      image.Take()};
}

}  // namespace ZEL
