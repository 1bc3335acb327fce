// stationsim: a simulated station controller for a person to point Serialmark or Motionpanel at.
//
//   stationsim [--baud=N] [--parity=none|even] [--tcp=PORT]
//
// Prints the device to open as the controller's serial port (or "127.0.0.1:<port>" with --tcp, 0 picking a
// free port) as its first line, then one line for each thing it receives. Takes script commands on standard
// input (docs/station-sim.md). Runs until "quit", SIGINT or SIGTERM.

#include "StationSimScript.h"
#include "StationSimulator.h"
#include "StopSignalWaiter.h"

#include <fmt/core.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace {

bool NumberOption(const std::string& arg, const std::string& name, long low, long high, long& value)
{
    return arg.rfind(name, 0) == 0 && sim::StationSimScript::ParseNumber(arg.substr(name.size()), value) &&
           value >= low && value <= high;
}

bool ParseOptions(int argc, char** argv, sim::StationSimulatorOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        if (NumberOption(arg, "--tcp=", 0, 65535, value)) {
            options.tcp = true;
            options.port = static_cast<unsigned short>(value);
        } else if (NumberOption(arg, "--baud=", 1, 4000000, value)) {
            options.baud = static_cast<int>(value);
        } else if (arg != "--parity=none" && arg != "--parity=even") {
            return false;   // parity is taken for the record: a pseudo-terminal carries none to check
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    sim::StationSimulatorOptions options;
    if (!ParseOptions(argc, argv, options)) {
        fmt::print(stderr, "usage: stationsim [--baud=N] [--parity=none|even] [--tcp=PORT]\n");
        return 2;
    }
    const sim::StopSignalWaiter stop;
    sim::StationSimulator simulator(options);
    std::mutex printing;
    simulator.With([&](sim::StationController& controller) {
        controller.SetObserver([&](const std::string& what) {
            std::lock_guard lock(printing);
            fmt::print("{}\n", what);
            std::fflush(stdout);
        });
    });
    if (!simulator.Start()) {
        fmt::print(stderr, "stationsim: could not open the line\n");
        return 1;
    }
    {
        std::lock_guard lock(printing);
        if (options.tcp)
            fmt::print("127.0.0.1:{}\n", simulator.Port());
        else
            fmt::print("{}\n", simulator.DevicePath());
        std::fflush(stdout);
    }
    std::thread script([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const auto outcome = sim::StationSimScript::Run(line, simulator);
            if (outcome == sim::StationSimScript::Outcome::Quit)
                break;
            if (outcome != sim::StationSimScript::Outcome::Done) {
                std::lock_guard lock(printing);
                fmt::print(stderr, "stationsim: {} command: {}\n",
                           outcome == sim::StationSimScript::Outcome::Unknown ? "unknown" : "bad", line);
            }
        }
        if (std::cin.eof())
            return;   // no more commands; the controller runs on
        ::kill(::getpid(), SIGTERM);   // to the process: the main thread takes it
    });
    stop.Wait();
    simulator.Stop();
    script.detach();   // it may sit in a read of standard input
    return 0;
}
