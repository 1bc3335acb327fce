/*
 * Lays out a whole ".bmp" file from a BmpLayout in this order: the 14-byte file header, the
 * picture header (the 12-byte core form, or a longer one padded to headerSize), any colour masks,
 * the palette and the bits. The defaults give a 2 x 2 uncompressed 24-bit picture with a 40-byte
 * header.
 */
#pragma once
// Builds ".bmp" files byte by byte for the picture tests and the fuzz run's seeds.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZEL::test {

struct BmpLayout {
    std::uint32_t headerSize = 40;  // 12 core, 40 info, 108 V4, 124 V5
    std::int32_t width = 2;
    std::int32_t height = 2;        // negative: top row first
    int bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t usedColours = 0;
    std::vector<std::uint32_t> palette{};       // 0xRRGGBB
    std::optional<std::array<std::uint32_t, 3>> masks{};  // red, green, blue, for bit fields
    std::vector<std::uint8_t> data{};           // the bits as the file holds them
    std::optional<std::uint32_t> bitsOffset{};  // in place of the right one
};

// Appends the lowest byte first, so PutLe(out, 0x0102, 2) appends 0x02 then 0x01; bits above the
// given byte count are dropped.
inline void PutLe(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

inline std::string BuildBmp(const BmpLayout& layout)
{
    std::string header;
    const bool core = layout.headerSize == 12;
    if (core) {
        PutLe(header, 12, 4);
        // The core form has 16-bit sides, so only the low 16 bits of width and height are written.
        PutLe(header, static_cast<std::uint16_t>(layout.width), 2);
        PutLe(header, static_cast<std::uint16_t>(layout.height), 2);
        PutLe(header, 1, 2);
        PutLe(header, layout.bits, 2);
    } else {
        PutLe(header, layout.headerSize, 4);
        PutLe(header, static_cast<std::uint32_t>(layout.width), 4);
        PutLe(header, static_cast<std::uint32_t>(layout.height), 4);
        PutLe(header, 1, 2);
        PutLe(header, layout.bits, 2);
        PutLe(header, layout.compression, 4);
        PutLe(header, layout.data.size(), 4);
        PutLe(header, 2835, 4);
        PutLe(header, 2835, 4);
        PutLe(header, layout.usedColours, 4);
        PutLe(header, 0, 4);
        std::string masks;
        if (layout.masks)
            for (std::uint32_t mask : *layout.masks)
                PutLe(masks, mask, 4);
        // Headers of 52 bytes or more hold the masks right after the 40 bytes of fields and are
        // then zero-filled up to headerSize; a 40-byte header gets the masks after itself, before
        // the palette.
        if (layout.headerSize >= 52) {
            header += masks;
            masks.clear();
        }
        header.resize(layout.headerSize, '\0');
        header += masks;
    }
    // Palette entries are stored blue, green, red, with a fourth zero byte in every form except
    // the core one.
    for (std::uint32_t colour : layout.palette) {
        PutLe(header, colour & 0xFF, 1);
        PutLe(header, colour >> 8 & 0xFF, 1);
        PutLe(header, colour >> 16 & 0xFF, 1);
        if (!core)
            PutLe(header, 0, 1);
    }
    const std::uint32_t offset = layout.bitsOffset.value_or(static_cast<std::uint32_t>(14 + header.size()));
    std::string file = "BM";
    PutLe(file, 14 + header.size() + layout.data.size(), 4);
    PutLe(file, 0, 4);
    PutLe(file, offset, 4);
    file += header;
    file.append(layout.data.begin(), layout.data.end());
    return file;
}

}  // namespace ZEL::test
