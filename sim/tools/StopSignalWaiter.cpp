#include "StopSignalWaiter.h"

#include <cerrno>
#include <pthread.h>

namespace sim {

StopSignalWaiter::StopSignalWaiter()
{
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    // A shell starts background jobs with SIGINT ignored, and an ignored signal is dropped even while
    // blocked: take both back so that they reach the wait.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
}

bool StopSignalWaiter::WaitFor(std::chrono::milliseconds timeout) const
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec limit{static_cast<time_t>(seconds.count()),
                         static_cast<long>(std::chrono::nanoseconds(timeout - seconds).count())};
    int taken;
    do {
        taken = sigtimedwait(&m_signals, nullptr, &limit);
    } while (taken < 0 && errno == EINTR);
    return taken > 0;
}

void StopSignalWaiter::Wait() const
{
    int signal = 0;
    while (sigwait(&m_signals, &signal) != 0) {
    }
}

}  // namespace sim
