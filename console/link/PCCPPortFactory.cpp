/*
 * The default port factory: it resolves a COM number through the port map and opens a termios port
 * on that device.
 */
#include "PCCPPortFactory.h"

#include "PortMap.h"
#include "TermiosSerialPort.h"

#include <cerrno>

namespace ZEL {

namespace {

std::unique_ptr<platform::ISerialPort> OpenMappedPort(int comNumber, std::uint32_t& error)
{
    const std::string device = platform::PortMap().DevicePath(comNumber);
    // A COM number with no mapped device fails with ENODEV before any open is tried.
    if (device.empty()) {
        error = ENODEV;
        return nullptr;
    }
    auto port = std::make_unique<platform::TermiosSerialPort>();
    if (!port->Open(device)) {
        error = port->LastError();
        return nullptr;
    }
    return port;
}

}  // namespace

PCCPPortFactory DefaultPCCPPortFactory() { return OpenMappedPort; }

}  // namespace ZEL
