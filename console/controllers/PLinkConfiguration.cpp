/*
 * Loads the link configuration from the machine-wide registry into m_ports, and adds a readable
 * line to m_problems for each entry it drops. Load creates the interface key. If that key did not
 * exist before, WriteDefaults fills in one port and one address before anything is read, so a
 * first run loads those defaults back. Reading then goes down the tree: the link key, each Com
 * key, then each Address key, each gated by its Valid switch through ReadValid. LoadPort checks
 * the baud rate and LoadAddress checks the name. Small helpers wrap key handles in owning holders
 * and classify each value as missing, wrongly typed or present.
 */
#include "PLinkConfiguration.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace ZEL {

using namespace platform;

namespace {

// Deleter for KeyHolder: each opened or created key is closed when its holder goes out of scope,
// including on the early returns below.
struct KeyCloser {
    void operator()(HKEY__* key) const { RegCloseKey(key); }
};
using KeyHolder = std::unique_ptr<HKEY__, KeyCloser>;

// Opens an existing subkey only; on any failure the holder is empty, so callers test it like a
// pointer.
KeyHolder OpenKey(HKEY parent, const std::string& subkey)
{
    HKEY key = nullptr;
    return KeyHolder(RegOpenKeyEx(parent, subkey, &key) == ERROR_SUCCESS ? key : nullptr);
}

// Like OpenKey, but creates the subkey path when it is absent; disposition, when given, tells
// whether the key was new.
KeyHolder CreateKey(HKEY parent, const std::string& subkey, DWORD* disposition = nullptr)
{
    HKEY key = nullptr;
    return KeyHolder(RegCreateKeyEx(parent, subkey, &key, disposition) == ERROR_SUCCESS ? key : nullptr);
}

enum class ValueState { Missing, WrongType, Present };

// Gives Present only for a REG_DWORD of exactly four bytes; on Missing or WrongType the value is
// left untouched.
ValueState ReadDword(HKEY key, const char* name, DWORD& value)
{
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
    if (RegQueryValueEx(key, name, &type, &data) != ERROR_SUCCESS)
        return ValueState::Missing;
    if (type != REG_DWORD || data.size() != sizeof(DWORD))
        return ValueState::WrongType;
    std::memcpy(&value, data.data(), sizeof value);
    return ValueState::Present;
}

ValueState ReadString(HKEY key, const char* name, std::string& value)
{
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
    if (RegQueryValueEx(key, name, &type, &data) != ERROR_SUCCESS)
        return ValueState::Missing;
    if (type != REG_SZ)
        return ValueState::WrongType;
    // The data is copied whole and then cut at the first zero byte, which drops the terminator and
    // anything after it: the bytes a, b, c, 0 give "abc", and data that starts with a zero byte
    // gives an empty string, which LoadAddress rejects.
    value.assign(data.begin(), data.end());
    value.resize(std::strlen(value.c_str()));   // up to the first zero byte
    return ValueState::Present;
}

bool SetDword(HKEY key, const char* name, DWORD value)
{
    return RegSetValueEx(key, name, REG_DWORD, &value, sizeof value) == ERROR_SUCCESS;
}

bool SetString(HKEY key, const char* name, const std::string& value)
{
    // The size includes the terminating zero byte, which ReadString cuts off again.
    return RegSetValueEx(key, name, REG_SZ, value.c_str(), value.size() + 1) == ERROR_SUCCESS;
}

}  // namespace

void PLinkConfiguration::Load()
{
    // Every field is reset, so Load can run again and reflect only the current registry.
    m_ports.clear();
    m_problems.clear();
    m_wroteDefaults = false;

    // On Windows SOFTWARE always exists; an empty store has nothing yet, so the whole path is created.
    DWORD disposition = 0;
    KeyHolder interfaceKey = CreateKey(HKEY_LOCAL_MACHINE, kInterfacePath, &disposition);
    if (!interfaceKey) {
        m_problems.push_back(fmt::format("HKEY_LOCAL_MACHINE\\{} cannot be opened", kInterfacePath));
        return;
    }
    // Defaults are written only when the key is brand new; an existing interface key that holds
    // nothing gets none.
    if (disposition == REG_CREATED_NEW_KEY)
        WriteDefaults(interfaceKey.get());

    // A missing link key, or one switched off, leaves the port list empty without a problem line.
    KeyHolder linkKey = OpenKey(interfaceKey.get(), kLinkKey);
    if (!linkKey)
        return;
    if (ReadValid(linkKey.get(), kLinkKey) != Switch::On)
        return;
    LoadPorts(linkKey.get());
}

