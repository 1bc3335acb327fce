#pragma once
// Test support: pictures written as binary PPM, and the PDF417 symbol in a picture file read by ZXingReader.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace barquill_test {

// Rows from the top, three bytes a pixel.
bool WritePpm(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

// The bytes of the one PDF417 symbol ZXingReader finds in the picture file (PNG or PPM), as the symbol holds them;
// nothing when it finds none.
std::optional<std::string> ReadPdf417(const std::string& picturePath);

// The same symbol's text as a reader decodes it (Latin-1 by default, or the character set an ECI marker names),
// in UTF-8.
std::optional<std::string> ReadPdf417Text(const std::string& picturePath);

}  // namespace barquill_test
