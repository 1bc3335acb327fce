#pragma once
// What a thread waits on while transactions progress: one manual-reset event per waited record,
// set by the comms thread under the transaction lock and waited for outside it. Shared between the
// waiting thread and the records, so a record that is deleted while waited on leaves nothing dangling.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace ZEL {

class PTransactionWaiter {
public:
    explicit PTransactionWaiter(std::size_t slots) : m_set(slots, false) {}

    void Set(std::size_t slot);
    // Waits until all (or any) slots are set or the limit passes. Returns the slot that ended the wait
    // (the first set one; slot 0 when waiting for all), or -1 on expiry.
    int Wait(bool all, std::chrono::milliseconds limit);

private:
    int Ready(bool all) const;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_set;
};

}  // namespace ZEL
