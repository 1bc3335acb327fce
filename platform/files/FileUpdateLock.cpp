#include "FileUpdateLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

namespace {

// The folder that holds the file itself: a symbolic link is followed, as a save replaces the file it names.
std::string FolderOfFile(const std::string& path)
{
    std::string file = path;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        file = resolved;
        std::free(resolved);
    }
    const auto slash = file.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// The longest pause between two tries: short, so that a waiting save is not passed over again and again by
// saves that take the lock the moment it is free.
constexpr std::chrono::milliseconds kLongestPause{10};

}  // namespace

FileUpdateLock::FileUpdateLock(const std::string& path, std::chrono::milliseconds patience)
    : m_folder(FolderOfFile(path))
{
    m_fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    // The system has no lock that waits a given time; the lock is tried again with growing pauses instead.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::chrono::microseconds pause{200};
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;  // a folder that cannot be locked is updated unlocked
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            m_busy = true;
            break;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min<std::chrono::microseconds>(pause * 2, kLongestPause);
    }
    ::close(m_fd);
    m_fd = -1;
}

FileUpdateLock::~FileUpdateLock()
{
    if (m_fd >= 0)
        ::close(m_fd);  // releases the lock
}
