#include "RunAside.h"

#include <future>
#include <thread>

namespace {

// How long one round of the nested loop waits for a message before it looks at the work again.
constexpr std::chrono::milliseconds kSlice{50};

// The work's thread is joined however the loop ends: nothing may outlive the data the work uses.
class JoinedThread {
public:
    explicit JoinedThread(std::thread thread) : m_thread(std::move(thread)) {}
    ~JoinedThread()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    JoinedThread(const JoinedThread&) = delete;
    JoinedThread& operator=(const JoinedThread&) = delete;

private:
    std::thread m_thread;
};

}  // namespace

int RunAside(platform::IMessagePump& pump, const std::function<int()>& work, const AsideProgress& progress,
             std::chrono::milliseconds interval)
{
    std::packaged_task<int()> task(work);
    std::future<int> result = task.get_future();
    const auto start = std::chrono::steady_clock::now();
    auto nextReport = start + interval;
    {
        JoinedThread worker(std::thread(std::move(task)));
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            pump.PumpFor(kSlice);
            const auto now = std::chrono::steady_clock::now();
            if (progress && now >= nextReport) {
                progress(std::chrono::duration_cast<std::chrono::seconds>(now - start));
                nextReport = now + interval;
            }
        }
    }
    return result.get();
}
