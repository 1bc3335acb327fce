/*
 * Explains after the fact why a file could not be read, by checking in turn that it exists, is a
 * regular file, fits the size limit and can be opened.
 */
#include "FileFailureReason.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZEL {

std::string FileReadFailureReason(const std::string& path, std::size_t maxBytes)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode))
        return "Not a regular file";
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return fmt::format("The file is larger ({} bytes) than any such file can be (at most {} bytes)",
                           info.st_size, maxBytes);
    // Opened without blocking, in case the path was replaced by a FIFO meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    // Every check passed, so no specific reason is known.
    return "The file could not be read";
}

}  // namespace ZEL
