#pragma once
// What both translators' previews share: the colour arcs are drawn in, and the angle unit of arc steps.

inline constexpr int kArcColour = 0x0000FF;
inline constexpr double kDegreesPerRadian = 57.29577951308232;
