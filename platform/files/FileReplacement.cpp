#include "FileReplacement.h"

#include "FileContentLock.h"
#include "PathParts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

namespace {

// Large enough that a job of many megabytes goes out in few writes.
constexpr std::size_t kWriteBuffer = 1 << 16;

// How long a save written in place waits for the readers of the file: a read takes a moment.
constexpr std::chrono::milliseconds kReadersPatience{10000};

// How many symbolic links a chain may have before it is taken for a loop, as the system itself counts.
constexpr int kMostLinksFollowed = 40;

// What a path's relative names are taken against: its folder with the slash, or nothing for a bare name.
std::string FolderPrefix(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder that holds the file, as it is named to the user and to the system.
// The file behind a chain of symbolic links: the last target is replaced, so that the edit is where every name
// reads it and every link stays a link. A target that does not exist yet is the file a save creates.
std::string FinalTarget(const std::string& path, int& error)
{
    std::string current = path;
    for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            error = errno == ENOENT ? 0 : errno;
            return current;
        }
        if (!S_ISLNK(status.st_mode))
            return current;
        std::vector<char> target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            error = length < 0 ? errno : EIO;  // empty, or changed while it was read
            return current;
        }
        const std::string next(target.data(), static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : FolderPrefix(current) + next;
    }
    error = ELOOP;
    return current;
}

// The folder for a save's temporary file and copy when the file's own folder may not be written.
std::string TemporaryFolder()
{
    const char* given = std::getenv("TMPDIR");
    struct stat status {};
    if (given && given[0] == '/' && ::stat(given, &status) == 0 && S_ISDIR(status.st_mode))
        return given;
    return "/tmp";
}

