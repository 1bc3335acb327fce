#pragma once
// A picture read from a ".bmp" file named in a panel file, held as 32-bit pixels (0x00RRGGBB, top row first)
// for the control windows to draw. The file comes from anywhere, so every header field is checked against the
// file before it is used: offsets, the colour table against the room before the bits, rows against the bits,
// each side at most 16384 pixels and at most 32 M pixels in all. It reads what Windows drew: the 12-byte core
// header and info headers of 40 bytes or more, 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed, bit fields
// (16 and 32 bits) and RLE8/RLE4, rows bottom-up or top-down. Displays are true colour: no palette objects.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZEL {

class NDib {
public:
    static constexpr std::size_t kFileHeaderSize = 14;
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = 32LL * 1024 * 1024;
    static constexpr std::size_t kMaxFileSize = 64u * 1024 * 1024;

    NDib() = default;
    virtual ~NDib() = default;

    // Reads the file: a regular file of at most 64 MB. One that cannot be opened (a folder, FIFO or device
    // among them) or is shorter than its 14-byte file header leaves the old picture; any later failure leaves
    // the holder empty.
    bool Load(const std::string& path);
    // The file's bytes, with the same results.
    bool LoadBytes(std::string_view bytes);
    void Free();

    bool IsEmpty() const { return m_pixels.empty(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::vector<std::uint32_t>& GetPixels() const { return m_pixels; }
    // The info header's used-colour count when not 0; else 2, 16 or 256 for 1, 4 or 8 bits a pixel; else 0.
    int GetColourCount() const { return m_colourCount; }

    // An empty holder shows a placeholder (a crossed rectangle) when set.
    void SetPlaceholder(bool on) { m_placeholder = on; }
    bool HasPlaceholder() const { return m_placeholder; }

private:
    std::vector<std::uint32_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    int m_colourCount = 0;
    bool m_placeholder = false;
};

}  // namespace ZEL
