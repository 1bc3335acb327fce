#pragma once
// How busy the machine is, for waits on other processes and threads: a limit that is generous on an idle
// machine is too short when every core has several programs waiting for it.

#include <chrono>

namespace platform {

// The load average of the last minute per core, never below 1 and at most kMaxLoadFactor.
double MachineLoadFactor();

// A time limit stretched by MachineLoadFactor: what takes a second on an idle machine takes longer when
// every core is shared.
std::chrono::milliseconds LoadScaled(std::chrono::milliseconds limit);

// Past this a wait is stuck rather than slow; the bound keeps a hang from lasting for ever.
constexpr double kMaxLoadFactor = 8.0;

}  // namespace platform
