// The sleep and wake-up broadcasts over this user's local sockets: every listening WorkHost gets the message
// on its own thread (through the dispatcher), and each message reaches only its own handler.

#include "CWorkHostBroadcasts.h"

#include "TempFolder.h"
#include "MachineLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Calls handed to the "user-interface thread": the test's own, which runs them while it waits.
class CallQueue {
public:
    // Called from the broadcast listeners' threads; the mutex guards the queue against RunUntil on
    // the test thread.
    void Push(std::function<void()> call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    bool RunUntil(const std::function<bool()>& done)
    {
        // The deadline, scaled through platform::LoadScaled, keeps a lost message from hanging the
        // test; RunUntil then returns false.
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::function<void()> call;
            {
                std::lock_guard lock(m_mutex);
                if (!m_calls.empty()) {
                    call = std::move(m_calls.front());
                    m_calls.pop_front();
                }
            }
            if (call)
                call();
            else
                std::this_thread::sleep_for(5ms);
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;
};

TEST(WorkHostBroadcasts, EveryListeningWorkHostGetsItsMessageOnItsOwnThread)
{
    TempFolder runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    CallQueue queue;
    auto dispatch = [&](std::function<void()> call) { queue.Push(std::move(call)); };
    const auto testThread = std::this_thread::get_id();
    std::vector<std::string> heard;
    // Each handler checks it runs on the test thread, that is, through the dispatcher and the
    // queue, then notes its label; the label is captured by value so each handler keeps its own.
    auto record = [&](std::string what) {
        return [&, what] {
            EXPECT_EQ(std::this_thread::get_id(), testThread);
            heard.push_back(what);
        };
    };
    CWorkHostBroadcasts first(dispatch, record("first sleep"), record("first wakeup"));
    CWorkHostBroadcasts second(dispatch, record("second sleep"), record("second wakeup"));
    std::string error;
    ASSERT_TRUE(first.Start(error)) << error;
    ASSERT_TRUE(second.Start(error)) << error;

    int answered = 0;
    // Broadcast runs on a thread of its own so the test thread stays free to run the dispatched
    // handlers; it returns how many listeners answered.
    std::thread sender([&] { answered = CWorkHostBroadcasts::Broadcast(CWorkHostBroadcasts::kSleepMessage); });
    ASSERT_TRUE(queue.RunUntil([&] { return heard.size() == 2; }));
    sender.join();
    EXPECT_EQ(answered, 2);
    // Sorted because the two listeners may be served in either order.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"first sleep", "second sleep"}));

    heard.clear();
    std::thread waker([&] { answered = CWorkHostBroadcasts::Broadcast(CWorkHostBroadcasts::kWakeupMessage); });
    ASSERT_TRUE(queue.RunUntil([&] { return heard.size() == 2; }));
    waker.join();
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"first wakeup", "second wakeup"}));
}

}  // namespace
