#pragma once
// The reading thread's way to the wx event loop: Call queues the work on the loop and waits until it has run
// (inline when already on the user-interface thread); once closing has begun every waiting and later call is
// refused, so that a close can join the reading thread while it waits.

#include "IUiThread.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class WxUiThread : public IUiThread {
public:
    ~WxUiThread() override { BeginClosing(); }

    bool Call(const std::function<void()>& work) override;
    void Post(std::function<void()> work) override;
    void PostAfterEvents(std::function<void()> work) override;
    bool IsUiThread() const override;
    void BeginClosing() override;

private:
    // Shared with the queued work, which may run after this object is gone.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool closing = false;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};
