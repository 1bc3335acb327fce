#pragma once
// The command line of the simulated controller programs: [--baud=N] [--stream=N] [address 0..7 ...].

#include <vector>

namespace sim {

struct SimProgramOptions {
    int baud = 0;                  // 0: the line moves bytes at once
    int streamSize = 0;            // >0: every address keeps sending payloads of this many bytes
    std::vector<int> addresses;    // default: address 0 alone

    // False on an argument that is neither a baud rate nor an address.
    static bool Parse(int argc, char** argv, SimProgramOptions& options);
};

}  // namespace sim
