#include "MotionpanelPorts.h"

#include <PortMap.h>
#include <Registry.h>
#include <SerialPortList.h>

namespace motionpanel {

namespace {

// The map's key is readable, or missing (then every port has its default device).
bool PortMapReadable()
{
    platform::HKEY key = nullptr;
    const platform::LONG result = platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, platform::PortMap::kKeyPath, &key);
    if (result == platform::ERROR_SUCCESS)
        platform::RegCloseKey(key);
    return result == platform::ERROR_SUCCESS || result == platform::ERROR_FILE_NOT_FOUND;
}

}  // namespace

std::optional<std::vector<std::string>> ListSerialPorts()
{
    if (!PortMapReadable())
        return std::nullopt;
    const platform::PortMap map;
    return platform::SerialPortList([&map](int n) -> std::optional<std::string> { return map.DevicePath(n); }).Ports();
}

}  // namespace motionpanel
