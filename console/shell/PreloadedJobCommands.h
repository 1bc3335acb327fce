#pragma once
// The commands of the controller's pre-loaded jobs message, its first field.

namespace ZEL {

inline constexpr int kRunSelectedPreloaded = 2;
inline constexpr int kSetJobMode = 6;

}  // namespace ZEL
