#pragma once
// One wait for a condition that nothing announces (a file appearing, a counter another thread raises, a
// window another program opens): look at it every so often until it holds or the time is up.

#include <chrono>
#include <functional>

namespace platform {

// Whether `condition` held within `limit`. It is looked at once at the start, then after each `interval`,
// and once more at the deadline, so that a condition that came true during the last pause is not taken
// for a time-out; the wait never runs on much past `limit`. The limit is taken as it is: a wait on other
// processes or threads passes LoadScaled(limit).
bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds interval = std::chrono::milliseconds(10));

}  // namespace platform
