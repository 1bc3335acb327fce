/*
 * Takes the two advisory byte locks of FileContentLock, the gate on byte 0 and the contents on
 * byte 1, in that order within one deadline. A reader gives up the gate once it holds the
 * contents; a writer keeps both until the descriptor is closed.
 */
#include "FileContentLock.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

namespace {

// Advisory locks on single bytes: they keep no one from reading or writing the bytes themselves.
constexpr off_t kGate = 0;
constexpr off_t kContents = 1;

int TryLock(int fd, short type, off_t byte)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    // Never waits: it gives 0 or the errno, which LockWithin is given to decide whether to try
    // again.
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

LockOutcome Take(int fd, short type, off_t byte, std::chrono::steady_clock::time_point deadline)
{
    using std::chrono::milliseconds;
    // Both locks share one deadline, so time spent waiting for the gate shortens the wait for the
    // contents; a deadline already past gives zero.
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    return LockWithin(std::max(left, milliseconds(0)), [&] { return TryLock(fd, type, byte); });
}

}  // namespace

LockOutcome FileContentLock::ForReading(int fd, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const LockOutcome gate = Take(fd, F_RDLCK, kGate, deadline);
    if (gate != LockOutcome::kHeld)
        return gate;
    const LockOutcome contents = Take(fd, F_RDLCK, kContents, deadline);
    // The gate is held only for a moment, so a save waiting for it is not starved by a stream of
    // readers.
    TryLock(fd, F_UNLCK, kGate);
    return contents;
}

LockOutcome FileContentLock::ForWriting(int fd, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const LockOutcome gate = Take(fd, F_WRLCK, kGate, deadline);
    if (gate != LockOutcome::kHeld)
        return gate;
    const LockOutcome contents = Take(fd, F_WRLCK, kContents, deadline);
    if (contents != LockOutcome::kHeld)
        TryLock(fd, F_UNLCK, kGate);
    return contents;
}
