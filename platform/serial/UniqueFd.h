#pragma once
// Owns one POSIX file descriptor and closes it once.

namespace platform {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }

    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }

    // Gives up ownership without closing.
    int Release();
    // Closes the owned descriptor (if any) and takes fd.
    void Reset(int fd = -1);

private:
    int m_fd = -1;
};

}  // namespace platform
