#pragma once
// Work done on a thread of its own while the calling thread does other work, for work that touches nothing the
// caller uses meanwhile. Where it is not to run beside anything, or no thread can be started, it runs on the
// calling thread when it is waited for: the result is the same, only later.

#include <exception>
#include <functional>
#include <thread>

namespace platform {

class CWorkBeside {
public:
    CWorkBeside(std::function<void()> work, bool beside);
    // Waits for work on its way; what it threw is dropped (a caller that cares waits first).
    ~CWorkBeside();
    CWorkBeside(const CWorkBeside&) = delete;
    CWorkBeside& operator=(const CWorkBeside&) = delete;

    // Returns once the work is done, done here if it was not on its way; throws what the work threw.
    void Wait();

private:
    std::function<void()> m_work;
    std::thread m_thread;
    std::exception_ptr m_failure;
    bool m_done = false;
};

}  // namespace platform
