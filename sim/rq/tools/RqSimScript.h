#pragma once
// The script commands rqsim takes on standard input, one per line (docs/rq-sim.md). Texts take C escapes:
// \n \r \t \\ and \xHH.

#include "RqMachineSimulator.h"

#include <string>

namespace sim {

class RqSimScript {
public:
    enum class Outcome { Done, Quit, Unknown, BadArgument };

    static Outcome Run(const std::string& line, RqMachineSimulator& simulator);
    static std::string Unescape(const std::string& text);

private:
    static Outcome RunPendant(const std::string& command, const std::string& rest, RqMachineSimulator& simulator);
    static Outcome RunFirmware(const std::string& command, const std::string& rest, RqMachineSimulator& simulator);
};

}  // namespace sim
