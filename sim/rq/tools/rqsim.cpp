// rqsim: a simulated RQ machine for a person to point WorkHost (or any Comtrell user) at.
//
//   rqsim [--tcp=PORT] [--baud=N]
//
// Prints the device to open as the machine's serial port (or the TCP port it listens on, 0 picks one), then
// one line for each thing it receives, decoded. Takes script commands on standard input (docs/rq-sim.md).
// Runs until "quit", SIGINT or SIGTERM.

#include "RqMachineSimulator.h"
#include "RqSimScript.h"
#include "StopSignalWaiter.h"

#include <fmt/core.h>

#include <charconv>
#include <csignal>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace {

bool ParseNumberOption(const std::string& arg, const std::string& name, int& value) {
    if (arg.rfind(name, 0) != 0) return false;
    const char* first = arg.data() + name.size();
    const char* last = arg.data() + arg.size();
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && value >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    sim::RqSimulatorOptions options;
    for (int i = 1; i < argc; ++i) {
        int value = 0;
        std::string arg = argv[i];
        if (ParseNumberOption(arg, "--tcp=", value) && value <= 65535) {
            options.tcp = true;
            options.port = static_cast<unsigned short>(value);
        } else if (ParseNumberOption(arg, "--baud=", value) && value > 0) {
            options.baud = value;
        } else {
            fmt::print(stderr, "usage: rqsim [--tcp=PORT] [--baud=N]\n");
            return 2;
        }
    }
    const sim::StopSignalWaiter stop;
    sim::RqMachineSimulator simulator(options);
    std::mutex printing;
    simulator.With([&](sim::RqMachine& machine) {
        machine.SetObserver([&](const std::string& what) {
            std::lock_guard lock(printing);
            fmt::print("{}\n", what);
            std::fflush(stdout);
        });
    });
    if (!simulator.Start()) {
        fmt::print(stderr, "rqsim: could not open the line\n");
        return 1;
    }
    {
        std::lock_guard lock(printing);
        if (options.tcp) {
            fmt::print("127.0.0.1:{}\n", simulator.Port());
        } else {
            fmt::print("{}\n", simulator.DevicePath());
        }
        std::fflush(stdout);
    }
    std::thread script([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            auto outcome = sim::RqSimScript::Run(line, simulator);
            if (outcome == sim::RqSimScript::Outcome::Quit) break;
            if (outcome != sim::RqSimScript::Outcome::Done) {
                std::lock_guard lock(printing);
                fmt::print(stderr, "rqsim: {} command: {}\n",
                           outcome == sim::RqSimScript::Outcome::Unknown ? "unknown" : "bad", line);
            }
        }
        if (std::cin.eof()) return;   // no more commands; the machine runs on
        ::kill(::getpid(), SIGTERM);   // to the process: the main thread takes it
    });
    stop.Wait();
    simulator.Stop();
    script.detach();   // it may sit in a read of standard input
    return 0;
}
