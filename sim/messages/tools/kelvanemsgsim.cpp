// kelvanemsgsim: a simulated Kelvane controller that speaks the message level (status, configuration,
// jobs) on a pseudo-terminal, with a small machine behind each address whose jogs move in real time:
// what a console is pointed at when no machine is there (docs/kelvane-sim.md).
//
//   kelvanemsgsim [--baud=N] [address ...]
//
// Prints the device to open as the controller's serial port as its first line, then runs until
// SIGINT or SIGTERM. With --baud the answers keep that line's byte time.

#include "KelvaneMessageSimulator.h"
#include "SimProgramOptions.h"
#include "StopSignalWaiter.h"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    sim::SimProgramOptions options;
    if (!sim::SimProgramOptions::Parse(argc, argv, options)) {
        fmt::print(stderr, "usage: kelvanemsgsim [--baud=N] [address 0..7 ...]\n");
        return 2;
    }
    const sim::StopSignalWaiter stop;
    sim::KelvaneMessageSimulator simulator(options.addresses, options.baud);
    if (!simulator.Start()) {
        fmt::print(stderr, "kelvanemsgsim: no pseudo-terminal: {}\n", std::strerror(simulator.LastError()));
        return 1;
    }
    fmt::print("{}\n", simulator.DevicePath());
    std::fflush(stdout);
    // Started by ./run, it ends with the console; the console is what the user closes.
    fmt::print(stderr, "kelvanemsgsim: Kelvane controller at addresses {} on {} (ends on SIGTERM or SIGINT)\n",
               fmt::join(options.addresses, " "), simulator.DevicePath());
    stop.Wait();
    simulator.Stop();
    return 0;
}
