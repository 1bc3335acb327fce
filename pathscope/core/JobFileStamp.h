#pragma once
// What a job file was when it was read, so that a save over it can tell whether another program has changed or
// replaced the file since: the same file (device and inode), with the same size and modification time.

#include <cstdint>
#include <optional>
#include <string>

struct JobFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const JobFileStamp&) const = default;
};

// The file's stamp; nothing when there is no such file.
std::optional<JobFileStamp> StampOfFile(const std::string& path);
// Whether both paths name one existing file (links and "." followed), or are the same text.
bool IsSameFile(const std::string& a, const std::string& b);
