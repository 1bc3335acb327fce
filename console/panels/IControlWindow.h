#pragma once
// The window of a controller-bound control on the panel view. It receives the status cache's notices at its
// post target and hands them to its control; its control id is the command id that routing uses.

#include "IItemWindow.h"
#include "IMessagePoster.h"

namespace ZEL {

class IControlWindow : public IItemWindow {
public:
    // Where the status cache posts WM_STATUS_CHANGED for this window.
    virtual platform::PostTargetId GetPostTarget() const = 0;
    // The id of the window's commands (the type's command id, 502, 515, 137 or 0xFFFF); 0 for none.
    virtual unsigned GetControlId() const = 0;
    // The view's test mode: the window shows its test value and ignores status notices.
    virtual bool IsTestMode() const { return false; }
};

}  // namespace ZEL
