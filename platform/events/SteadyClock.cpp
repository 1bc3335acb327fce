/*
 * The real clock: SleepFor blocks the calling thread, and Instance gives one shared object.
 */
#include "IClock.h"

#include <thread>

namespace platform {

void SteadyClock::SleepFor(Duration d) { std::this_thread::sleep_for(d); }

SteadyClock& SteadyClock::Instance()
{
    // A function-local static is created on the first call, and its initialisation is thread-safe.
    static SteadyClock clock;
    return clock;
}

}  // namespace platform
