#pragma once
// Monotonic time as the engines see it: the Win32 tick counts and multimedia timer, on steady_clock.
// Tests substitute a ManualClock to make time-outs deterministic.

#include <chrono>

namespace platform {

class IClock {
public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~IClock() = default;
    virtual TimePoint Now() const = 0;
    virtual void SleepFor(Duration d) = 0;
};

// The real clock.
class SteadyClock final : public IClock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    void SleepFor(Duration d) override;
    static SteadyClock& Instance();
};

}  // namespace platform
