#pragma once
// Angles come in degrees from the programs and the controller's texts; the geometry turns in radians.

#include <numbers>

inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
