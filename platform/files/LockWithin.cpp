/*
 * Tries a lock again and again until it is taken, until an error that does not mean another holds
 * it, or until the patience has run out.
 */
#include "LockWithin.h"

#include <algorithm>
#include <cerrno>
#include <thread>

namespace {

constexpr std::chrono::microseconds kFirstPause{200};
constexpr std::chrono::milliseconds kLongestPause{10};

bool HeldByAnother(int error)
{
    return error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
}

}  // namespace

LockOutcome LockWithin(std::chrono::milliseconds patience, const std::function<int()>& tryOnce)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::chrono::microseconds pause = kFirstPause;
    for (;;) {
        const int error = tryOnce();
        if (error == 0)
            return LockOutcome::kHeld;
        if (error == EINTR)
            continue;
        if (!HeldByAnother(error))
            return LockOutcome::kUnsupported;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return LockOutcome::kBusy;
        // The pause doubles from 200 µs to at most 10 ms (200, 400, 800 and so on to 6400, then
        // 10000) and is cut to the time left, so the last try falls at the deadline.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min<std::chrono::microseconds>(pause * 2, kLongestPause);
    }
}
