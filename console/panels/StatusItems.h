#pragma once
// The numbers of the controller's status items that the panel controls treat apart.

namespace ZEL::status_item {

inline constexpr int kActualPosition = 1;
inline constexpr int kCommandedPosition = 2;
inline constexpr int kActualFeed = 3;
inline constexpr int kDigitalOutput = 8;
inline constexpr int kDigitalInput = 9;
inline constexpr int kJobTime = 12;
inline constexpr int kJobName = 20;
inline constexpr int kLinkStatistics = 17;
inline constexpr int kControllerStatistics = 18;
inline constexpr int kDownloadProgress = 40;

}  // namespace ZEL::status_item
