/*
 * Turns COM port numbers into device paths. A string value "COMn" under one key overrides the
 * default /dev/ttyS{n-1}, and Resolve only sends well-formed COM names through the map.
 */
#include "PortMap.h"

#include <charconv>

namespace platform {

PortMap::PortMap() : PortMap(HKEY_CURRENT_USER, kKeyPath) {}

PortMap::PortMap(HKEY root, std::string keyPath) : m_root(root), m_keyPath(std::move(keyPath)) {}

std::string PortMap::ValueName(int comNumber) { return "COM" + std::to_string(comNumber); }

std::string PortMap::DefaultDevicePath(int comNumber)
{
    // COM1 gives /dev/ttyS0 and COM4 gives /dev/ttyS3; numbers below 1 have no device.
    return comNumber < 1 ? std::string() : "/dev/ttyS" + std::to_string(comNumber - 1);
}

std::string PortMap::DevicePath(int comNumber) const
{
    if (comNumber < 1) {
        return std::string();
    }
    const auto mapped = RegGetString(m_root, m_keyPath, ValueName(comNumber));
    // A missing or empty value falls back to the default, so a cleared mapping and an unset one
    // behave alike.
    return mapped && !mapped->empty() ? *mapped : DefaultDevicePath(comNumber);
}

bool PortMap::SetDevicePath(int comNumber, const std::string& devicePath)
{
    if (comNumber < 1) {
        return false;
    }
    if (!devicePath.empty()) {
        return RegSetString(m_root, m_keyPath, ValueName(comNumber), devicePath) == ERROR_SUCCESS;
    }
    HKEY key = nullptr;
    LONG result = RegOpenKeyEx(m_root, m_keyPath, &key);
    if (result == ERROR_FILE_NOT_FOUND) {
        return true;   // nothing was mapped
    }
    if (result != ERROR_SUCCESS) {
        return false;
    }
    result = RegDeleteValue(key, ValueName(comNumber));
    RegCloseKey(key);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

std::optional<int> PortMap::ParseComName(const std::string& portName)
{
    if (portName.size() < 4) {
        return std::nullopt;
    }
    for (int i = 0; i < 3; ++i) {
        const char c = portName[static_cast<std::size_t>(i)];
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        // Each of the first three characters is upper-cased before it is matched against "COM", so
        // "com2" and "Com2" pass.
        if (upper != "COM"[i]) {
            return std::nullopt;
        }
    }
    int number = 0;
    const char* first = portName.data() + 3;
    const char* last = portName.data() + portName.size();
    if (*first < '0' || *first > '9') {
        return std::nullopt;   // from_chars would take a sign
    }
    const auto [end, error] = std::from_chars(first, last, number);
    // The rest must be all digits and at least 1: "COM3x" leaves end short of last, "COM0" is
    // rejected, and a number too big for int reports an error.
    if (error != std::errc() || end != last || number < 1) {
        return std::nullopt;
    }
    return number;
}

std::string PortMap::Resolve(const std::string& portName) const
{
    const auto number = ParseComName(portName);
    return number ? DevicePath(*number) : portName;
}

}  // namespace platform
