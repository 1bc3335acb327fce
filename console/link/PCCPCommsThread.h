#pragma once
// The comms thread of one station: it owns the engine and the serial port and runs the engine's polls
// while any address is active, sleeping otherwise until it is woken or stopped.
//
// The thread holds a reference to this object, so that a thread that cannot be stopped in time keeps
// its engine and port alive until it ends by itself.

#include "PCCPEngine.h"

#include "IClock.h"
#include "ISerialPort.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace ZEL {

class PCCPCommsThread : public std::enable_shared_from_this<PCCPCommsThread> {
public:
    PCCPCommsThread(NCCPClient* client, platform::IClock& clock);
    PCCPCommsThread(const PCCPCommsThread&) = delete;
    PCCPCommsThread& operator=(const PCCPCommsThread&) = delete;

    void Start();

    PCCPEngine& Engine() { return m_engine; }
    const PCCPEngine& Engine() const { return m_engine; }

    // The port is used by the thread for a whole poll at a time; anyone else takes this lock first.
    std::unique_lock<std::mutex> LockPort() { return std::unique_lock(m_portMutex); }
    // Under the port lock: the open port, or null.
    platform::ISerialPort* Port() const { return m_port.get(); }
    // Without the lock: whether a port was ever installed (it stays until the end).
    bool HasPort() const { return m_wakeablePort.load() != nullptr; }
    // Under the port lock: the port becomes the thread's until the end.
    void InstallPort(std::unique_ptr<platform::ISerialPort> port);

    // Applies the link's line settings at the baud rate: 0, or the error (the port keeps its old rate).
    static std::uint32_t ApplyLineSettings(platform::ISerialPort& port, int baud);
    // New line settings for the installed port, applied by the thread between two polls.
    void RequestBaud(int baud);

    // The wake event: the thread looks for work again.
    void Wake();
    // The stop event: the first call makes the engine stop, a second one ends it at once.
    void RequestStop();

    bool WaitUntilEnded(std::chrono::milliseconds limit);
    void Join();
    // Gives up on a thread that did not end: it goes on alone, holding what it uses.
    void Detach();

private:
    void Run();
    void ApplyRequestedBaud();
    bool PollWithPort();
    void WaitForWork();

    PCCPEngine m_engine;
    std::mutex m_portMutex;
    std::unique_ptr<platform::ISerialPort> m_port;
    std::atomic<platform::ISerialPort*> m_wakeablePort{nullptr};

    std::mutex m_eventMutex;
    std::condition_variable m_eventChanged;
    bool m_wakeSet = false;
    int m_requestedBaud = 0;  // 0: none
    bool m_ended = false;
    std::thread m_thread;
};

}  // namespace ZEL
