/*
 * Keeps one private copy of a job file, the copy that is sent, in a fresh folder named m_prefix
 * plus six random characters, and holds an exclusive flock on that folder for as long as the copy
 * lives. MakeOf copies a file, and copies it again if it changed meanwhile. CompareWith later
 * tells whether a path still holds the sent bytes, and MoveTo hands the copy over. Adopt takes
 * back a copy left by an earlier run when no one holds its lock, and RemoveLeftovers deletes
 * unlocked folders. m_folder, m_path, m_size and m_lock describe the current copy, and Discard
 * clears all four.
 */
#include "CSentCopy.h"

#include <StillFileReading.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlock = 65536;
// How often a file that changes while it is copied is copied again before the copy is given up.
constexpr int kCopyAttempts = 5;
// How often a copy's folder is made again when it went before it was locked.
constexpr int kFolderAttempts = 5;

// Reads up to `count` bytes at `at`; the count read, 0 at the end, -1 on a failure (errno set).
ssize_t ReadBlockAt(int fd, char* buffer, std::size_t count, off_t at)
{
    for (;;) {
        // The read is retried only when a signal cut it short before it read anything.
        const ssize_t n = ::pread(fd, buffer, count, at);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool WriteWholeBlock(int fd, const char* bytes, std::size_t count)
{
    // Partial writes are continued; a write of 0 counts as a failure, so the loop cannot spin.
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies `size` bytes of `from` into `to`; 0, or the errno of the failure (EIO when the file ended early).
int CopyFirstBytes(int from, int to, off_t size)
{
    // Exactly `size` bytes are copied, the size measured before copying. Example: 150000 bytes go
    // as 65536, 65536 and 18928.
    std::vector<char> buffer(kBlock);
    for (off_t at = 0; at < size;) {
        const ssize_t n = ReadBlockAt(from, buffer.data(), static_cast<std::size_t>(std::min<off_t>(kBlock, size - at)), at);
        if (n < 0)
            return errno;
        // The file became shorter than the measured size while it was being copied.
        if (n == 0)
            return EIO;
        // EIO is reported when errno holds no code.
        if (!WriteWholeBlock(to, buffer.data(), static_cast<std::size_t>(n)))
            return errno != 0 ? errno : EIO;
        at += n;
    }
    return 0;
}

std::string CopyNameOf(const std::string& path)
{
    // Takes the part after the last slash, or the whole path when there is no slash.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPrefix(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Removes the files in the folder open as `fd` (a copy's folder holds its one file), then the folder itself. The
// files are named through the open folder, so that nothing put in the folder's place meanwhile is reached.
void RemoveFolderHeld(int fd, const fs::path& path)
{
    // fdopendir gets a duplicate because closedir closes the descriptor it was given, while `fd`
    // must stay open for unlinkat and to keep the lock.
    const int listed = ::dup(fd);
    DIR* folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (folder == nullptr) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(folder);
    // The names are collected first and removed after the listing is closed, so the folder is not
    // read while it changes.
    for (const std::string& name : names)
        ::unlinkat(fd, name.c_str(), 0);
    ::rmdir(path.c_str());
}

}  // namespace

bool CSentCopy::Make(int fd, off_t size, mode_t mode, const std::string& folder, const std::string& name,
                     std::string& why)
{
    // Any earlier copy is dropped first, so the object never holds two folders.
    Discard();
    const int out = MakeFolderWith(folder, name);
    if (out < 0) {
        why = std::strerror(errno);
        Discard();
        return false;
    }
    const std::string path = m_folder + "/" + name;
    int error = CopyFirstBytes(fd, out, size);
    // Only the permission bits of the source's mode are kept.
    if (error == 0 && ::fchmod(out, mode & 0777) != 0)
        error = errno;
    // A failing close is reported when nothing failed before it.
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        why = std::strerror(error);
        Discard();
        return false;
    }
    // The path and size are set only once the whole copy is written.
    m_path = path;
    m_size = size;
    return true;
}

int CSentCopy::MakeFolderWith(const std::string& folder, const std::string& name)
{
    for (int attempt = 1;; ++attempt) {
        // mkdtemp replaces the trailing XXXXXX with random characters and creates the folder with
        // owner-only access.
        std::string pattern = FolderPrefix(folder) + m_prefix + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return -1;
        m_folder = pattern;
        // The lock is taken, waiting if needed, before the file is made. From then on
        // RemoveLeftovers, which locks without waiting, passes over the folder.
        LockFolder(true);
        const int out = ::open((m_folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Only ENOENT, meaning the folder has gone, leads to another try. Other failures and the
        // last try return as they are.
        if (out >= 0 || errno != ENOENT || attempt == kFolderAttempts)
            return out;
        // Another WorkHost's start took the folder for one left over in the moment before it was locked.
        Discard();
    }
}

bool CSentCopy::MakeOf(const std::string& path, const std::string& folder, std::string& why)
{
    Discard();
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        // Not blocked by a pipe that bears a job's name.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            why = std::strerror(errno);
            return false;
        }
        struct stat before {};
        struct stat after {};
        if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
            why = S_ISREG(before.st_mode) ? std::strerror(errno) : "it is no file";
            ::close(fd);
            return false;
        }
        const bool made = Make(fd, before.st_size, before.st_mode, folder, CopyNameOf(path), why);
        // The file's status after copying is compared with the one before. A match means the copy
        // is of one version, so its result stands, whether it succeeded or not.
        const bool still = ::fstat(fd, &after) == 0 && StillFileReading::SameVersion(before, after);
        ::close(fd);
        if (still)
            return made;
        // The file changed while it was being copied, so the copy is dropped and made again, up to
        // kCopyAttempts times.
        Discard();
    }
    why = "it changed each time it was copied (it is being written)";
    return false;
}

std::error_code CSentCopy::MoveTo(const std::string& target)
{
    std::error_code error;
    // A rename moves the copy's file. Across file systems the file is copied instead, replacing
    // the target.
    fs::rename(m_path, target, error);
    if (error == std::errc::cross_device_link) {
        error.clear();
        fs::copy_file(m_path, target, fs::copy_options::overwrite_existing, error);
    }
    if (error)
        return error;
    // The copy is dropped only after success. This removes the source left behind by a
    // cross-device copy and releases the folder and lock; on failure the copy stays.
    Discard();
    return {};
}

CSentCopy::Compared CSentCopy::CompareWith(const std::string& path) const
{
    const int now = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    const int sent = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    Compared result = Compared::Unreadable;
    if (now >= 0 && sent >= 0 && ::fstat(now, &info) == 0) {
        // A shorter file cannot hold the sent bytes; otherwise the first m_size bytes are compared
        // block by block. Example: sent 100 bytes and a file of 120 bytes with the same first 100
        // gives Grown, while equal sizes give Same.
        result = info.st_size < m_size ? Compared::Other : Compared::Same;
        std::vector<char> a(kBlock), b(kBlock);
        for (off_t at = 0; result == Compared::Same && at < m_size;) {
            const std::size_t want = static_cast<std::size_t>(std::min<off_t>(kBlock, m_size - at));
            const ssize_t n = ReadBlockAt(sent, a.data(), want, at);
            const ssize_t m = ReadBlockAt(now, b.data(), want, at);
            // A failed or empty read of the sent copy, or a failed read of the file, makes the
            // result Unreadable.
            if (n <= 0 || m < 0)
                result = Compared::Unreadable;
            else if (m != n || std::memcmp(a.data(), b.data(), static_cast<std::size_t>(n)) != 0)
                result = Compared::Other;
            // The position advances at least one byte, so the loop always ends.
            at += std::max<ssize_t>(n, 1);
        }
        if (result == Compared::Same && info.st_size > m_size)
            result = Compared::Grown;
    }
    if (now >= 0)
        ::close(now);
    if (sent >= 0)
        ::close(sent);
    return result;
}

bool CSentCopy::LockFolder(bool wait)
{
    // The folder's descriptor is kept open in m_lock, since closing it releases the flock.
    const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        ::close(fd);
        return false;
    }
    m_lock = fd;
    return true;
}

