#include "FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Large enough that a job of many megabytes goes out in few writes.
constexpr std::size_t kWriteBuffer = 1 << 16;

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

// A save's temporary file is hidden and carries a marker that only this code writes: ".name.saving-" and mkstemp's
// six letters or digits. Only such files are ever taken for a killed save's leftovers, so that a user's own
// "name.backup" or "name.251216" beside the file is never touched.
constexpr std::string_view kTemporaryMarker = ".saving-";
constexpr std::string_view kTemporaryUnique = "XXXXXX";

std::string TemporaryPrefix(std::string_view fileName)
{
    return "." + std::string(fileName) + std::string(kTemporaryMarker);
}

// The mkstemp pattern of a temporary file for `path`, in the same folder so that the rename stays on one file system.
std::string TemporaryPattern(const std::string& path)
{
    const std::size_t nameStart = path.find_last_of('/') + 1;  // 0 without a folder
    return path.substr(0, nameStart) + TemporaryPrefix(std::string_view(path).substr(nameStart)) +
           std::string(kTemporaryUnique);
}

bool IsTemporaryOf(std::string_view name, std::string_view fileName)
{
    const std::string prefix = TemporaryPrefix(fileName);
    if (name.size() != prefix.size() + kTemporaryUnique.size() || !name.starts_with(prefix))
        return false;
    for (const char c : name.substr(prefix.size())) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A save that was killed leaves its temporary file behind. Every save holds a lock on its own temporary file
// while it writes, so one whose lock can be taken was abandoned and goes; one of a save under way stays.
void RemoveAbandonedTemporaries(const std::string& path)
{
    const std::string fileName = path.substr(path.find_last_of('/') + 1);  // the whole path without a folder
    DIR* dir = ::opendir(FolderOf(path).c_str());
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

// The user may not write the file itself (its own permission, such as a file made read-only): a replacement
// through a temporary and a rename would only need the folder's, and would overwrite it without a word. A file
// that does not exist yet is the folder's business, which making the temporary checks. The superuser, whom the
// system lets write anything, is held to the mode: a file without any write bit was made read-only on purpose,
// as a read-only file on Windows stays so for an administrator.
int WriteRefusal(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? 0 : errno;
    if (::geteuid() == 0)
        return (status.st_mode & 0222) == 0 && !S_ISDIR(status.st_mode) ? EACCES : 0;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return 0;
    return errno;
}

// Runs when a program or library holding the file layer is loaded, so that every program saving through it has
// the file-size signal ignored before its first write.
const bool kFileSizeSignalIgnored = (IgnoreFileSizeSignal(), true);

}  // namespace

void IgnoreFileSizeSignal()
{
    // A limit on file size then fails the write with EFBIG, which the save reports; a caller that chose a handler
    // of its own keeps it.
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        !(current.sa_flags & SA_SIGINFO))
        std::signal(SIGXFSZ, SIG_IGN);
}

FileReplacement::FileReplacement(const std::string& requestedPath) : m_path(ResolveLink(requestedPath))
{
    (void)kFileSizeSignalIgnored;
    IgnoreFileSizeSignal();
    if (m_path.empty()) {
        m_error = ENOENT;
        return;
    }
    if ((m_error = WriteRefusal(m_path)) != 0)
        return;
    RemoveAbandonedTemporaries(m_path);
    m_tempPath = TemporaryPattern(m_path);
    const int fd = ::mkstemp(m_tempPath.data());
    if (fd < 0) {
        m_error = errno;
        m_tempPath.clear();
        return;
    }
    // Held until the file is renamed or removed: the mark of a save under way (released when a save is killed).
    ::flock(fd, LOCK_EX);
    m_file = ::fdopen(fd, "w");
    if (!m_file) {
        m_error = errno;
        ::close(fd);
        Discard();
        return;
    }
    std::setvbuf(m_file, nullptr, _IOFBF, kWriteBuffer);
}

FileReplacement::~FileReplacement()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    Discard();
}

void FileReplacement::Discard()
{
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
}

bool FileReplacement::Commit(std::string& errorText)
{
    if (m_file) {
        std::FILE* file = m_file;
        m_file = nullptr;
        // A write that failed before the commit left the stream's error flag set and its cause (a full disk, a
        // file too large) in errno; later calls would overwrite it.
        const int writeError = std::ferror(file) ? (errno ? errno : EIO) : 0;
        errno = 0;
        const int fd = ::fileno(file);
        if (writeError)
            m_error = writeError;
        else if (std::fflush(file) != 0 || std::ferror(file) || ::fchmod(fd, ModeForReplacement(m_path)) != 0 ||
                 ::fsync(fd) != 0)
            m_error = errno ? errno : EIO;
        if (std::fclose(file) != 0 && m_error == 0)
            m_error = errno ? errno : EIO;
        if (m_error == 0 && ::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
            m_error = errno;
        if (m_error == 0)
            m_tempPath.clear();
    } else if (m_error == 0) {
        m_error = EBADF;  // committed twice
    }
    if (m_error == 0)
        return true;
    errorText = std::strerror(m_error);
    Discard();
    return false;
}
