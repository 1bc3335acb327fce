/*
 * Reads the calling thread's CPU clock as one number of seconds.
 */
#include "ThreadCpuTime.h"

#include <ctime>

namespace platform {

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace platform
