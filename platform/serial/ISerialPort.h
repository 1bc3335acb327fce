#pragma once
// A serial port as the comms threads see it: the Win32 comm port reduced to what the link engines use.
// The termios port implements it for real devices and pseudo-terminals; tests implement it with fakes
// that inject line errors, refuse baud rates or script replies.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class Parity { None, Odd, Even };

struct LineSettings {
    int baud = 9600;
    int dataBits = 8;
    Parity parity = Parity::Even;
    int stopBits = 1;
    bool checkParity = true;   // report parity and framing errors with the bytes read
};

// Errors the line reported since the last read (the Win32 CE_* flags).
struct LineErrors {
    bool parity = false;
    bool framing = false;
    bool overrun = false;
    bool breakSeen = false;
    bool Any() const { return parity || framing || overrun || breakSeen; }
};

struct ReadTimeouts {
    int firstByteMs = 0;   // how long to wait for the first byte (0: return what is there)
    int intervalMs = 0;    // after the first byte, the read ends when the line stays quiet this long
};

enum class ReadStatus {
    Complete,   // the requested count arrived
    Interval,   // some bytes arrived, then the line went quiet
    TimedOut,   // nothing arrived in time
    Woken,      // Wake() interrupted the wait; bytes read so far are returned
    Failed      // the port failed (closed, I/O error)
};

struct ReadResult {
    std::size_t count = 0;
    ReadStatus status = ReadStatus::TimedOut;
    LineErrors errors;
};

// Error codes of Open/Configure (Windows-shaped: the engine reports them as the thread's last error).
constexpr std::uint32_t kErrorBaudNotTaken = 0xE0010000u;
constexpr std::uint32_t kErrorPortCapabilities = 0xE0010001u;

class ISerialPort {
public:
    virtual ~ISerialPort() = default;

    // Opens the device exclusively. False with LastError() set when it cannot be had.
    virtual bool Open(const std::string& device) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;

    // Applies the line settings; false when the port refuses them (a refused baud rate leaves the old one set).
    virtual bool Configure(const LineSettings& settings) = 0;
    virtual LineSettings CurrentSettings() const = 0;

    // Writes all bytes unless the time-out passes or the port fails; returns the count written.
    virtual std::size_t Write(const std::uint8_t* data, std::size_t length, int timeoutMs) = 0;

    // Reads up to maxCount bytes under the given time-outs. Line errors seen with the bytes are reported.
    virtual ReadResult Read(std::uint8_t* buffer, std::size_t maxCount, const ReadTimeouts& timeouts) = 0;

    // Discards what is buffered in either direction.
    virtual void Purge(bool input, bool output) = 0;

    // Interrupts a Read or Write blocked on another thread; the wake stays set until ClearWake().
    virtual void Wake() = 0;
    virtual void ClearWake() = 0;

    // errno, or one of the codes above, for the last failed call.
    virtual std::uint32_t LastError() const = 0;

    // Modem lines and queues, for links that run the line the way the Win32 comm port did. A port without
    // modem lines (a pseudo-terminal, a fake) keeps the defaults: nothing to switch, nothing waiting, and no
    // line holding output back.

    // Hardware output flow control: while on, CTS low holds output back and RTS follows the input buffer.
    virtual bool SetHardwareFlowControl(bool on) { return true; }
    // Raises (true) or drops DTR and RTS. RTS is left to the flow control while that is on.
    virtual bool SetModemLines(bool dtr, bool rts) { return true; }
    // Bytes received and not read yet, and bytes written and not sent yet.
    virtual std::size_t InputWaiting() const { return 0; }
    virtual std::size_t OutputWaiting() const { return 0; }
    // True while the CTS (or DSR) line holds output back.
    virtual bool OutputHeldByCts() const { return false; }
    virtual bool OutputHeldByDsr() const { return false; }

    // True once the device has gone for good (the far end of a pseudo-terminal closed, an adapter
    // unplugged): nothing passes any more until the port is closed and a device opened again. A port
    // that cannot tell says false.
    virtual bool HasHungUp() const { return false; }
};

}  // namespace platform
