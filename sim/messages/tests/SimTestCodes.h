#pragma once
// Numbers of the controller's protocol that the simulator tests send: execution commands and job types.

namespace sim::test {

inline constexpr int kStop = 1, kAbort = 10, kStartJob = 17, kContinue = 20;   // execution commands
inline constexpr int kHpgl = 2, kGMCode = 5, kEssi = 6;                        // job type codes

}  // namespace sim::test
