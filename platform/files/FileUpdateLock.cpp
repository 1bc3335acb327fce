#include "FileUpdateLock.h"

#include "LockWithin.h"
#include "PathParts.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The folder that holds the file itself: a symbolic link is followed, as a save replaces the file it names.
std::string FolderOfFile(const std::string& path)
{
    std::string file = path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        file = resolved;
        std::free(resolved);
    }
    return FolderOfPath(file);
}

}  // namespace

FileUpdateLock::FileUpdateLock(const std::string& path, std::chrono::milliseconds patience)
    : m_folder(FolderOfFile(path))
{
    m_fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    const auto tryOnce = [this] { return ::flock(m_fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; };
    switch (LockWithin(patience, tryOnce)) {
    case LockOutcome::kHeld:
        return;
    case LockOutcome::kBusy:
        m_busy = true;
        break;
    case LockOutcome::kUnsupported:
        break;  // a folder that cannot be locked is updated unlocked
    }
    ::close(m_fd);
    m_fd = -1;
}

FileUpdateLock::~FileUpdateLock()
{
    if (m_fd >= 0)
        ::close(m_fd);  // releases the lock
}
