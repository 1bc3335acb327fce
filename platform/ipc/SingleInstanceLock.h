#pragma once
// The named-mutex stand-in: an exclusive flock on a lock file in the per-user folder. The lock is held
// while the object lives and released by the system when the process ends in any way.

#include "UniqueFd.h"

#include <string>

namespace platform {

class SingleInstanceLock {
public:
    explicit SingleInstanceLock(std::string name);
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this object now holds the lock (or held it already); false when another holder has it
    // or the folder cannot be trusted.
    bool TryAcquire();
    void Release();
    bool IsHeld() const { return m_fd.Valid(); }

private:
    std::string m_name;
    UniqueFd m_fd;
};

}  // namespace platform
