#pragma once
// Work that a read leaves queued on the user-interface thread may run after the read's owner is gone, and with it
// the frame the work was meant for. The work reaches the frame only through this lifeline, which the owner cuts as
// it goes. The cut waits for work running on another thread at that moment: without the wait, work that found the
// lifeline whole could go on into a frame destroyed meanwhile.

#include <functional>
#include <mutex>

class CFrameLifeline {
public:
    // Runs `work` unless the lifeline is cut; true when it ran.
    bool RunUnlessCut(const std::function<void()>& work);
    // After this returns no work runs any more, and none is running on another thread.
    void Cut();

private:
    // Recursive: work on the user-interface thread may itself close the owner, and so cut the lifeline, on the
    // same thread.
    std::recursive_mutex m_mutex;
    bool m_cut = false;
};
