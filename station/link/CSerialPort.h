#pragma once
// The controller link's serial port, on a platform serial port: opened raw with 8 data bits, the given
// parity, one stop bit, parity checking, CTS output flow control and DTR raised, NUL bytes dropped.
// Reads return at once with what is there (or wait a few milliseconds when asked, so that a polling caller
// need not spin); a write has 10 ms per byte and returns what went out. Each failing system call is
// recorded by its Win32 name ("CreateFile()", "ReadFile()", ...) with the errno value, reads and writes
// after every call, so that the link can report "Error %d in %s".

#include "LinkEnvironment.h"
#include "PortState.h"

#include <cstdint>
#include <memory>
#include <string>

namespace station {

class CSerialPort {
public:
    CSerialPort(SerialPortFactory factory, PortResolver resolve);
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // name: "COMn" (through the resolver) or a device path; parity in Win32 values (0 none, 1 odd, 2 even).
    bool Open(const std::string& name, int baud, int parity);
    void Close();
    bool IsOpen() const { return m_open; }

    // Reads at most size - 1 bytes into data (emptied first); waits up to waitMs for the first one.
    int Read(std::string& data, int size, int waitMs = 0);
    int Write(const std::uint8_t* bytes, int length);
    // Writes the one byte at once; 1 when it went out, else 0.
    int TransmitChar(std::uint8_t byte);
    int Control(int code, void* value);

    // The far end has gone (the device hung up, or a setting failed because the device is gone): no write can
    // succeed until the port is opened again.
    bool LineLost() const;
    std::uint32_t LastError() const { return m_lastError; }
    const std::string& LastCall() const { return m_lastCall; }
    void ClearError() { m_lastError = 0; }
    const std::string& Name() const { return m_name; }
    const PortState& State() const { return m_state; }

private:
    bool Record(const char* call, std::uint32_t error);
    bool ApplyState(const PortState& state);
    int SetHandshake(const void* value);

    SerialPortFactory m_factory;
    PortResolver m_resolve;
    std::unique_ptr<platform::ISerialPort> m_port;
    std::uint32_t m_lastError = 0;
    std::string m_lastCall;
    bool m_open = false;
    bool m_deviceGone = false;   // a setting was refused because the device has gone
    std::string m_name;
    PortState m_state;
};

}  // namespace station
