#pragma once
// The script commands stationsim takes on standard input, one per line (docs/station-sim.md).

#include "StationSimulator.h"

#include <string>

namespace sim {

class StationSimScript {
public:
    enum class Outcome { Done, Quit, Unknown, BadArgument };

    static Outcome Run(const std::string& line, StationSimulator& simulator);
    // A number in decimal or, with 0x, in hex.
    static bool ParseNumber(const std::string& text, long& value);
};

}  // namespace sim
