#pragma once
// A controller the detection found, as its list shows it: the port name, a blank, the baud rate in decimal, a
// blank and "None" or "Even" ("COM1 9600 None").

#include <string>

namespace motionpanel {

struct FoundController {
    std::string port;
    int baud = 0;
    int parity = 0;   // 0 none, 2 even

    std::string Text() const;
    // The port is the text up to the first blank (so "COM12" keeps its digits), the baud rate the number after
    // it, the parity 2 when the word after the number is "Even", else 0.
    static FoundController Parse(const std::string& text);
};

}  // namespace motionpanel
