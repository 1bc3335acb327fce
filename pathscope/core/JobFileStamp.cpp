/*
 * Reads a file's device, inode, size and modification time through stat, and compares two paths by
 * device and inode, so that two spellings of one file match.
 */
#include "JobFileStamp.h"

#include <sys/stat.h>

std::optional<JobFileStamp> StampOfFile(const std::string& path)
{
    struct stat status {};
    // An empty path gives nothing without calling stat, and a failing stat gives nothing too.
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    JobFileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.inode = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::int64_t>(status.st_size);
    stamp.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    return stamp;
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    // Equal texts match even when no such file exists.
    if (a == b)
        return true;
    const std::optional<JobFileStamp> first = StampOfFile(a), second = StampOfFile(b);
    return first && second && first->device == second->device && first->inode == second->inode;
}
