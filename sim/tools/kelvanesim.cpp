// kelvanesim: a simulated Kelvane controller on a pseudo-terminal, for a person to point a console at.
//
//   kelvanesim [--baud=N] [--stream=N] [address ...]
//
// Answers as the CCP slave at the given addresses (0..7, default 0) and prints the device to open as
// the controller's serial port. With --baud the answers keep that line's byte time; with --stream
// every address sends payloads of N bytes (1..2000) without end, as traffic for the link benchmark.
// Runs until SIGINT or SIGTERM.

#include "KelvaneSimulator.h"
#include "SimProgramOptions.h"
#include "StopSignalWaiter.h"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    sim::SimProgramOptions options;
    if (!sim::SimProgramOptions::Parse(argc, argv, options)) {
        fmt::print(stderr, "usage: kelvanesim [--baud=N] [--stream=N] [address 0..7 ...]\n");
        return 2;
    }
    const sim::StopSignalWaiter stop;
    sim::KelvaneSimulator simulator(options.addresses, options.baud);
    // Nobody reads the payloads here: take them off the line and let them go.
    simulator.Controller().SetReceiveHandler([](int, const std::vector<std::uint8_t>&) {});
    if (options.streamSize > 0) {
        std::vector<std::uint8_t> payload(static_cast<std::size_t>(options.streamSize));
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<std::uint8_t>(i * 131);   // every byte value in turn
        for (const int address : options.addresses)
            simulator.Controller().Stream(address, payload);
    }
    if (!simulator.Start()) {
        fmt::print(stderr, "kelvanesim: no pseudo-terminal: {}\n", std::strerror(simulator.LastError()));
        return 1;
    }
    fmt::print("{}\n", simulator.DevicePath());
    fmt::print(stderr, "Kelvane controller at addresses {}; stop with Ctrl+C\n", fmt::join(options.addresses, " "));
    std::fflush(stdout);
    stop.Wait();
    simulator.Stop();
    return 0;
}
