#pragma once
// What a panel item needs of the panel view that shows it. The panel view implements it; tests fill it with
// fakes. Device units are the view window's pixels; logical units differ from them only by the scroll origin.

#include "NPoint.h"
#include "NRect.h"
#include "NSize.h"

namespace ZEL {

class IItemWindowFactory;
class IPanelHost;
class IPropertySheetRunner;
class PControlTracker;

class IItemHost {
public:
    virtual ~IItemHost() = default;

    virtual NPoint LogicalToDevice(NPoint point) const = 0;
    virtual NPoint DeviceToLogical(NPoint point) const = 0;
    // Marks an area of the view's window (device units) for repainting.
    virtual void Invalidate(const NRect& deviceRect) = 0;
    // Repaints what is marked, at once.
    virtual void UpdateNow() = 0;
    // Between these (nested), marks are gathered and UpdateNow waits: the last release repaints them once.
    virtual void HoldRepaints() {}
    virtual void ReleaseRepaints() {}
    virtual NSize GetScreenSize() const = 0;
    // Posts a command to the view (140 OK and 141 Cancel of a dialog panel), handled after the caller returns.
    virtual void PostCommand(int commandId) = 0;
    virtual IItemWindowFactory& GetItemWindowFactory() = 0;
    // Runs a drag with the mouse captured: feeds the started tracker with the mouse and keys until it finishes
    // or is cancelled.
    virtual void RunTracking(PControlTracker& tracker) = 0;
    // Shows the tracker's cursor for a hit code (0 to 8).
    virtual void SetTrackerCursor(int hitCode) = 0;
    virtual IPropertySheetRunner& GetPropertySheetRunner() = 0;
    // The panel's side for controller-bound controls; null where items are shown without controls.
    virtual IPanelHost* GetPanelHost() { return nullptr; }
};

}  // namespace ZEL
