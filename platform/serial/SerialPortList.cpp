#include "SerialPortList.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

namespace platform {

namespace {

constexpr const char* kUartPrefix = "/dev/ttyS";

bool IsTerminal(const std::string& devicePath)
{
    // Non-blocking, so that a port waiting for carrier does not hold the list up; never our controlling tty.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

}  // namespace

SerialPortList::SerialPortList(DeviceOf deviceOf, std::string sysClassTty)
    : m_deviceOf(std::move(deviceOf)), m_sysClassTty(std::move(sysClassTty))
{
}

std::optional<std::vector<std::string>> SerialPortList::Ports() const
{
    std::vector<std::string> ports;
    for (int n = 1; n <= kHighestPort; ++n) {
        const std::optional<std::string> device = m_deviceOf(n);
        if (!device)
            return std::nullopt;
        if (IsUsableDevice(*device))
            ports.push_back("COM" + std::to_string(n));
    }
    return ports;
}

bool SerialPortList::IsUsableDevice(const std::string& devicePath) const
{
    if (devicePath.empty())
        return false;
    if (devicePath.rfind(kUartPrefix, 0) == 0 && !HasUart(devicePath))
        return false;
    return IsTerminal(devicePath);
}

bool SerialPortList::HasUart(const std::string& devicePath) const
{
    // The kernel's UART type of the slot: 0 means no UART was found there.
    const std::string name = devicePath.substr(devicePath.rfind('/') + 1);
    std::ifstream type(m_sysClassTty + "/" + name + "/type");
    int uartType = 0;
    return type >> uartType && uartType != 0;
}

}  // namespace platform
