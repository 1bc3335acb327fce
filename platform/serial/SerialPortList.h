#pragma once
// The machine's serial ports by their Windows names, in place of the list Windows keeps of the ports it found:
// "COM1" to "COM32" whose device (through the COM-port map) exists and is a terminal. The kernel makes a
// /dev/ttyS device for every UART slot it reserves, most of them placeholders with no UART behind them; such a
// device counts only when the kernel reports a UART type for it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SerialPortList {
public:
    static constexpr int kHighestPort = 32;

    // The device of "COMn"; nothing when the map cannot be read (then no list can be made).
    using DeviceOf = std::function<std::optional<std::string>(int comNumber)>;

    // sysClassTty: where the kernel describes its terminals (tests point it at a folder of their own).
    explicit SerialPortList(DeviceOf deviceOf, std::string sysClassTty = "/sys/class/tty");

    // The port names in ascending order; nothing when the map cannot be read.
    std::optional<std::vector<std::string>> Ports() const;

    bool IsUsableDevice(const std::string& devicePath) const;

private:
    bool HasUart(const std::string& devicePath) const;

    DeviceOf m_deviceOf;
    std::string m_sysClassTty;
};

}  // namespace platform