bool CSentCopy::Adopt(const std::string& path)
{
    Discard();
    const fs::path copy(path);
    std::error_code error;
    // Only a regular file, not a link, directly inside a folder whose name starts with this
    // object's prefix is taken.
    if (!copy.parent_path().filename().string().starts_with(m_prefix) ||
        !fs::is_regular_file(fs::symlink_status(copy, error)))
        return false;
    m_folder = copy.parent_path().string();
    // The lock is tried without waiting, so a folder still held by a running WorkHost is refused.
    if (!LockFolder(false)) {
        m_folder.clear();
        return false;
    }
    m_path = path;
    // The sent size is the file's size at the time of adoption.
    m_size = static_cast<off_t>(fs::file_size(copy, error));
    return true;
}

void CSentCopy::RemoveLeftovers(const std::string& folder, const std::string& prefix,
                                const std::function<bool(const std::string&)>& keep)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code ignored;
        // Only real folders (not links) whose names start with the prefix and that the callback
        // does not keep are looked at.
        if (!entry.path().filename().string().starts_with(prefix) || !entry.is_directory(ignored) ||
            entry.is_symlink(ignored) || keep(entry.path().string()))
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat info {};
        // A folder is removed only when this user owns it and its lock can be had at once, so a
        // folder whose maker still runs is left alone.
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            RemoveFolderHeld(fd, entry.path());
        ::close(fd);
    }
}

void CSentCopy::Discard()
{
    // The file is removed first so the folder is empty for rmdir, and the lock is released only
    // after the folder is gone.
    if (!m_path.empty())
        ::unlink(m_path.c_str());
    if (!m_folder.empty())
        ::rmdir(m_folder.c_str());
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
    m_path.clear();
    m_folder.clear();
    m_size = 0;
}