void PLinkConfiguration::WriteDefaults(HKEY interfaceKey)
{
    KeyHolder port = CreateKey(interfaceKey, fmt::format("{}\\Com {}", kLinkKey, kFirstPort));
    KeyHolder address = port ? CreateKey(port.get(), "Address 0") : nullptr;
    // The && chain stops at the first failure, and keys created before it stay in the registry;
    // the flag is true only when both values were written.
    m_wroteDefaults = port && address && SetDword(port.get(), "Baudrate", kDefaultBaud) &&
                      SetString(address.get(), "Name", kDefaultControllerName);
    if (!m_wroteDefaults)
        m_problems.push_back("the default link configuration could not be written");
}

void PLinkConfiguration::LoadPorts(HKEY linkKey)
{
    // Ports are tried in order from kFirstPort to kLastPort, so m_ports comes out sorted by port
    // number; a missing Com key is skipped without a problem line.
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        const std::string name = fmt::format("Com {}", port);
        KeyHolder portKey = OpenKey(linkKey, name);
        if (portKey && ReadValid(portKey.get(), name) == Switch::On)
            LoadPort(port, portKey.get());
    }
}

void PLinkConfiguration::LoadPort(int port, HKEY portKey)
{
    DWORD baud = 0;
    const ValueState state = ReadDword(portKey, "Baudrate", baud);
    // For example, a REG_DWORD of 100 on Com 3 is below kMinBaud and gives "Com 3 skipped: baud
    // rate 100 is out of range"; a missing value, or one of another type, gives the second
    // message.
    if (state != ValueState::Present || baud < kMinBaud || baud > kMaxBaud) {
        m_problems.push_back(state == ValueState::Present
                                 ? fmt::format("Com {} skipped: baud rate {} is out of range", port, baud)
                                 : fmt::format("Com {} skipped: no REG_DWORD Baudrate", port));
        return;
    }
    Port entry{port, static_cast<int>(baud), {}};
    for (int address = 0; address < kAddressCount; ++address) {
        const std::string name = fmt::format("Address {}", address);
        KeyHolder addressKey = OpenKey(portKey, name);
        // The where text names the path below the link key, such as Com 2\Address 5, so the
        // problem lines from ReadValid point at the right key.
        if (addressKey && ReadValid(addressKey.get(), fmt::format("Com {}\\{}", port, name)) == Switch::On)
            LoadAddress(entry, address, addressKey.get());
    }
    // A port is kept even when none of its addresses loaded.
    m_ports.push_back(std::move(entry));
}

void PLinkConfiguration::LoadAddress(Port& port, int address, HKEY addressKey)
{
    std::string name;
    const ValueState state = ReadString(addressKey, "Name", name);
    // The length is counted in bytes up to the first zero byte; a 99-byte name is accepted, while
    // a 100-byte one is rejected with the third message.
    if (state != ValueState::Present || name.empty() || name.size() > kMaxNameLength) {
        m_problems.push_back(fmt::format("Com {}\\Address {} skipped: {}", port.port, address,
                                         state != ValueState::Present ? "no REG_SZ Name"
                                         : name.empty()                ? "empty Name"
                                                                       : "Name of 100 characters or more"));
        return;
    }
    port.addresses.push_back(Address{address, std::move(name)});
}

// Valid is read as Windows reads a value into a 4-byte buffer: whatever its type, data of up to four bytes
// fills the number from its low byte; longer data does not fit and counts as missing. A value that is not a
// REG_DWORD still decides, but leaves a line in the log, since it was likely written by hand.
PLinkConfiguration::Switch PLinkConfiguration::ReadValid(HKEY key, const std::string& where)
{
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
    // A missing Valid value means on, without a log line.
    if (RegQueryValueEx(key, "Valid", &type, &data) != ERROR_SUCCESS)
        return Switch::On;
    // Example: a REG_BINARY holding the bytes 01 00 copies two bytes, reads as 1 and returns On
    // with a log line; the eight bytes of a REG_QWORD are too long and also return On.
    if (data.size() > sizeof(DWORD)) {
        m_problems.push_back(fmt::format("{}: Valid of {} bytes does not fit 4 bytes, taken as missing (on)", where,
                                         data.size()));
        return Switch::On;
    }
    DWORD valid = 0;
    std::memcpy(&valid, data.data(), data.size());
    const Switch result = valid != 0 ? Switch::On : Switch::Off;
    if (type != REG_DWORD)
        m_problems.push_back(fmt::format("{}: Valid is not a REG_DWORD, read as the 4-byte value {} ({})", where,
                                         valid, result == Switch::On ? "on" : "off"));
    return result;
}

}  // namespace ZEL
