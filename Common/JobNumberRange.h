#pragma once
// The numbers a job may hand the controller: coordinates, radii and angles in its texts. The controllers read
// them as fixed-point text and keep them in a few significant digits, so a number beyond a million units (no
// table is a kilometre long) would be cut somewhere no preview shows; one that is not finite means nothing.
// The converters refuse to write such a job and the translators refuse the command that carries one.

#include <cmath>

inline constexpr double kLargestJobNumber = 1e6;

inline bool IsJobNumber(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestJobNumber; }
