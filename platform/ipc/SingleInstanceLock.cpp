/*
 * Takes an exclusive, non-blocking flock on a lock file, in the per-user socket folder or in the
 * folder given to the constructor, and keeps it by holding the open descriptor in m_fd; Release
 * resets that descriptor.
 */
#include "SingleInstanceLock.h"

#include "LocalSocketFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

SingleInstanceLock::SingleInstanceLock(std::string name) : m_name(std::move(name)) {}

SingleInstanceLock::SingleInstanceLock(std::string name, std::string folder)
    : m_name(std::move(name)), m_folder(std::move(folder))
{
}

SingleInstanceLock::State SingleInstanceLock::Acquire()
{
    if (IsHeld())
        return State::Held;
    std::filesystem::path path;
    if (m_folder.empty()) {
        const auto folder = LocalSocketFolder::Open();
        if (!folder)
            return State::Unavailable;
        path = LocalSocketFolder::LockPath(*folder, m_name);
    } else {
        path = LocalSocketFolder::LockPath(m_folder, m_name);
    }
    // O_NOFOLLOW makes open fail on a link planted at the path; a missing file is created with
    // mode 0600.
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat status {};
    // A file that is not regular, or that belongs to another owner, is refused as Unavailable.
    if (!fd.Valid() || fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid())
        return State::Unavailable;
    // EINTR retries; a lock held elsewhere gives Busy at once.
    while (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return State::Busy;
        if (errno != EINTR)
            return State::Unavailable;
    }
    m_fd = std::move(fd);
    return State::Held;
}

void SingleInstanceLock::Release()
{
    m_fd.Reset();
}

}  // namespace platform
