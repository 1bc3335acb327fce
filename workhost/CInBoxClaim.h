#pragma once
// A WorkHost's claim on one in-box file: the file held open under an exclusive lock that every WorkHost asks for
// before it runs a file. Two WorkHosts (one per machine, each with its own workspace) may watch one in-box; the
// claim makes each file run on one machine only. The lock lives with the descriptor: releasing the claim, or the
// end of the process, gives the file up. A lock leaves writers alone: a program that still writes the file is
// not stopped by it.

#include <string>

#include <sys/stat.h>

class CInBoxClaim {
public:
    enum class Taken {
        Yes,
        // Another WorkHost holds the file.
        HeldByAnother,
        // Nothing, or another file, stands under the name once the lock is had (the holder before ran it and
        // moved it away).
        Gone,
        // The file is held open, but its file system takes no lock: another WorkHost is not kept from it.
        WithoutLock,
    };
    // What stands under the claimed file's name now.
    enum class Now { Same, Changed, Replaced, Removed };

    CInBoxClaim() = default;
    ~CInBoxClaim() { Release(); }
    CInBoxClaim(CInBoxClaim&& other) noexcept;
    CInBoxClaim& operator=(CInBoxClaim&& other) noexcept;
    CInBoxClaim(const CInBoxClaim&) = delete;
    CInBoxClaim& operator=(const CInBoxClaim&) = delete;

    // Opens the file and locks it; any claim held before is given up first. The claim holds the file for Yes and
    // WithoutLock (LockError() then says why).
    Taken Take(const std::string& path);
    // Whether another WorkHost's claim stands on the file: a look that leaves no claim behind.
    static bool HeldByAnother(const std::string& path);
    void Release();

    bool Holds() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // The file as it was when it was claimed.
    const struct stat& Info() const { return m_info; }
    bool IsFile(const struct stat& info) const { return info.st_dev == m_info.st_dev && info.st_ino == m_info.st_ino; }
    int LockError() const { return m_lockError; }
    Now Compare(const std::string& path) const;

private:
    int m_fd = -1;
    struct stat m_info {};
    int m_lockError = 0;
};
