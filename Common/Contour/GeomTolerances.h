#pragma once
// The tolerances of the contour library, in one place. Drawings and their job files rely on these exact values.

namespace GeomTol {
inline constexpr double kPoint = 1e-4;        // point equality, box overlap, degenerate length, radius floor
inline constexpr double kParallel = 1e-4;     // slopes of two lines taken as parallel
inline constexpr double kAngle = 1e-6;        // angles, vertical lines, on-circle tests, intersection boxes
inline constexpr double kAlong = 1e-7;        // positions along an element, scan lines
inline constexpr double kSlopeAgree = 1e-3;   // slope agreement of a point on a line, of overlapping lines
inline constexpr double kDeterminant = 1e-15; // determinants and discriminants
inline constexpr double kArcDrawMin = 0.01;   // shorter arcs are drawn as a line
}  // namespace GeomTol
