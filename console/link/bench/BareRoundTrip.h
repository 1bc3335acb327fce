#pragma once
// The least a poll cycle can cost on this machine: a thread writes two bytes to a pseudo-terminal,
// sleeps in poll() until a peer thread echoes them and reads them back, with nothing else around it.
// The comms thread's cost per poll cycle is read against this floor.

#include <chrono>

namespace bench {

struct RoundTripCost {
    double cpuUsPerTrip = 0;    // CPU time of the writing thread per round trip
    double tripsPerSecond = 0;
};

// Runs round trips for the given time; false when no pseudo-terminal could be had.
bool MeasureBareRoundTrip(std::chrono::milliseconds duration, RoundTripCost& cost);

}  // namespace bench
