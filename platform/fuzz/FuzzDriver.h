#pragma once
// The loop that most fuzz drivers run: one random source seeded with --seed, and --count inputs, each made and
// checked by the driver's own step. A step that finds a fault says what failed and returns false: the run
// stops there with status 1 and the command line that replays it. Header only, beside FuzzArguments.h.

#include "FuzzArguments.h"

#include <cstdio>
#include <random>

namespace platform {

// Runs `step(random, index)` for the indexes 0 to count - 1; 0 when every step passed, else 1.
template <typename Step>
int RunFuzzLoop(const char* driver, const FuzzArguments& arguments, Step&& step)
{
    std::mt19937 random(arguments.seed);
    for (unsigned long index = 0; index < arguments.count; ++index) {
        if (!step(random, index)) {
            PrintFuzzReplay(driver, arguments);
            return 1;
        }
    }
    std::printf("%s: %lu inputs, seed %u, every check held\n", driver, arguments.count, arguments.seed);
    return 0;
}

// A whole driver's main: its command line over its defaults (2 for a bad one), then the loop.
template <typename Step>
int RunFuzzDriver(int argc, char** argv, FuzzArguments defaults, Step&& step)
{
    const auto arguments = ReadFuzzArguments(argc, argv, std::move(defaults));
    return arguments ? RunFuzzLoop(argv[0], *arguments, step) : 2;
}

}  // namespace platform
