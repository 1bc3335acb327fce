#pragma once
// A pseudo-terminal pair standing in for a serial cable: a port opens the slave's device path, the
// simulated peer works on the master end. Both ends are raw (no echo, no line editing, no translation).
// The pair keeps a descriptor of its own on the slave, so the master never sees a hang-up while no
// port has the slave open; closing the master is how a test makes the far end go away.

#include "UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Creates a new pair; false with LastError() (errno) when the system gives none.
    bool Open();
    bool IsOpen() const { return m_master.Valid(); }
    void Close();

    // Closes only the master end: a port on the slave then sees the line hang up.
    void CloseMaster();

    // The device a port map points a COM port at, e.g. "/dev/pts/7".
    const std::string& SlavePath() const { return m_slavePath; }
    // The peer's end, non-blocking.
    int MasterFd() const { return m_master.Get(); }

    // Writes all bytes to the master end unless timeoutMs passes; returns the count written.
    std::size_t WriteMaster(const std::uint8_t* data, std::size_t length, int timeoutMs);
    // Reads from the master end until maxCount bytes arrived or timeoutMs passed; returns the count.
    std::size_t ReadMaster(std::uint8_t* buffer, std::size_t maxCount, int timeoutMs);

    int LastError() const { return m_lastError; }

private:
    bool Fail();
    bool WaitMaster(short events, int timeoutMs);

    UniqueFd m_master;
    UniqueFd m_slaveKeepAlive;
    std::string m_slavePath;
    int m_lastError = 0;
};

}  // namespace platform
