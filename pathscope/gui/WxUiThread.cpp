#include "WxUiThread.h"

#include <wx/app.h>
#include <wx/thread.h>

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
