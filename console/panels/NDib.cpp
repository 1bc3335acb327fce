/*
 * Loads a bitmap file into the picture holder, either from disk or from bytes in memory. The bytes
 * are decoded into fields that the painter reads later.
 */
#include "NDib.h"

#include "BmpDecoder.h"
#include "TextFileIo.h"

namespace ZEL {

bool NDib::Load(const std::string& path)
{
    // Unreadable files or files over 64 MB yield no bytes, and the old picture stays.
    const std::optional<std::string> bytes = ReadRegularFileBytes(path, kMaxFileSize);
    return bytes && LoadBytes(*bytes);
}

bool NDib::LoadBytes(std::string_view bytes)
{
    // This check runs before Free, so input that is too short keeps the old picture.
    if (bytes.size() < kFileHeaderSize)
        return false;
    // From here on, any failure leaves the holder empty.
    Free();
    std::optional<DecodedBmp> picture = DecodeBmp(bytes);
    if (!picture)
        return false;
    m_width = picture->width;
    m_height = picture->height;
    m_colourCount = picture->colourCount;
    // The pixels are moved out of the decoded result rather than copied.
    m_pixels = std::move(picture->pixels);
    return true;
}

void NDib::Free()
{
    m_pixels.clear();
    // shrink_to_fit returns the pixel memory instead of only emptying the vector.
    m_pixels.shrink_to_fit();
    m_width = 0;
    m_height = 0;
    m_colourCount = 0;
}

}  // namespace ZEL
