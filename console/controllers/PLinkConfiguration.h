#pragma once
// The console's link configuration in the machine-wide registry: which COM ports carry a CCP link, at
// which baud rate, and which controller name sits at which address. On a machine that has never run the
// console the defaults (one controller "Kelvane00" at address 0 of COM 1, 115200 baud) are written first.
//
// Entries that cannot be used (a port without a usable baud rate, an address without a usable name) are
// left out and described in Problems(); the rest of the configuration still loads.

#include "Registry.h"

#include <string>
#include <vector>

namespace ZEL {

class PLinkConfiguration {
public:
    struct Address {
        int address = 0;   // 0..7
        std::string name;
    };
    struct Port {
        int port = 0;      // COM port number, 1..9
        int baud = 0;
        std::vector<Address> addresses;
    };

    static constexpr const char* kInterfacePath = "SOFTWARE\\Zellmark\\Kelvane Interface";
    static constexpr const char* kLinkKey = "CCP";
    static constexpr int kDefaultBaud = 115200;
    static constexpr const char* kDefaultControllerName = "Kelvane00";
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 9;
    static constexpr int kAddressCount = 8;
    // Names are read into a 100-byte buffer on the controllers' side of the console.
    static constexpr std::size_t kMaxNameLength = 99;
    // The link engine derives its timing from the baud rate; rates outside this range are not serial rates.
    static constexpr unsigned kMinBaud = 110;
    static constexpr unsigned kMaxBaud = 4000000;

    // Reads the configuration from HKEY_LOCAL_MACHINE, writing the defaults when the interface key is new.
    void Load();

    const std::vector<Port>& Ports() const { return m_ports; }
    const std::vector<std::string>& Problems() const { return m_problems; }
    bool WroteDefaults() const { return m_wroteDefaults; }

private:
    enum class Switch { On, Off };

    void WriteDefaults(platform::HKEY interfaceKey);
    void LoadPorts(platform::HKEY linkKey);
    void LoadPort(int port, platform::HKEY portKey);
    void LoadAddress(Port& port, int address, platform::HKEY addressKey);
    // The `Valid` switch of a key: missing or non-zero is on.
    Switch ReadValid(platform::HKEY key, const std::string& where);

    std::vector<Port> m_ports;
    std::vector<std::string> m_problems;
    bool m_wroteDefaults = false;
};

}  // namespace ZEL
