#pragma once
// Bits of CGeomElement's flags byte.

#include <cstdint>

namespace GeomFlags {
inline constexpr std::uint8_t kRapid = 0x01;        // a line written as a rapid move in G-code
inline constexpr std::uint8_t kReversed = 0x02;     // a contour traversed from its tail to its head
inline constexpr std::uint8_t kMarker = 0x04;       // a contour marker, set only by code outside the library
inline constexpr std::uint8_t kCarriedOnSplit = 0x07;
inline constexpr std::uint8_t kCounterClockwise = 0x80;
}  // namespace GeomFlags
