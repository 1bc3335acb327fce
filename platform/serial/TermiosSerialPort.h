#pragma once
// The serial port on a POSIX terminal device: a real UART or the slave of a pseudo-terminal.
//
// The line runs raw with no flow control of any kind, DTR and RTS held off, unless the owner turns on
// hardware flow control or raises the modem lines. With parity checking on,
// the line discipline marks bad bytes and breaks in the input (PARMRK), which Read turns back into
// data bytes and LineErrors; overruns come from the driver's error counters where it keeps them.
// Time-outs are built on poll() with millisecond resolution, the wake descriptor polled beside the
// port. A pseudo-terminal whose far end has closed, or an adapter that was unplugged, reports a
// hang-up; Read treats that as a silent line and waits out its time-out, as a port with no cable
// attached would, and HasHungUp() tells the owner that only opening a device again can help.

#include "ISerialPort.h"
#include "ParmrkDecoder.h"
#include "UniqueFd.h"

#include <atomic>
#include <chrono>
#include <optional>

struct termios;

namespace platform {

class TermiosSerialPort final : public ISerialPort {
public:
    TermiosSerialPort();
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort&) = delete;
    TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

    // Opens the device for this port alone (TIOCEXCL and an exclusive flock, so that a second
    // opener fails with EBUSY even as root) and puts it in raw mode at its present speed.
    bool Open(const std::string& device) override;
    bool IsOpen() const override { return m_fd.Valid(); }
    void Close() override;

    // Accepts the standard termios speeds only; a rate the device does not keep (read back after
    // applying) is undone and reported as kErrorBaudNotTaken.
    bool Configure(const LineSettings& settings) override;
    LineSettings CurrentSettings() const override { return m_settings; }

    // Returns once every byte is queued for sending in the driver, not when it has left the wire.
    std::size_t Write(const std::uint8_t* data, std::size_t length, int timeoutMs) override;
    ReadResult Read(std::uint8_t* buffer, std::size_t maxCount, const ReadTimeouts& timeouts) override;
    void Purge(bool input, bool output) override;

    void Wake() override;
    void ClearWake() override;

    std::uint32_t LastError() const override { return m_lastError.load(); }
    bool HasHungUp() const override { return m_hungUp.load(); }

    // CRTSCTS; kept across Configure. Termios has no DSR output flow control and no DTR handshake: DSR
    // never holds output back, and DTR is only raised or dropped.
    bool SetHardwareFlowControl(bool on) override;
    bool SetModemLines(bool dtr, bool rts) override;
    std::size_t InputWaiting() const override;    // FIONREAD
    std::size_t OutputWaiting() const override;   // TIOCOUTQ
    bool OutputHeldByCts() const override;

private:
    using Clock = std::chrono::steady_clock;

    // What one non-blocking read of the port gave.
    struct Chunk {
        std::size_t count = 0;
        bool hungUp = false;
        bool failed = false;
    };

    // What one wait on the port and the wake descriptor gave.
    struct Wait {
        bool woken = false;
        bool timedOut = false;   // the whole time-out passed with the port silent
        short events = 0;        // the port's events
    };

    bool Fail(std::uint32_t error);
    bool Lock(int fd);
    bool ApplyRawMode();
    void HoldModemLinesOff();
    bool Apply(const termios& wanted, const termios& previous, const LineSettings& settings);
    Chunk ReadAvailable(std::uint8_t* buffer, std::size_t room, LineErrors& errors);
    bool WakeSet() const { return m_wakeSet.load(); }
    // Polls the port (unless it hung up) and the wake descriptor until the deadline.
    Wait WaitFor(short events, bool portHungUp, Clock::time_point deadline);
    void TakeOverrunCount(LineErrors& errors);
    std::optional<unsigned long> OverrunCount() const;

    UniqueFd m_fd;
    UniqueFd m_wake;
    // Mirrors the wake descriptor, so that the read loop can look at the wake without a system call;
    // the descriptor is still what a blocked poll sees.
    std::atomic<bool> m_wakeSet{false};
    LineSettings m_settings;
    ParmrkDecoder m_parmrk;
    bool m_pseudoTerminal = false;              // no parity, no data bits other than 8
    bool m_marksErrors = false;                 // PARMRK is on
    bool m_hardwareFlow = false;                // CRTSCTS is on
    std::optional<unsigned long> m_overruns;    // last count seen; nullopt where the driver keeps none
    std::atomic<std::uint32_t> m_lastError{0};
    std::atomic<bool> m_hungUp{false};
};

}  // namespace platform
