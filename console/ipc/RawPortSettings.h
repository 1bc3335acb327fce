#pragma once
// The line of a COM port that the console drives raw for another program, as the open command gives it:
// "mode port baud data-bits stop-bits parity flow".

#include <optional>
#include <string>

namespace ZEL {

struct RawPortSettings {
    int port = 0;
    int baud = 0;
    int dataBits = 8;
    int stopBits = 1;       // 1 or 2
    char parity = 'n';      // 'n', 'o' or 'e'
    int flow = 0;           // 1 CTS output flow control, 2 XON/XOFF output flow control, else none
};

struct LendOpenRequest {
    unsigned mode = 0;      // 0: a controller on the port; otherwise the raw port
    RawPortSettings line;
};

// Unsigned decimal numbers separated by blanks: mode, port, baud, data bits, stop bits (1 one stop bit,
// anything else two), then one parity letter ('e', 'o', anything else none), then flow. Missing trailing
// fields keep their defaults; nothing when mode, port or baud is missing or a number is malformed.
std::optional<LendOpenRequest> ParseLendOpenText(const std::string& text);

}  // namespace ZEL
