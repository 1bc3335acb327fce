#include "WxUiThread.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <glib.h>

bool WxUiThread::Call(const std::function<void()>& work)
{
    if (IsUiThread()) {
        work();
        return true;
    }
    auto shared = m_shared;
    auto done = std::make_shared<bool>(false);
    {
        std::lock_guard lock(shared->mutex);
        if (shared->closing || wxTheApp == nullptr)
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

void WxUiThread::Post(std::function<void()> work)
{
    auto shared = m_shared;
    if (wxTheApp == nullptr)
        return;
    wxTheApp->CallAfter([shared, work = std::move(work)] {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->closing)
                return;
        }
        work();
    });
}

void WxUiThread::PostAfterEvents(std::function<void()> work)
{
    // Not wx's queue: wx runs every queued call, and the calls they queue, before the toolkit reads the window's
    // events again. An idle source of the main loop comes after the window's events and its repaints on each turn
    // of the loop; just ahead of wx's own idle work, which comes once the steps are done, as it did when they
    // were wx's queued calls.
    struct Queued {
        std::shared_ptr<Shared> shared;
        std::function<void()> work;
    };
    auto* queued = new Queued{m_shared, std::move(work)};
    g_idle_add_full(
        G_PRIORITY_LOW - 1,
        [](gpointer data) -> gboolean {
            const auto* queued = static_cast<Queued*>(data);
            {
                std::lock_guard lock(queued->shared->mutex);
                if (queued->shared->closing)
                    return G_SOURCE_REMOVE;
            }
            queued->work();
            return G_SOURCE_REMOVE;
        },
        queued, [](gpointer data) { delete static_cast<Queued*>(data); });
}

bool WxUiThread::IsUiThread() const
{
    return wxIsMainThread();
}

void WxUiThread::BeginClosing()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->closing = true;
    m_shared->changed.notify_all();
}
