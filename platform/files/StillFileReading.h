#pragma once
// Reading a source file (a plot, a drawing, a G&M code program) whole, as one version of it. A file copied over
// in place, or written block by block by another program, while it is read gives bytes of two versions, or the
// first part of one that reads as a complete smaller file; a job made of them would cut what nobody drew. The
// file is read again until its size and times of modification and change are the same after a reading as before
// it, a bounded number of times; then the read fails and says the file kept changing.
// A file renamed over the name (a save through a new file) leaves the one already open whole: it is read as it was.

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class StillFileReading {
public:
    // How often a file that changes while it is read is read again before the read gives up.
    static constexpr int kMostReadings = 5;
    // Bytes read at a time.
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    // A file seen changing is read again once it has stayed as it is this long: a writer seen at work may pause
    // between two of its writes, and a reading in the pause would take its half-written file for a whole one.
    static constexpr std::chrono::milliseconds kSettleTime{200};
    // How long a file seen changing is waited for before it is read again all the same.
    static constexpr std::chrono::milliseconds kSettlePatience{2000};

    enum class Outcome {
        kRead,       // the bytes are one version of the file
        kFailed,     // the system refused to read it (see the error)
        kNoMemory,   // the place for its bytes could not be had
        kChanging,   // it changed each time it was read
    };

    // Where the caller wants the bytes of a file of `size` bytes: memory for at least that many, or null when it
    // cannot be had. Asked again when a reading found another size.
    using Place = std::function<char*(std::size_t size)>;

    // Reads the regular file open as `fd` whole into the place; `size` is the count of bytes read, `error` the
    // system's error number on kFailed.
    static Outcome Read(int fd, const Place& place, std::size_t& size, int& error);

    // Reads the file at `path` whole into `bytes`; false with the reason in `why`. A pipe or device has no versions
    // and is read as it comes.
    static bool ReadWhole(const std::string& path, std::string& bytes, std::string& why);
    // The same for a file open as `fd`, for a caller that opens it itself; `error` the system's error on kFailed.
    static Outcome ReadWhole(int fd, std::string& bytes, int& error);

    // The version of the file a path names, for a reader that cannot read it through this class (a library that
    // opens the file by its name): the same file, size and times of modification and change. Nothing when the
    // path cannot be looked at.
    static std::optional<struct stat> VersionOf(const std::string& path);
    // Whether two looks saw one version of one file.
    static bool SameVersion(const struct stat& before, const struct stat& after);

    // Waits until `look` (a look at the file) finds the same version for the settle time, or the patience ran out.
    static void WaitUntilSettled(const std::function<std::optional<struct stat>()>& look);

    // What a reader tells when the file at `path` kept changing.
    static std::string ChangingText(const std::string& path);

    // For tests: called after each block a reading takes, with the reading's number (from 0) and the bytes it
    // has taken so far; a test rewrites the file there to land a change in the middle of a reading.
    static void SetBlockHook(std::function<void(int reading, std::size_t taken)> hook);
};
