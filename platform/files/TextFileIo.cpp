#include "TextFileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The permissions the replaced file had, or those a newly created file would get under the umask.
mode_t ModeForReplacement(const std::string& path)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A symbolic link is followed, so that the file it names is replaced and the link stays.
std::string ResolveLink(const std::string& path)
{
    std::vector<char> target(4096);
    ssize_t length = ::readlink(path.c_str(), target.data(), target.size() - 1);
    if (length <= 0)
        return path;
    std::string resolved(target.data(), static_cast<size_t>(length));
    return resolved.front() == '/' ? resolved : FolderOf(path) + resolved;
}

std::optional<std::string> ReadAllAndClose(int fd, int& error)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return bytes;
}

// The temporary files of ReplaceFileContents are named after the file and mkstemp's six letters or digits.
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

bool IsTemporaryOf(std::string_view name, std::string_view fileName)
{
    if (name.size() != fileName.size() + kTemporarySuffix.size() || !name.starts_with(fileName) ||
        name[fileName.size()] != '.')
        return false;
    for (const char c : name.substr(fileName.size() + 1)) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A save that was killed leaves its temporary file behind. Every save holds a lock on its own temporary file
// while it writes, so one whose lock can be taken was abandoned and goes; one of a save under way stays.
void RemoveAbandonedTemporaries(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, fileName))
            continue;
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

std::string ToTextModeBytes(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

bool AppendToFile(const std::string& path, std::string_view bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool written = WriteAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

bool ReplaceFileContents(const std::string& requestedPath, std::string_view bytes, std::string& errorText)
{
    const std::string path = ResolveLink(requestedPath);
    if (path.empty()) {
        errorText = std::strerror(ENOENT);
        return false;
    }
    RemoveAbandonedTemporaries(path);
    std::string tempPath = path + std::string(kTemporarySuffix);
    int fd = ::mkstemp(tempPath.data());
    if (fd < 0) {
        errorText = std::strerror(errno);
        return false;
    }
    // Held until the file is renamed or removed: the mark of a save under way (released when a save is killed).
    ::flock(fd, LOCK_EX);
    int error = 0;
    errno = 0;
    if (::fchmod(fd, ModeForReplacement(path)) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno ? errno : EIO;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0)
        error = errno;
    if (error == 0)
        return true;
    errorText = std::strerror(error);
    ::unlink(tempPath.c_str());
    return false;
}

std::optional<std::string> ReadFileBytes(const std::string& path)
{
    int error = 0;
    return ReadFileBytes(path, error);
}

std::optional<std::string> ReadFileBytes(const std::string& path, int& error)
{
    error = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    return ReadAllAndClose(fd, error);
}

std::optional<std::string> ReadRegularFileBytes(const std::string& path, std::size_t maxBytes)
{
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    int error = 0;
    auto bytes = ReadAllAndClose(fd, error);
    // A file that grew while it was read is held to the limit too.
    if (bytes && bytes->size() > maxBytes)
        return std::nullopt;
    return bytes;
}
