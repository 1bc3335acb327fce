#pragma once
// What the G&M code reader and its look-ahead share: the character classes, the letters each command reads,
// the limits of a line, and the axes of an arc plane.

#include <cstddef>

// A line the reader refuses whole (too long, or a number too long): its command fails.
struct UnreadableLine {};

// Characters after the command word that a line may hold.
inline constexpr std::size_t kMaxLineLength = 127;

inline constexpr const char* kRapidLetters = "XYZFTC";
inline constexpr const char* kCutLetters = "XYZF";
inline constexpr const char* kArcLetters = "XYZIJKF";
inline constexpr const char* kSplinePointLetters = "XY";

inline bool IsCncLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsCncDigit(int c) { return c >= '0' && c <= '9'; }

// The arc axes u, v and the depth axis w of a plane (0 = x, 1 = y, 2 = z): 0 YZ, 1 XZ, any other XY.
inline void CncPlaneAxes(int plane, int& u, int& v, int& w)
{
    if (plane == 0) {
        u = 2, v = 1, w = 0;
    } else if (plane == 1) {
        u = 0, v = 2, w = 1;
    } else {
        u = 0, v = 1, w = 2;
    }
}
