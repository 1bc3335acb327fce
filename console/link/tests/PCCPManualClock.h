#pragma once
// A clock that moves only when told to (or when the code under test sleeps on it).

#include "IClock.h"

#include <atomic>

namespace ZEL::test {

class PCCPManualClock final : public platform::IClock {
public:
    TimePoint Now() const override { return TimePoint(Duration(m_now.load())); }
    void SleepFor(Duration d) override { Advance(d); }
    void Advance(Duration d) { m_now.fetch_add(d.count()); }

private:
    std::atomic<Duration::rep> m_now{0};
};

}  // namespace ZEL::test
