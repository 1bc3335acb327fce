#pragma once
// The reading thread's only way to the user interface: Call runs work on the user-interface thread and waits for
// it (inline when already there); once closing has begun it is refused. Post queues work without waiting.

#include <functional>

class IUiThread {
public:
    virtual ~IUiThread() = default;

    // False, and the work not run, once closing has begun.
    virtual bool Call(const std::function<void()>& work) = 0;
    virtual void Post(std::function<void()> work) = 0;
    // Queues work to run once the events waiting for the window (input, a close, a repaint) have been handled:
    // a long task done in steps posted this way lets a close through between any two of them.
    virtual void PostAfterEvents(std::function<void()> work) { Post(std::move(work)); }
    virtual bool IsUiThread() const = 0;
    // Refuses every later Call and every Call still waiting, so that a close can wait for the reading thread.
    virtual void BeginClosing() = 0;
};
