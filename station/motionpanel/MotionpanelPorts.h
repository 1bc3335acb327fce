#pragma once
// The serial ports the wizard searches: COM1 to COM32 through the suite's COM-port map, those whose device is a
// serial terminal. Nothing when the map in the store cannot be read.

#include <optional>
#include <string>
#include <vector>

namespace motionpanel {

std::optional<std::vector<std::string>> ListSerialPorts();

}  // namespace motionpanel
