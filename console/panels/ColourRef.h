#pragma once
// A colour as panel files and the controls keep it: 0x00BBGGRR, red in the low byte.

#include <cstdint>

namespace ZEL {

using ColourRef = std::uint32_t;

constexpr ColourRef MakeColourRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return ColourRef{red} | (ColourRef{green} << 8) | (ColourRef{blue} << 16);
}
constexpr std::uint8_t RedOf(ColourRef colour) { return colour & 0xFF; }
constexpr std::uint8_t GreenOf(ColourRef colour) { return (colour >> 8) & 0xFF; }
constexpr std::uint8_t BlueOf(ColourRef colour) { return (colour >> 16) & 0xFF; }

}  // namespace ZEL
