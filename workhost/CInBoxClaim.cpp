#include "CInBoxClaim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace {

int OpenClaimable(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
}

bool LockBusy(int error)
{
    return error == EWOULDBLOCK || error == EAGAIN;
}

}  // namespace

CInBoxClaim::CInBoxClaim(CInBoxClaim&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_info(other.m_info), m_lockError(other.m_lockError)
{
}

CInBoxClaim& CInBoxClaim::operator=(CInBoxClaim&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_info = other.m_info;
        m_lockError = other.m_lockError;
    }
    return *this;
}

CInBoxClaim::Taken CInBoxClaim::Take(const std::string& path)
{
    Release();
    const int fd = OpenClaimable(path);
    if (fd < 0)
        return Taken::Gone;
    // Another host's look at the file (a shared lock of a moment) must not pass for its claim: a claim is held for
    // a whole job, a look for microseconds.
    int error = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (!LockBusy(error) && error != EINTR)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (LockBusy(error) || error == EINTR) {
        ::close(fd);
        return Taken::HeldByAnother;
    }
    struct stat info {};
    struct stat named {};
    // The host that held the file before ran it and moved it away before it let go: its lock is had on a file
    // that has left the in-box.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::lstat(path.c_str(), &named) != 0 ||
        named.st_dev != info.st_dev || named.st_ino != info.st_ino) {
        ::close(fd);
        return Taken::Gone;
    }
    m_fd = fd;
    m_info = info;
    m_lockError = error;
    return error == 0 ? Taken::Yes : Taken::WithoutLock;
}

bool CInBoxClaim::HeldByAnother(const std::string& path)
{
    const int fd = OpenClaimable(path);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && LockBusy(errno);
    ::close(fd);
    return held;
}

void CInBoxClaim::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

CInBoxClaim::Now CInBoxClaim::Compare(const std::string& path) const
{
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0)
        return Now::Removed;
    if (!IsFile(now))
        return Now::Replaced;
    const bool same = now.st_size == m_info.st_size && now.st_mtim.tv_sec == m_info.st_mtim.tv_sec &&
                      now.st_mtim.tv_nsec == m_info.st_mtim.tv_nsec;
    return same ? Now::Same : Now::Changed;
}
