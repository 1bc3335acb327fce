#pragma once
// What the controller link needs of its surroundings, each a seam that tests fill: the message box, the
// clock of its pauses and time-outs, the message pump it runs while it waits, where serial ports come from
// and how a port name becomes a device, the connect time limit and the local time of comm-log entries.
// Every member may stay empty: the link then uses the real service (no prompt: nothing is shown, no pump:
// nothing is dispatched).

#include <IClock.h>
#include <IMessagePump.h>
#include <IPrompt.h>
#include <ISerialPort.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace station {

using SerialPortFactory = std::function<std::unique_ptr<platform::ISerialPort>()>;
using PortResolver = std::function<std::string(const std::string& portName)>;

struct LinkEnvironment {
    platform::IPrompt* prompt = nullptr;
    std::string caption;                        // of the link's message boxes
    platform::IClock* clock = nullptr;          // none: the steady clock
    platform::IMessagePump* pump = nullptr;
    SerialPortFactory serialPorts;              // none: termios ports
    PortResolver resolvePort;                   // none: "COMn" through the COM-port map
    std::chrono::milliseconds connectLimit{20000};
    // A TCP/IP send that no byte leaves for this long returns what went out by then, so that its caller (which
    // offers the rest again) can tell a controller that takes no data instead of waiting inside the send.
    std::chrono::milliseconds sendPatience{500};
    // A status byte the controller has sent may still be on its way when a busy PC looks for it: each read waits
    // up to this long for its byte, and returns at once when it is there.
    std::chrono::milliseconds statusByteWait{500};
    std::function<std::tm()> localTime;         // none: the system's local time
};

}  // namespace station
