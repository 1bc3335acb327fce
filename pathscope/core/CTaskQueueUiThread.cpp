/*
 * Runs work on one queue thread, which serves as the user-interface thread. Call queues a task and
 * blocks until the loop has run it or BeginClosing has refused it, while Post queues a task
 * without waiting. The queue and the flags are guarded by m_mutex, and m_changed wakes both the
 * loop and any waiting callers. The destructor sets m_stopping and joins once the loop has drained
 * the queue.
 */
#include "CTaskQueueUiThread.h"

// m_thread is declared last, so the mutex, the condition variable, the queue and the flags exist
// before Loop starts.
CTaskQueueUiThread::CTaskQueueUiThread() : m_thread([this] { Loop(); }) {}

CTaskQueueUiThread::~CTaskQueueUiThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool CTaskQueueUiThread::IsUiThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

bool CTaskQueueUiThread::Call(const std::function<void()>& work)
{
    // On the queue thread the work runs inline, because queuing it and waiting would block the
    // only thread that could run it.
    if (IsUiThread()) {
        {
            std::lock_guard lock(m_mutex);
            if (m_closing)
                return false;
        }
        work();
        return true;
    }
    auto task = std::make_shared<Task>();
    task->work = work;
    task->waited = true;
    std::unique_lock lock(m_mutex);
    if (m_closing || m_stopping)
        return false;
    m_tasks.push_back(task);
    m_changed.notify_all();
    // The task is shared, so it stays alive for this wait even after BeginClosing erases it from
    // the queue.
    m_changed.wait(lock, [&] { return task->done || task->refused; });
    return task->done;
}

void CTaskQueueUiThread::Post(std::function<void()> work)
{
    auto task = std::make_shared<Task>();
    task->work = std::move(work);
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        // Posted tasks are still accepted while closing, and BeginClosing leaves them queued.
        m_tasks.push_back(task);
    }
    m_changed.notify_all();
}

void CTaskQueueUiThread::BeginClosing()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        for (auto it = m_tasks.begin(); it != m_tasks.end();) {
            if ((*it)->waited) {
                (*it)->refused = true;
                it = m_tasks.erase(it);
            } else {
                ++it;
            }
        }
    }
    m_changed.notify_all();
}

void CTaskQueueUiThread::Loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || !m_tasks.empty(); });
        if (m_tasks.empty()) {
            if (m_stopping)
                return;
            continue;
        }
        auto task = m_tasks.front();
        m_tasks.pop_front();
        // The lock is released while the work runs, so other threads can queue tasks or close
        // meanwhile.
        lock.unlock();
        task->work();
        lock.lock();
        task->done = true;
        m_changed.notify_all();
    }
}
