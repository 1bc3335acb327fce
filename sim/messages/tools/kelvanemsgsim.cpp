// kelvanemsgsim: a simulated Kelvane controller that speaks the message level (status, configuration,
// jobs) on a pseudo-terminal: what a console is pointed at when no machine is there.
//
//   kelvanemsgsim [--baud=N] [address ...]
//
// Prints the device to open as the controller's serial port as its first line, then runs until
// SIGINT or SIGTERM. With --baud the answers keep that line's byte time.

#include "KelvaneMessageSimulator.h"
#include "StopSignalWaiter.h"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

bool ParseNumber(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

struct Options {
    int baud = 0;
    std::vector<int> addresses;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    constexpr std::string_view kBaud = "--baud=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int value = 0;
        if (arg.starts_with(kBaud)) {
            if (!ParseNumber(arg.substr(kBaud.size()), value) || value < 0)
                return false;
            options.baud = value;
        } else if (ParseNumber(arg, value) && value >= 0 && value <= 7) {
            options.addresses.push_back(value);
        } else {
            return false;
        }
    }
    if (options.addresses.empty())
        options.addresses.push_back(0);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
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
    fmt::print(stderr, "Kelvane controller at addresses {}; stop with Ctrl+C\n", fmt::join(options.addresses, " "));
    stop.Wait();
    simulator.Stop();
    return 0;
}
