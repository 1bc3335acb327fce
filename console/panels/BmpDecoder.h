#pragma once
// Decodes the bytes of a ".bmp" file into 32-bit pixels, checking every header field against the bytes
// before using it. NDib holds what it gives.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ZEL {

struct DecodedBmp {
    int width = 0;
    int height = 0;
    int colourCount = 0;                 // as NDib::GetColourCount tells it
    std::vector<std::uint32_t> pixels;   // 0x00RRGGBB, top row first
};

// Nothing when the bytes are not a picture this reader accepts.
std::optional<DecodedBmp> DecodeBmp(std::string_view bytes);

}  // namespace ZEL
