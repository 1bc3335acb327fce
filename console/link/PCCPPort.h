#pragma once
// The handle of one station's link engine: configures and opens the serial port, switches addresses
// on and off, reads link state and statistics, and stops the comms thread when it goes.

#include "NCCPClient.h"
#include "PCCPPortFactory.h"

#include "IClock.h"
#include "IPrompt.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace ZEL {

class PCCPCommsThread;

struct PCCPPortServices {
    PCCPPortFactory openPort = DefaultPCCPPortFactory();
    platform::IClock* clock = nullptr;     // none: the steady clock; must outlive the comms thread
    platform::IPrompt* prompt = nullptr;   // none: a comms thread that will not stop is not reported
    std::chrono::milliseconds stopWait{10000};
    std::chrono::milliseconds forcedStopWait{1000};
};

class PCCPPort {
public:
    explicit PCCPPort(NCCPClient* station);
    PCCPPort(NCCPClient* station, PCCPPortServices services);
    ~PCCPPort();
    PCCPPort(const PCCPPort&) = delete;
    PCCPPort& operator=(const PCCPPort&) = delete;

    // Port number and baud rate take effect at the next Open.
    void Configure(int port, int baud);
    int GetPortNumber() const;

    // Opens the port and applies the line settings. False with GetLastError() set on failure (errno,
    // 0xE0010000 baud rate refused); the port is then closed again and a later Open starts afresh.
    // An open port stays with the comms thread, which applies the settings again between two polls
    // (keeping the old rate if the new one is refused); Open then returns true at once, since waiting
    // for a poll to end could wait on a controller lock that the caller holds. A port whose device
    // has gone (a pseudo-terminal's far end closed, an adapter unplugged) counts as not open: Open
    // opens the port again, and the lost addresses are probed on the new one. The comms thread also
    // opens such a port again by itself, as soon as its device can be opened (PCCPCommsThread).
    // A port that does not open is looked for by the comms thread from then on, while an address is switched
    // on, and used as soon as it opens.
    bool Open();
    std::uint32_t GetLastError() const { return m_lastError; }
    // Whether the comms thread has a port whose device is there.
    bool IsOpen() const;

    void EnableSlot(int address, bool on);
    bool IsSlotEnabled(int address) const;
    bool IsSlotConnected(int address) const;
    std::uint32_t GetStatistic(int address, int id) const;

private:
    // A new port from the factory with the line settings applied; null with m_lastError set.
    std::unique_ptr<platform::ISerialPort> OpenConfiguredPort();
    void StopThread();

    PCCPPortServices m_services;
    std::shared_ptr<PCCPCommsThread> m_thread;
    std::uint32_t m_lastError = 0;
};

}  // namespace ZEL
