#include "HeldJobFile.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

// A job is written in a folder of its own, of this process and call, under the output's own name (a converter
// picks its format by the extension and names the file in its lines), before it takes its place.
constexpr const char* kPartialMark = ".~";

std::string Identity(const struct stat& status)
{
    return fmt::format("{}:{} {} {}.{:09}", status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                       status.st_mtim.tv_nsec);
}

}  // namespace

namespace heldjob {

PartialFolderScope::~PartialFolderScope()
{
    std::error_code error;
    if (!m_folder.empty())
        fs::remove_all(m_folder, error);
}

void HeldJob::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_folder.empty()) {
        std::error_code error;
        fs::remove_all(m_folder, error);
        m_folder.clear();
    }
}

std::string PartialFolder(const std::string& output)
{
    static std::atomic<unsigned> made{0};
    return (fs::path(output).parent_path() / fmt::format("{}{}-{}", kPartialMark, ::getpid(), ++made)).string();
}

bool IsPartialFolder(const fs::path& folder)
{
    return folder.filename().string().rfind(kPartialMark, 0) == 0;
}

bool IsLeftOverPartialFolder(const fs::path& folder)
{
    const std::string name = folder.filename().string();
    const long pid = std::strtol(name.c_str() + std::strlen(kPartialMark), nullptr, 10);
    return pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

std::string FileIdentity(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? Identity(status) : std::string("none");
}

std::string OpenFileIdentity(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? Identity(status) : std::string("unknown");
}

// Jobs are held with advisory locks on the files themselves: shared by the WorkHost that made one until it has been
// taken for sending, exclusive by one that would put another job in its place or delete it.
bool LockHeld(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EWOULDBLOCK;
    }
    return false;
}

int OpenUnheld(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (LockHeld(fd, LOCK_EX | LOCK_NB)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

Placed Place(const std::string& partial, const std::string& output, std::error_code& error)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int old = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
        if (old < 0 && errno == ENOENT) {
            // None there: put it there only if none came meanwhile (one that came may be held already).
            if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, output.c_str(), RENAME_NOREPLACE) == 0)
                return Placed::InPlace;
            if (errno == EEXIST)
                continue;
            if (errno != EINVAL && errno != ENOSYS) {
                error = std::error_code(errno, std::generic_category());
                return Placed::Failed;
            }
            // A file system that cannot tell: put in place as before.
        } else if (old >= 0) {
            const bool held = LockHeld(old, LOCK_EX | LOCK_NB);
            if (!held && OpenFileIdentity(old) != FileIdentity(output)) {
                ::close(old);   // replaced meanwhile: look at the new one
                continue;
            }
            if (held) {
                ::close(old);
                return Placed::Aside;
            }
        }
        fs::rename(partial, output, error);
        if (old >= 0)
            ::close(old);
        return error ? Placed::Failed : Placed::InPlace;
    }
    return Placed::Aside;
}

}  // namespace heldjob
