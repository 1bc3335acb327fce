#pragma once
// The reading thread's way to the wx event loop in the GUI tests: Call queues the work on the loop and waits
// until it has run; once closing has begun every waiting and later call is refused, so that a test's end can
// join the reading thread while it waits.

#include "IUiThread.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <condition_variable>
#include <memory>
#include <mutex>

class WxUiThreadDouble : public IUiThread {
public:
    ~WxUiThreadDouble() override { BeginClosing(); }

    bool Call(const std::function<void()>& work) override
    {
        if (IsUiThread()) {
            work();
            return true;
        }
        auto shared = m_shared;
        auto done = std::make_shared<bool>(false);
        {
            std::lock_guard lock(shared->mutex);
            if (shared->closing)
                return false;
        }
        wxTheApp->CallAfter([shared, done, work] {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->closing)
                    return;
            }
            work();
            std::lock_guard lock(shared->mutex);
            *done = true;
            shared->changed.notify_all();
        });
        std::unique_lock lock(shared->mutex);
        shared->changed.wait(lock, [&] { return *done || shared->closing; });
        return *done;
    }
    void Post(std::function<void()> work) override
    {
        auto shared = m_shared;
        wxTheApp->CallAfter([shared, work = std::move(work)] {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->closing)
                    return;
            }
            work();
        });
    }
    bool IsUiThread() const override { return wxIsMainThread(); }

    void BeginClosing()
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->closing = true;
        m_shared->changed.notify_all();
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool closing = false;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};
