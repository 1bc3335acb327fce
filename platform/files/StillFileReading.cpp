/*
 * Reads a file whole as one version: each reading takes fstat before and after a block-by-block
 * pread of the size first seen, and keeps the bytes only when nothing differs. Otherwise it waits
 * for the file to settle and reads again, up to kMostReadings times. ReadWhole wraps Read with a
 * string as the place, and pipes or devices go through a plain read to the end.
 */
#include "StillFileReading.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

#include <fmt/format.h>

namespace {

std::function<void(int, std::size_t)>& BlockHook()
{
    // One hook for the whole process, set by SetBlockHook and called from every reading.
    static std::function<void(int, std::size_t)> hook;
    return hook;
}

enum class Taken { kWhole, kShort, kFailed };

// Reads the first `size` bytes; kShort when the file ended before them.
Taken ReadFirstBytes(int fd, char* into, std::size_t size, int reading, int& error)
{
    std::size_t taken = 0;
    while (taken < size) {
        const std::size_t count = std::min(StillFileReading::kBlock, size - taken);
        // pread at the count taken so far leaves the file offset alone, so each reading starts at
        // byte 0; a 2.5 MiB file takes three calls of at most kBlock bytes.
        const ssize_t n = ::pread(fd, into + taken, count, static_cast<off_t>(taken));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return Taken::kFailed;
        }
        // The file ended before `size` bytes, so it shrank; bytes of a grown file beyond `size`
        // are never read, and the growth shows in the second fstat.
        if (n == 0)
            return Taken::kShort;
        taken += static_cast<std::size_t>(n);
        if (BlockHook())
            BlockHook()(reading, taken);
    }
    return Taken::kWhole;
}

bool ReadStream(int fd, std::string& bytes, int& error)
{
    // 64 KiB on the stack per call; the loop reads until read returns 0.
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return true;
        if (n < 0) {
            error = errno;
            return false;
        }
        bytes.append(block, static_cast<std::size_t>(n));
    }
}

}  // namespace

StillFileReading::Outcome StillFileReading::Read(int fd, const Place& place, std::size_t& size, int& error)
{
    size = 0;
    error = 0;
    for (int reading = 0; reading < kMostReadings; ++reading) {
        struct stat before {};
        if (::fstat(fd, &before) != 0) {
            error = errno;
            return Outcome::kFailed;
        }
        const auto length = static_cast<std::uintmax_t>(before.st_size);
        if (before.st_size < 0 || length > SIZE_MAX) {
            error = EFBIG;
            return Outcome::kFailed;
        }
        // Asked on every reading, so the place fits the size this reading saw, not the size an
        // earlier one saw.
        char* into = place(static_cast<std::size_t>(length));
        if (!into)
            return Outcome::kNoMemory;
        const Taken taken = ReadFirstBytes(fd, into, static_cast<std::size_t>(length), reading, error);
        if (taken == Taken::kFailed)
            return Outcome::kFailed;
        struct stat after {};
        if (::fstat(fd, &after) != 0) {
            error = errno;
            return Outcome::kFailed;
        }
        // The size and both times are the same only when nothing wrote the file between the two looks; a file
        // that ended early or grew has changed too.
        if (taken == Taken::kWhole && SameVersion(before, after)) {
            size = static_cast<std::size_t>(length);
            return Outcome::kRead;
        }
        // Nothing is kept from a changed reading; a failing fstat counts as a version of its own.
        WaitUntilSettled([fd]() -> std::optional<struct stat> {
            struct stat now {};
            return ::fstat(fd, &now) == 0 ? std::optional<struct stat>(now) : std::nullopt;
        });
    }
    // Reached after kMostReadings (5) readings that each saw a change.
    return Outcome::kChanging;
}

StillFileReading::Outcome StillFileReading::ReadWhole(int fd, std::string& bytes, int& error)
{
    bytes.clear();
    error = 0;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = errno;
        return Outcome::kFailed;
    }
    // A pipe or device has no stable size, so it is read to its end with no version check.
    if (!S_ISREG(status.st_mode))
        return ReadStream(fd, bytes, error) ? Outcome::kRead : Outcome::kFailed;
    std::size_t size = 0;
    const Place place = [&bytes](std::size_t length) {
        bytes.resize(length);
        return bytes.data();
    };
    const Outcome outcome = Read(fd, place, size, error);
    // `size` stays 0 unless the read succeeded, so `bytes` ends empty on every other outcome.
    bytes.resize(size);
    return outcome;
}

bool StillFileReading::ReadWhole(const std::string& path, std::string& bytes, std::string& why)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    int error = 0;
    const Outcome outcome = ReadWhole(fd, bytes, error);
    ::close(fd);
    // The reason for kFailed comes from the saved error, not from errno, which the close may have
    // changed.
    if (outcome == Outcome::kChanging)
        why = ChangingText(path);
    else if (outcome == Outcome::kNoMemory)
        why = std::strerror(ENOMEM);
    else if (outcome == Outcome::kFailed)
        why = std::strerror(error);
    return outcome == Outcome::kRead;
}

std::optional<struct stat> StillFileReading::VersionOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

bool StillFileReading::SameVersion(const struct stat& before, const struct stat& after)
{
    // Device and inode are compared too, so a file renamed over a path looked at through VersionOf
    // differs even at equal size and times.
    return before.st_dev == after.st_dev && before.st_ino == after.st_ino && before.st_size == after.st_size &&
           before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec &&
           before.st_ctim.tv_sec == after.st_ctim.tv_sec && before.st_ctim.tv_nsec == after.st_ctim.tv_nsec;
}

// Looked at until a look begun after the settle time still finds the same version: a reader held up on a loaded
// machine never takes the time it was held up for time in which the file stood still.
void StillFileReading::WaitUntilSettled(const std::function<std::optional<struct stat>()>& look)
{
    const auto giveUp = std::chrono::steady_clock::now() + kSettlePatience;
    std::optional<struct stat> seen = look();
    // stillSince starts after the first look; on a change it moves to the start of the look that
    // saw it.
    auto stillSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < giveUp) {
        const auto lookedAt = std::chrono::steady_clock::now();
        const std::optional<struct stat> now = look();
        const bool same = seen.has_value() == now.has_value() && (!seen || SameVersion(*seen, *now));
        if (!same) {
            seen = now;
            stillSince = lookedAt;
        } else if (lookedAt - stillSince >= kSettleTime) {
            // Example: after a change seen by a look begun at 0 ms, a return needs an unchanged
            // look begun at 200 ms or later; at 2000 ms the loop stops either way.
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string StillFileReading::ChangingText(const std::string& path)
{
    return fmt::format("The file {} changed while it was being read, each of {} times: another program is writing it.",
                       path, kMostReadings);
}

void StillFileReading::SetBlockHook(std::function<void(int reading, std::size_t taken)> hook)
{
    BlockHook() = std::move(hook);
}
