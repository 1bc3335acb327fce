/*
 * Scales time limits by the one-minute load per core and the build's slowdown.
 */
#include "MachineLoad.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace platform {

double LoadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

double MachineLoadFactor()
{
    const double load = LoadAverage();
    if (load < 0)
        return 1.0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Load 12 on 4 cores gives 3, so LoadScaled turns 1000 ms into 3000 ms without
    // AddressSanitizer.
    return std::clamp(load / cores, 1.0, kMaxLoadFactor);
}

std::chrono::milliseconds LoadScaled(std::chrono::milliseconds limit)
{
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(
        static_cast<double>(limit.count()) * MachineLoadFactor() * kBuildSlowdown));
}

}  // namespace platform
