#pragma once
// One controller connection as Motionpanel keeps it (HKEY_CURRENT_USER\Control Panel\Motionpanel\Connections\nnnn).

#include <string>

struct ComtrellConnection {
    static constexpr int kSerial = 1;
    static constexpr int kTcp = 2;

    std::string subkey;        // "0000", "0001" ...
    std::string description;   // the user's name for it; may be empty
    int type = 0;
    std::string port;          // serial: "COM1" ... or a device path
    int baud = 0;
    int parity = -1;           // 0 none, 1 odd, 2 even; -1 not set
    std::string ip;            // TCP: host address
    int ipPort = 0;
    std::string dbiFile;       // the controller's module database (DBIFile)

    // The name the connection goes by: its description, else its subkey name.
    const std::string& Name() const { return description.empty() ? subkey : description; }
};
