#pragma once
// Where the link gets its serial port: a factory that opens the port of a COM number. The default one
// resolves "COMn" through the port map and opens a termios port there; tests hand in fakes.

#include "ISerialPort.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ZEL {

// Returns the opened port, or null with error set (errno or one of the port's error codes).
using PCCPPortFactory = std::function<std::unique_ptr<platform::ISerialPort>(int comNumber, std::uint32_t& error)>;

PCCPPortFactory DefaultPCCPPortFactory();

}  // namespace ZEL
