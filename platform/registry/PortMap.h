#pragma once
// The COM-port map: which device a Windows port name "COMn" stands for. A user edits it in the registry
// stand-in (with the `reg` command), under
//     HKEY_CURRENT_USER\Software\CncSuite\Ports   value "COM1" = "/dev/ttyUSB0" (REG_SZ), ...
// A port without a value (or with an empty one) is "/dev/ttyS{n-1}", the kernel's name for the n-th serial port.

#include <optional>
#include <string>

#include "Registry.h"

namespace platform {

class PortMap {
public:
    static constexpr const char* kKeyPath = "Software\\CncSuite\\Ports";

    // The map in HKEY_CURRENT_USER\Software\CncSuite\Ports; another key for tests or other tools.
    PortMap();
    PortMap(HKEY root, std::string keyPath);

    // The device of COM port n (n >= 1); an empty string for n < 1.
    std::string DevicePath(int comNumber) const;

    // Maps COM port n to a device; an empty path removes the mapping (the default applies again).
    bool SetDevicePath(int comNumber, const std::string& devicePath);

    // "COM3" (any letter case) gives DevicePath(3); any other name is a device path already and is returned
    // as it is.
    std::string Resolve(const std::string& portName) const;

    // n for a name "COMn" (any letter case, n >= 1), nothing for any other name.
    static std::optional<int> ParseComName(const std::string& portName);

    static std::string DefaultDevicePath(int comNumber);
    static std::string ValueName(int comNumber);

private:
    HKEY m_root;
    std::string m_keyPath;
};

}  // namespace platform
