#pragma once
// A user-interface thread made of a task queue and one thread that runs the tasks in order: the stand-in of the
// window system's thread where there is none (tests, headless runs). BeginClosing refuses every later Call and
// every Call still waiting, so that a close can join the reading thread without a deadlock.

#include "IUiThread.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class CTaskQueueUiThread : public IUiThread {
public:
    CTaskQueueUiThread();
    ~CTaskQueueUiThread() override;

    bool Call(const std::function<void()>& work) override;
    void Post(std::function<void()> work) override;
    bool IsUiThread() const override;

    // Runs on the queue's thread, or on the caller's when it is that thread; waits until done.
    void Run(const std::function<void()>& work) { Call(work); }
    void BeginClosing() override;

private:
    struct Task {
        std::function<void()> work;
        bool waited = false;
        bool done = false;
        bool refused = false;
    };
    void Loop();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Task>> m_tasks;
    bool m_closing = false;
    bool m_stopping = false;
    std::thread m_thread;
};
