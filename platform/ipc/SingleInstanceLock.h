#pragma once
// The named-mutex stand-in: an exclusive flock on a lock file in the per-user folder, or in a folder the caller
// names (one that every process sharing a store sees, whatever its runtime folder). The lock is held while the
// object lives and released by the system when the process ends in any way.

#include "UniqueFd.h"

#include <string>

namespace platform {

class SingleInstanceLock {
public:
    explicit SingleInstanceLock(std::string name);
    // The lock file `name`.lock in `folder`, which must exist.
    SingleInstanceLock(std::string name, std::string folder);
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    enum class State {
        Held,          // this object holds the lock
        Busy,          // another holder has it
        Unavailable,   // the folder or the lock file cannot be trusted or made
    };

    // Takes the lock when it is free; never waits.
    State Acquire();
    // True when this object now holds the lock (or held it already).
    bool TryAcquire() { return Acquire() == State::Held; }
    void Release();
    bool IsHeld() const { return m_fd.Valid(); }

private:
    std::string m_name;
    std::string m_folder;
    UniqueFd m_fd;
};

}  // namespace platform
