/*
 * Byte-level file helpers built on POSIX descriptors: plain reads and appends, an atomic replace
 * delegated to FileReplacement, and a read limited to regular files of bounded size. The reads
 * share ReadAllAndClose, which owns the descriptor from the moment it is handed over, and every
 * read or write loop retries on EINTR.
 */
#include "TextFileIo.h"

#include "FileReplacement.h"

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

// A single write may take only part of the bytes, so the loop writes the rest until none remain; a
// return of 0 counts as failure so the loop cannot spin forever.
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

// Closes the descriptor on every path, so callers must not close it again; `error` is set only
// when a read fails.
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

}  // namespace

bool StripUtf8Bom(std::string_view& text)
{
    if (!text.starts_with(kUtf8Bom))
        return false;
    text.remove_prefix(kUtf8Bom.size());
    return true;
}

std::string ToTextModeBytes(std::string_view text)
{
    std::string bytes;
    // One sixteenth extra is a guess at the number of CRs to add, so that most texts need no
    // reallocation.
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // "a\nb" becomes "a\r\nb".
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
    // The descriptor is closed even after a failed write, and a failing close counts too, since
    // some write errors show only then.
    return ::close(fd) == 0 && written;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& errorText)
{
    FileReplacement replacement(path);
    // When no temporary file could be made, nothing is written and the result and error text come
    // from Commit alone.
    if (std::FILE* file = replacement.File())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    return replacement.Commit(errorText);
}

std::optional<std::string> ReadFileBytes(const std::string& path)
{
    int error = 0;
    return ReadFileBytes(path, error);
}

std::optional<std::string> ReadFileBytes(const std::string& path, int& error)
{
    // Cleared first, so 0 after the call means the read succeeded.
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
    // The size is checked before any byte is read, so an oversized file costs one fstat; the
    // descriptor must be closed here because ReadAllAndClose is not reached.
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
