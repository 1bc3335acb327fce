#pragma once
// Waits of the tests that start PathScope as a program of its own: its start, its windows and its files come
// in their own time, so a wait polls with a limit stretched by the machine's load.

#include "MachineLoad.h"
#include "PollUntil.h"

#include <chrono>
#include <functional>

namespace pathscope_test {

inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(60),
                    std::chrono::milliseconds interval = std::chrono::milliseconds(50))
{
    return platform::PollUntil(condition, platform::LoadScaled(limit), interval);
}

}  // namespace pathscope_test