bool WriteAllAt(int fd, const char* data, std::size_t size, off_t offset, std::size_t& written)
{
    written = 0;
    while (written < size) {
        const ssize_t put = ::pwrite(fd, data + written, size - written, offset + static_cast<off_t>(written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// Copies `length` bytes from one file to another at the same offset; `copied` says how far the writes got. False
// with errno set when a read or a write failed.
bool CopyRange(int from, int to, off_t offset, off_t length, off_t& copied)
{
    std::vector<char> buffer(kWriteBuffer);
    copied = 0;
    while (copied < length) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<off_t>(length - copied, static_cast<off_t>(buffer.size())));
        const ssize_t got = ::pread(from, buffer.data(), want, offset + copied);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;  // the file shrank under us
            return false;
        }
        std::size_t written = 0;
        const bool whole = WriteAllAt(to, buffer.data(), static_cast<std::size_t>(got), offset + copied, written);
        copied += static_cast<off_t>(written);
        if (!whole)
            return false;
    }
    return true;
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

// The mkstemp pattern of a temporary file for the file `fileName`, made in `folder`: the file's own folder, so
// that the rename stays on one file system, or the temporary folder for a file written in place.
std::string TemporaryPattern(const std::string& folder, const std::string& fileName)
{
    return folder + "/" + TemporaryPrefix(fileName) + std::string(kTemporaryUnique);
}

// The copy of the old contents kept while a file is written in place. It is named so that no later save takes it
// for a temporary of its own: should the save be killed half-way, it is what the user restores from.
std::string CopyPattern(const std::string& folder, const std::string& fileName)
{
    return folder + "/" + fileName + ".before-save-" + std::string(kTemporaryUnique);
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

// mkstemp with the permissions a file the program created itself would get: `mode` as the umask or, in a folder
// with a default ACL, as that ACL leaves it (mkstemp's own 0600 would cut the inherited ACL's mask to nothing).
int MakeTemporary(std::string& pattern, mode_t mode)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::size_t unique = pattern.size() - kTemporaryUnique.size();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        for (std::size_t i = unique; i < pattern.size(); ++i)
            pattern[i] = kLetters[random() % (sizeof kLetters - 1)];
        const int fd = ::open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The extended ACL (named users and groups, a mask) that gives the file's permissions beyond its mode.
constexpr const char* kAccessAcl = "system.posix_acl_access";

// Gives the temporary the file's access ACL, or none where the file has none (the temporary may have inherited
// its folder's default ACL). False with errno set when that cannot be done: a rename would then change who may
// read or write the file.
bool CopyAccessAcl(const std::string& from, int to)
{
    std::vector<char> acl(256);
    for (;;) {
        const ssize_t size = ::getxattr(from.c_str(), kAccessAcl, acl.data(), acl.size());
        if (size >= 0)
            return ::fsetxattr(to, kAccessAcl, acl.data(), static_cast<std::size_t>(size), 0) == 0;
        if (errno == ERANGE) {
            const ssize_t needed = ::getxattr(from.c_str(), kAccessAcl, nullptr, 0);
            if (needed < 0)
                return false;
            acl.resize(static_cast<std::size_t>(needed) + 64);
            continue;
        }
        if (errno == ENOTSUP)
            return true;  // a file system without ACLs: the mode says everything
        if (errno != ENODATA)
            return false;
        return ::fremovexattr(to, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
    }
}

// Gives the temporary the file's other extended attributes (a Samba share keeps Windows attributes and ACLs
// there, user.DOSATTRIB and security.NTACL; a desktop its tags): every one the account may set. One it may not
// set (another namespace's, a file system without them) stays behind; nothing else is lost by that.
void CopyExtendedAttributes(const std::string& from, int to)
{
    std::vector<char> names(1024);
    ssize_t listed = 0;
    for (;;) {
        listed = ::listxattr(from.c_str(), names.data(), names.size());
        if (listed >= 0)
            break;
        if (errno != ERANGE)
            return;
        const ssize_t needed = ::listxattr(from.c_str(), nullptr, 0);
        if (needed < 0)
            return;
        names.resize(static_cast<std::size_t>(needed) + 64);
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name == kAccessAcl || name.empty())
            continue;
        const ssize_t size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size < 0)
            continue;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
        if (got >= 0)
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0);
    }
}

// A save that was killed leaves its temporary file behind. Every save holds a lock on its own temporary file
// while it writes, so one whose lock can be taken was abandoned and goes; one of a save under way stays.
void RemoveAbandonedTemporaries(const std::string& folder, const std::string& fileName)
{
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

// The user may not write the file itself (its own permission, such as a file made read-only): a replacement
// through a temporary and a rename would only need the folder's, and would overwrite it without a word. The
// superuser, whom the system lets write anything, is held to the mode: a file without any write bit was made
// read-only on purpose, as a read-only file on Windows stays so for an administrator.
int WriteRefusal(const std::string& path, const struct stat& status)
{
    if (::geteuid() == 0)
        return (status.st_mode & 0222) == 0 ? EACCES : 0;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return 0;
    return errno;
}

// May the saver make and rename files in the folder?
bool MayWriteFolder(const std::string& folder)
{
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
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

FileReplacement::FileReplacement(const std::string& requestedPath)
{
    (void)kFileSizeSignalIgnored;
    IgnoreFileSizeSignal();
    Start(requestedPath);
}

void FileReplacement::Start(const std::string& requestedPath)
{
    if (requestedPath.empty())
        return Fail(ENOENT);
    int error = 0;
    m_path = FinalTarget(requestedPath, error);
    if (error != 0)
        return Fail(error);
    const std::string folder = FolderOfPath(m_path);
    const std::string name = NameOfPath(m_path);
    struct stat target {};
    m_exists = ::stat(m_path.c_str(), &target) == 0;
    if (!m_exists && errno != ENOENT)
        return Fail(errno);
    if (m_exists && !S_ISREG(target.st_mode))
        return Fail(EINVAL, "Not a regular file");
    if (m_exists && (error = WriteRefusal(m_path, target)) != 0)
        return Fail(error);
    const bool folderWritable = MayWriteFolder(folder);
    if (!folderWritable && !m_exists) {
        const int cause = errno;
        if (cause != EACCES && cause != EPERM && cause != EROFS)
            return Fail(cause);  // no such folder
        return Fail(cause, std::string(std::strerror(cause)) + ": the folder " + folder + " may not be written");
    }
    // A rename would give the file a new inode: the other names of a hard-linked file would keep the old one.
    m_inPlace = m_exists && (target.st_nlink > 1 || !folderWritable);
    const std::string tempFolder = folderWritable ? folder : TemporaryFolder();
    if (!folderWritable)
        m_tempFolder = tempFolder;
    RemoveAbandonedTemporaries(tempFolder, name);
    m_tempPath = TemporaryPattern(tempFolder, name);
    // The contents of a file that exists are the owner's until the commit gives the temporary the file's
    // permissions; a new file gets at once what one the program created would.
    const int fd = MakeTemporary(m_tempPath, m_exists ? 0600 : 0666);
    if (fd < 0) {
        m_tempPath.clear();
        return Fail(errno);
    }
    // Held until the file is renamed or removed: the mark of a save under way (released when a save is killed).
    ::flock(fd, LOCK_EX);
    // The renamed file is to have the old one's owner and group. Where the saver may not give them (another member
    // of the group saves the owner's file), the file is written in place instead and keeps them by itself.
    if (m_exists && !m_inPlace && ::fchown(fd, target.st_uid, target.st_gid) != 0) {
        if (errno != EPERM) {
            const int cause = errno;
            ::close(fd);
            Discard();
            return Fail(cause);
        }
        m_inPlace = true;
    }
    m_file = ::fdopen(fd, "w");
    if (!m_file) {
        const int cause = errno;
        ::close(fd);
        Discard();
        return Fail(cause);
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

void FileReplacement::Fail(int error, std::string text)
{
    if (m_error != 0)
        return;  // the first cause is the one to tell
    m_error = error ? error : EIO;
    m_errorText = std::move(text);
    // A failure in the temporary folder is not one of the file's own folder.
    if (m_errorText.empty() && !m_tempFolder.empty())
        m_errorText = std::string(std::strerror(m_error)) + " (in the temporary folder " + m_tempFolder + ")";
}

void FileReplacement::Discard()
{
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
}

bool FileReplacement::CommitByRename(int fd)
{
    // The ACL first: setting one sets the mode's permission bits from it. The mode after it, and after the owner,
    // whose change clears the set-user-ID and set-group-ID bits; where the file has an ACL, the group bits of its
    // mode are the ACL's mask, which stays as it is. A new file keeps what its creation gave it.
    struct stat old {};
    if (::stat(m_path.c_str(), &old) != 0)
        return FlushToDisk(fd);
    if (!CopyAccessAcl(m_path, fd)) {
        // Written in place instead, the file keeps its ACL by itself.
        m_inPlace = true;
        return CommitInPlace(fd);
    }
    CopyExtendedAttributes(m_path, fd);
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        Fail(errno);
        return false;
    }
    return FlushToDisk(fd);
}

bool FileReplacement::FlushToDisk(int fd)
{
    if (::fsync(fd) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

// Writes the new contents into the file itself, after a copy of the old ones. The part that makes the file longer
// goes first, so that a full disk or a file-size limit is met before a byte of the old contents is overwritten and
// the file is cut back to its old length; a write that fails later puts the old bytes back from the copy.
bool FileReplacement::CommitInPlace(int newFd)
{
    struct stat fresh {};
    if (::fstat(newFd, &fresh) != 0) {
        Fail(errno);
        return false;
    }
    const off_t newSize = fresh.st_size;
    // Not following a link, and not waiting on a FIFO that took the file's place since the start.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        m_tempFolder.clear();  // the file itself failed
        Fail(cause);
        return false;
    }
    struct stat old {};
    if (::fstat(fd, &old) != 0 || !S_ISREG(old.st_mode)) {
        const int cause = S_ISREG(old.st_mode) ? errno : EINVAL;
        ::close(fd);
        m_tempFolder.clear();
        Fail(cause, cause == EINVAL ? "Not a regular file" : std::string());
        return false;
    }
    // No reader takes the file while it is half old, half new.
    if (FileContentLock::ForWriting(fd, kReadersPatience) == LockOutcome::kBusy) {
        ::close(fd);
        m_tempFolder.clear();
        Fail(EWOULDBLOCK, "The file is kept locked by a program reading it");
        return false;
    }
    const off_t oldSize = old.st_size;

    // The copy of the old contents, beside the file or in the temporary folder.
    std::string copyPath = CopyPattern(m_tempFolder.empty() ? FolderOfPath(m_path) : m_tempFolder, NameOfPath(m_path));
    const int copyFd = ::mkstemp(copyPath.data());
    off_t copied = 0;
    if (copyFd < 0 || !CopyRange(fd, copyFd, 0, oldSize, copied) || ::fsync(copyFd) != 0) {
        const int cause = errno;
        if (copyFd >= 0) {
            ::close(copyFd);
            ::unlink(copyPath.c_str());
        }
        ::close(fd);
        Fail(cause);
        return false;
    }
    m_tempFolder.clear();  // from here on, what fails is the file itself

    int cause = 0;
    off_t written = 0;
    if (newSize > oldSize && !CopyRange(newFd, fd, oldSize, newSize - oldSize, copied)) {
        cause = errno;
        // Nothing of the old contents was overwritten: the file only goes back to its length.
        if (::ftruncate(fd, oldSize) == 0) {
            ::close(fd);
            ::close(copyFd);
            ::unlink(copyPath.c_str());
            Fail(cause);
            return false;
        }
    }
    if (cause == 0 && (!CopyRange(newFd, fd, 0, std::min(oldSize, newSize), written) ||
                       (newSize < oldSize && ::ftruncate(fd, newSize) != 0) || ::fsync(fd) != 0))
        cause = errno;
    if (cause == 0) {
        ::close(copyFd);
        ::unlink(copyPath.c_str());
        if (::close(fd) != 0) {
            Fail(errno);
            return false;
        }
        return true;
    }
    // Put back what was overwritten, and the old length.
    off_t restored = 0;
    // Only what was written: bytes beyond a file-size limit could not be written back, nor were they changed.
    const bool putBack = CopyRange(copyFd, fd, 0, written, restored) &&
                         ::ftruncate(fd, oldSize) == 0 && ::fsync(fd) == 0;
    ::close(copyFd);
    ::close(fd);
    if (putBack) {
        ::unlink(copyPath.c_str());
        Fail(cause);
    } else {
        Fail(cause, std::string(std::strerror(cause)) + "; the file is incomplete, its former contents are kept in " +
                        copyPath);
    }
    return false;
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
            Fail(writeError);
        else if (std::fflush(file) != 0 || std::ferror(file))
            Fail(errno);
        else if (m_inPlace)
            CommitInPlace(fd);
        else
            CommitByRename(fd);
        if (std::fclose(file) != 0)
            Fail(errno);
        if (m_error == 0 && !m_inPlace && ::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
            Fail(errno);
        if (m_error == 0 && !m_inPlace)
            m_tempPath.clear();
        Discard();  // the temporary of a file written in place
    } else if (m_error == 0) {
        m_error = EBADF;  // committed twice
    }
    if (m_error == 0)
        return true;
    errorText = m_errorText.empty() ? std::string(std::strerror(m_error)) : m_errorText;
    Discard();
    return false;
}
