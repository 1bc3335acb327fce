#pragma once
// The serial port's state record, our counterpart of the Win32 device control block: the line format and
// the flow-control and modem-line settings the port applies to the device. Control codes 16 and 17 copy
// it out and apply a changed copy.
//
// Termios has no DSR output flow control and no DTR handshake: DSR flow control is recorded but holds
// nothing back, and a DTR "handshake" raises DTR while the port is open, as "enable" does. Hardware output
// flow control (CTS) lets RTS follow the input buffer, whatever rtsControl says.

namespace station {

enum class LineControl { Disable = 0, Enable = 1, Handshake = 2 };

struct PortState {
    int baud = 9600;
    int dataBits = 8;
    int parity = 0;             // Win32 values: 0 none, 1 odd, 2 even
    int stopBits = 0;           // Win32 values: 0 one stop bit, 2 two
    bool checkParity = false;
    bool ctsOutputFlow = false;
    bool dsrOutputFlow = false;
    LineControl dtrControl = LineControl::Enable;
    LineControl rtsControl = LineControl::Enable;
    bool discardNul = false;    // received NUL bytes are dropped before the reader sees them
};

}  // namespace station
