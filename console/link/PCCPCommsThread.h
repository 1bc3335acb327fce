#pragma once
// The comms thread of one station: it owns the engine and the serial port and runs the engine's polls
// while any address is active, sleeping otherwise until it is woken or stopped.
//
// A port whose device has gone (HasHungUp) is polled only until every address on it has been found
// lost; then the thread closes it: nothing is written to a dead device over and over. While an address
// is still switched on, the thread then tries every kReopenInterval to open the port again (as it does
// for a port that did not open at all, AwaitDevice), the COM
// number resolved afresh each time (the device may come back under the same path, or the port map may
// name another one by now), unless Open hands it a new port first. The lost addresses are probed on the
// new port and come back as their controllers answer.
//
// The thread holds a reference to this object, so that a thread that cannot be stopped in time keeps
// its engine and port alive until it ends by itself.

#include "PCCPEngine.h"
#include "PCCPPortFactory.h"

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
    static constexpr std::chrono::milliseconds kReopenInterval{500};

    // openPort: where the port of the engine's COM number comes from, at Open and when the thread opens
    // it again by itself.
    PCCPCommsThread(NCCPClient* client, platform::IClock& clock, PCCPPortFactory openPort);
    PCCPCommsThread(const PCCPCommsThread&) = delete;
    PCCPCommsThread& operator=(const PCCPCommsThread&) = delete;

    void Start();

    PCCPEngine& Engine() { return m_engine; }
    const PCCPEngine& Engine() const { return m_engine; }

    // Whether the thread has a port whose device is there (or one handed over and not yet taken).
    bool HasLivePort() const { return m_portLive.load(); }
    // A newly opened port for the thread: it takes it before its next poll, in place of one whose
    // device has gone.
    void InstallPort(std::unique_ptr<platform::ISerialPort> port);
    // The port could not be opened (its device is not there yet, an adapter plugged in late): the thread
    // looks for it every kReopenInterval, as for a port whose device went, while an address is switched on.
    void AwaitDevice();

    // A new port on the engine's COM number with the line settings applied at its baud rate; null with
    // error set (errno, or one of the port's error codes). Any thread.
    std::unique_ptr<platform::ISerialPort> OpenPort(std::uint32_t& error) const;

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
    void TakeNewPort();
    void ApplyRequestedBaud();
    bool PollWithPort();
    bool AnyAddressLinked() const;
    void ReplacePort(std::unique_ptr<platform::ISerialPort> port);
    void WaitForWork();
    // The device of a dropped port may be back: a port opened now takes the dropped one's place.
    void TryReopen();

    PCCPEngine m_engine;
    PCCPPortFactory m_openPort;
    // The port is used by the thread for a whole poll at a time under the port lock; it is replaced
    // under both locks (port lock first), so that a stop request can wake it under the event lock.
    std::mutex m_portMutex;
    std::unique_ptr<platform::ISerialPort> m_port;
    std::atomic<bool> m_portLive{false};

    std::mutex m_eventMutex;
    std::condition_variable m_eventChanged;
    bool m_wakeSet = false;
    int m_requestedBaud = 0;  // 0: none
    std::unique_ptr<platform::ISerialPort> m_newPort;
    // The port was dropped after its device had gone, and no other has taken its place yet.
    bool m_awaitingDevice = false;
    std::chrono::steady_clock::time_point m_nextReopenAt{};
    bool m_ended = false;
    std::thread m_thread;
};

}  // namespace ZEL
