#pragma once
// How busy the machine is, for waits on other processes and threads: a limit that is generous on an idle
// machine is too short when every core has several programs waiting for it.

#include <chrono>

namespace platform {

// The load average of the last minute as the system gives it; -1 when it cannot be had.
double LoadAverage();

// The load average of the last minute per core, never below 1 and at most kMaxLoadFactor.
double MachineLoadFactor();

// A time limit stretched by MachineLoadFactor and kBuildSlowdown: what takes a second on an idle machine
// takes longer when every core is shared, or when every memory access is checked.
std::chrono::milliseconds LoadScaled(std::chrono::milliseconds limit);

// Past this a wait is stuck rather than slow; the bound keeps a hang from lasting for ever.
constexpr double kMaxLoadFactor = 8.0;

// Whether this build checks every memory access with AddressSanitizer (scripts/sanitize builds the whole
// suite so).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitized = true;
#else
constexpr bool kAddressSanitized = false;
#endif
#else
constexpr bool kAddressSanitized = false;
#endif

// How much slower this build runs than the normal one: a limit that fits the normal build is stretched by this
// as well as by the load.
constexpr double kBuildSlowdown = kAddressSanitized ? 4.0 : 1.0;

}  // namespace platform
